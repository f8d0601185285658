#pragma once
// The database scripts of the folder "Data": "UpgradeCWTab" brings an older account set's tables
// up to this server's schema, "UpgradeCWPro" its procedures (they live in the server, so only
// their version is written), and "CreateCWTab" / "CreateCWPro" give a linked product's database
// the tables of these books beside its own. Each runs in one unit of work: a failure or a kill
// leaves the set as it was.

#include "server/accountset/AccountSetBackup.h"
#include "server/storage/Database.h"

#include <QString>

namespace ScriptStatus {
inline constexpr int Done = 0;
inline constexpr int Missing = -100;  // no such script
inline constexpr int Failed = -104;   // the script failed; the error text says why
inline constexpr int InUse = -201;    // another session has the set open
}  // namespace ScriptStatus

// The version text the tables and procedures of a set of this server's schema carry.
inline constexpr const char* kDatabaseVersion = "CW9.31";
// The version an account set of an older schema reports until it is upgraded.
inline constexpr const char* kOlderDatabaseVersion = "CW9.30";

bool IsDatabaseScript(const QString& name);

struct TScriptRun {
    QString Script;   // one of the four names
    QString DBName;   // the open set's database name
    QString Caption;  // its caption (for a linked product's set made ours)
    QString DataDir;
    TOperatorHashes Hashes;  // carried by the backup made before an upgrade
    QString AdminPassword;   // first password of "00000" in a set made ours
};

// Runs the script on the open set; *error gets the reason of a failure.
int RunDatabaseScript(TDatabase& set, TDatabase& passwords, const TScriptRun& run, QString* error);
