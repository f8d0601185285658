// The unit of work: the outermost unit is a transaction, inner ones nest as savepoints, each rolls
// back only its own work unless committed, and a procedure reached by EXEC from a client batch
// may open its own unit inside the batch's.

#include "SqlDialectFixture.h"
#include "TestDb.h"

#include "server/storage/UnitOfWork.h"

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
