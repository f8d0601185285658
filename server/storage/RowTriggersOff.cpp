#include "server/storage/RowTriggersOff.h"

#include "server/storage/StorageError.h"

#include <sqlite3.h>

#include <exception>
#include <optional>

namespace {

// Turns the connection's triggers on (1) or off (0), or only asks (-1); whether they are on after,
// or nothing when SQLite refused.
std::optional<bool> SwitchTriggers(sqlite3* db, int on)
{
    int now = -1;
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, on, &now) != SQLITE_OK)
        return std::nullopt;
    return now != 0;
}

}  // namespace

TRowTriggersOff::TRowTriggersOff(sqlite3* db) : Db(db), WereOn(SwitchTriggers(db, -1).value_or(true))
{
    if (WereOn && SwitchTriggers(Db, 0) != false)
        throw EStorageError("Cannot run the statements without row triggers");
}

TRowTriggersOff::~TRowTriggersOff()
{
    // A connection whose guards could not come back must not run another statement.
    if (WereOn && SwitchTriggers(Db, 1) != true)
        std::terminate();
}
