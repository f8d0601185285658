#include "server/storage/UnitOfWork.h"

#include <sqlite3.h>

namespace {

// Units nest strictly, so one name serves every level: RELEASE and ROLLBACK TO act on the most
// recent savepoint of that name, which is always the innermost open unit.
constexpr const char* kSavepoint = "SAVEPOINT quill_unit";
constexpr const char* kRelease = "RELEASE quill_unit";
constexpr const char* kRollbackInner = "ROLLBACK TO quill_unit; RELEASE quill_unit";

bool InTransaction(sqlite3* db)
{
    return sqlite3_get_autocommit(db) == 0;
}

}  // namespace

TUnitOfWork::TUnitOfWork(sqlite3* db, const char* operation)
    : Db(db), Operation(operation ? operation : "a change"), Outermost(!InTransaction(db))
{
    Run(Outermost ? "BEGIN IMMEDIATE" : kSavepoint, "Cannot begin");
}

TUnitOfWork::~TUnitOfWork()
{
    if (Done)
        return;
    // A failed statement may already have ended the whole transaction; then nothing is left to
    // roll back, and the error that did it is already on its way.
    if (Outermost)
        sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    else if (InTransaction(Db))
        sqlite3_exec(Db, kRollbackInner, nullptr, nullptr, nullptr);
}

void TUnitOfWork::Commit()
{
    Run(Outermost ? "COMMIT" : kRelease, "Cannot commit");
    Done = true;
}

void TUnitOfWork::RequireOpen(sqlite3* db, const char* operation)
{
    if (!InTransaction(db))
        throw EStorageError(std::string(operation ? operation : "A change")
                            + " must run inside a unit of work");
}

void TUnitOfWork::Run(const char* sql, const char* what)
{
    char* error = nullptr;
    if (sqlite3_exec(Db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return;
    const std::string message = std::string(what) + " the unit of work \"" + Operation + "\": "
                                + (error ? error : sqlite3_errmsg(Db));
    sqlite3_free(error);
    throw EStorageError(message);
}
