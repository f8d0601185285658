#include "server/storage/ReadOnlyScope.h"

#include "server/storage/Statement.h"
#include "server/storage/StorageError.h"

#include <sqlite3.h>

TReadOnlyScope::TReadOnlyScope(sqlite3* db) : Db(db)
{
    TStatement state(Db, "PRAGMA query_only");
    WasReadOnly = state.Scalar().toInt() != 0;
    if (sqlite3_exec(Db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EStorageError(std::string("Cannot make the connection read-only: ") + sqlite3_errmsg(Db));
}

// A scope inside another (a procedure called from read-only text) leaves the connection read-only.
TReadOnlyScope::~TReadOnlyScope()
{
    if (!WasReadOnly)
        sqlite3_exec(Db, "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
}
