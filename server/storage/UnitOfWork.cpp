#include "server/storage/UnitOfWork.h"

#include "server/storage/Statement.h"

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

TUnitOfWork::TUnitOfWork(sqlite3* db, const char* operation, TLocks locks)
    : Db(db), Operation(operation ? operation : "a change"), Outermost(!InTransaction(db))
{
    const char* begin = locks == TLocks::AtBegin ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED";
    Run(Outermost ? begin : kSavepoint, "Cannot begin");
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

// Each of the unit's statements is one statement, so it is prepared once per connection and
// kept (TStatement) instead of parsed on every unit.
void TUnitOfWork::Run(const char* sql, const char* what)
{
    std::string reason;
    try {
        TStatement statement(Db, sql);
        if (sqlite3_step(statement.Handle()) == SQLITE_DONE)
            return;
        reason = sqlite3_errmsg(Db);  // before the statement is handed back rewound
    } catch (const EStorageError& e) {
        reason = e.what();
    }
    throw EStorageError(std::string(what) + " the unit of work \"" + Operation + "\": " + reason);
}
