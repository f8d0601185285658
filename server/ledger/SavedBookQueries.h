#pragma once
// The operators' saved book conditions ("我的账簿", and the summary option sets "我的摘要"): named
// sets of twenty condition texts, one row each in AAAAAHE per operator and module, with at most
// one set per operator and module marked as the one used last. Every writer answers a refusal
// text (empty when done) instead of raising for what an operator can cause.

#include "platform/DataPacket.h"

#include <QString>
#include <QStringList>

struct sqlite3;

inline constexpr int kSavedBookSlots = 20;

// Whose sets, of which module; Summary marks the summary option sets.
struct TSavedBookOwner {
    QString OperatorID;
    QString ModuleName;
    bool Summary = false;
};

// The sets in the order they were added: BookName, LastUses, Condition01 … Condition20.
TDataPacket SavedBookSets(sqlite3* db, const TSavedBookOwner& owner);

// Adds a set; refused for an empty, too long or already used name.
QString AddSavedBookSet(sqlite3* db, const TSavedBookOwner& owner, const QString& name,
                        const QStringList& conditions);
// Replaces the conditions of the set of that name; refused when there is none.
QString ReplaceSavedBookSet(sqlite3* db, const TSavedBookOwner& owner, const QString& name,
                            const QStringList& conditions);
// Marks the set as the one used last, and no other set of the operator and module.
QString MarkSavedBookSetUsed(sqlite3* db, const TSavedBookOwner& owner, const QString& name);
QString DeleteSavedBookSet(sqlite3* db, const TSavedBookOwner& owner, const QString& name);
