#pragma once
// The ids that client and server both speak. A record of a tree (accounts, departments,
// business units, ...) has a SelfID made of its parent's SelfID followed by one segment of five
// characters; the top-level records hang below the root "00000". The same five zeros mean other
// things elsewhere, each under its own name here.
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

// Characters of one level of a tree id.
inline constexpr int kIdSegmentLength = 5;

// The parent id of the top-level records of every tree, and the id of the root class.
inline constexpr QLatin1StringView kRootParentId("00000");
// The operator id of the system administrator.
inline constexpr QLatin1StringView kAdministratorId("00000");
// The project id under which an account set keeps its system accounts.
inline constexpr QLatin1StringView kSystemProjectId("00000");
// The owner ids the print methods of the inventory product expect in their first arguments.
inline constexpr QLatin1StringView kInventoryOwnerId("00000");

// The parent id: the id without its last segment, the root for a top-level id.
QString ParentOf(const QString& selfId);
// The ids from the top level down to the id itself ("0000100002" gives "00001", "0000100002");
// an id shorter than one segment has none.
QStringList PathOf(const QString& selfId);
