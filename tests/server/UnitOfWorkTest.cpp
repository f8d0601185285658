// The unit of work: the outermost unit is a transaction, inner ones nest as savepoints, each rolls
// back only its own work unless committed, and a procedure reached by EXEC from a client batch
// may open its own unit inside the batch's.

#include "SqlDialectFixture.h"
#include "TestDb.h"

#include "server/storage/Database.h"
#include "server/storage/UnitOfWork.h"

#include <QTemporaryDir>

namespace {

class UnitOfWorkTest : public ::testing::Test {
protected:
    void SetUp() override { db.Exec("CREATE TABLE Rows (Name TEXT)"); }

    void Add(const char* name) { db.Exec(std::string("INSERT INTO Rows VALUES ('") + name + "')"); }
    std::string Names() const { return db.Scalar("SELECT group_concat(Name, ',') FROM Rows"); }

    TestDb db;
};

TEST_F(UnitOfWorkTest, InnerUnitsNestInsideTheOutermost)
{
    {
        TUnitOfWork outer(db, "outer");
        EXPECT_TRUE(outer.IsOutermost());
        Add("a");
        {
            TUnitOfWork kept(db, "kept");
            EXPECT_FALSE(kept.IsOutermost());
            Add("b");
            kept.Commit();
        }
        {
            TUnitOfWork dropped(db, "dropped");
            Add("c");
        }
        EXPECT_EQ(Names(), "a,b");
        outer.Commit();
    }
    EXPECT_EQ(Names(), "a,b");
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
}

TEST_F(UnitOfWorkTest, AnOuterRollbackTakesTheCommittedInnerUnitsWithIt)
{
    {
        TUnitOfWork outer(db, "outer");
        TUnitOfWork inner(db, "inner");
        Add("a");
        inner.Commit();
    }
    EXPECT_EQ(Names(), "NULL");
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
}

TEST_F(UnitOfWorkTest, WritersRefuseToRunOutsideAUnit)
{
    EXPECT_EQ(ErrorOf([&] { TUnitOfWork::RequireOpen(db, "Posting voucher 12"); }),
              "Posting voucher 12 must run inside a unit of work");
    TUnitOfWork unit(db, "post");
    EXPECT_EQ(ErrorOf([&] { TUnitOfWork::RequireOpen(db, "Posting voucher 12"); }), "");
}

TEST_F(UnitOfWorkTest, AFailedCommitNamesTheOperation)
{
    TUnitOfWork unit(db, "close the period");
    db.Exec("ROLLBACK");  // the transaction is gone behind the unit's back
    EXPECT_NE(ErrorOf([&] { unit.Commit(); }).find("Cannot commit the unit of work \"close the period\""),
              std::string::npos);
}

// A unit that leaves its locks to its first write holds the main file's write lock from that
// write on, as one locking at its beginning does, but leaves an attached file (an account set's
// Master list, shared by every set) free for the writers of other connections.
TEST(UnitOfWorkLocks, AUnitLockingAtItsFirstWriteLeavesTheAttachedFilesFree)
{
    using TLocks = TUnitOfWork::TLocks;
    QTemporaryDir dir;
    auto shared = TDatabase::Open(dir.filePath("shared.db"), true);
    shared->Exec("CREATE TABLE Lists (Name TEXT)");
    auto set = TDatabase::Open(dir.filePath("set.db"), true);
    set->Exec("CREATE TABLE Rows (Name TEXT)");
    set->Query("ATTACH DATABASE ? AS Shared", {dir.filePath("shared.db")});
    auto other = TDatabase::Open(dir.filePath("set.db"), false);
    sqlite3_busy_timeout(shared->Handle(), 0);
    sqlite3_busy_timeout(other->Handle(), 0);
    for (const TLocks locks : {TLocks::AtBegin, TLocks::AtFirstWrite}) {
        SCOPED_TRACE(int(locks));
        TUnitOfWork unit(set->Handle(), "add a row", locks);
        set->Exec("INSERT INTO Rows VALUES ('a')");
        EXPECT_EQ(sqlite3_exec(shared->Handle(), "INSERT INTO Lists VALUES ('x')", nullptr, nullptr, nullptr) == SQLITE_OK,
                  locks == TLocks::AtFirstWrite);
        EXPECT_NE(sqlite3_exec(other->Handle(), "INSERT INTO Rows VALUES ('b')", nullptr, nullptr, nullptr), SQLITE_OK)
            << "the main file is locked";
        unit.Commit();
    }
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM Rows").toInt(), 2);
}

// A procedure that keeps its rows together in a unit of its own, as the server's procedures do.
class BatchWithProcedureTest : public SqlDialectTest {
protected:
    void SetUp() override
    {
        SqlDialectTest::SetUp();
        exec = [this](const QString&, const QVariantList& args) {
            TUnitOfWork unit(db, "add the memo");
            for (const QVariant& id : args)
                Exec(QString("INSERT INTO AAAAAGQ (SelfID, Memo) VALUES (%1, 'p')").arg(id.toInt()).toUtf8().constData());
            unit.Commit();
            return SqlExecResult();
        };
    }
    QString Ids() { return Render(Run("select group_concat(SelfID) from AAAAAGQ").Rows); }
};

TEST_F(BatchWithProcedureTest, ProcedureOpeningItsOwnUnitRunsInsideABatch)
{
    const SqlTextResult result = Run("exec AAAABJM 8, 9; update AAAAAGQ set Digital = 1 where SelfID = 8");
    EXPECT_EQ(result.Status, 0) << result.Error.toStdString();
    EXPECT_EQ(Ids(), "7,8,9");
}

TEST_F(BatchWithProcedureTest, AFailingBatchRollsTheProcedureBackWithIt)
{
    const SqlTextResult result = Run("exec AAAABJM 8, 9; insert into AAAAAZZ values (1)");
    EXPECT_EQ(result.Status, -2);
    EXPECT_EQ(Ids(), "7");
    EXPECT_NE(sqlite3_get_autocommit(db), 0);
}

}  // namespace
