// The report definitions and saved reports against the server: the rows of a pool and of a value
// grid as saved and loaded again, the refusals of the row calls, the batches kept apart per
// connection, and the records of AAAAAGN (working record, saved report, lock) with their statuses.
#include "../shell/DataModuleFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/ShellCalls.h"
#include "platform/calls/StatementCalls.h"
#include "statements/ReportDefinitions.h"
#include "statements/StatementServerCalls.h"

namespace {

// The tests share three grids and one window state, which the save and load functions take as
// arguments. Results are checked with plain SQL on the account set, so a fault in loading cannot
// hide one in saving.
class ReportDefinitionsTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Nine columns are column 0 and the eight cell columns A to H.
        for (TStringExGrid* grid : {&Pool, &Values, &Formulas}) {
            grid->SetColCount(9);
            grid->SetRowCount(200);
        }
        // Grids holds only pointers to the members, so a change to Pool, Values or Formulas is
        // seen by the next call without filling it again.
        Grids = {&Pool, &Values, &Formulas};
        State.ReportTag = -1;
        State.ReportMonth = "02";
        State.Caption = "资产负债表";
    }

    // The server is looked up through DataModule1 at each call, so no reference to an earlier
    // connection is kept.
    AppServer& Server() { return *DataModule1->GetServer(); }
    QList<QVariantList> Sql(const QString& sql) { return Fixture.OpenAccountSet()->Query(sql); }
    QVariant Value(const QString& sql) { return Fixture.OpenAccountSet()->Scalar(sql); }
    // The owner's rows as "A|B|…|H" texts in their order.
    QStringList StoredRows(int owner)
    {
        QStringList rows;
        // The order of ID is the order in which the rows were inserted, and thereby their order in
        // the grid; without it the comparisons by index would not be reliable.
        for (const QVariantList& row : Sql(QString("SELECT A,B,C,D,E,F,G,H FROM AAAAAGK WHERE SelfID=%1 ORDER BY ID").arg(owner))) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            // Empty cells keep their separators, so a text always has seven bars: a row with only
            // A filled reads "x|||||||".
            rows << cells.join('|');
        }
        return rows;
    }

    TStringExGrid Pool, Values, Formulas;
    TReportGrids Grids;
    TReportWindowState State;
};

TEST_F(ReportDefinitionsTest, PoolRowsKeepTheirNumbersAndValueRowsDropOnlyTheEnds)
{
    Pool.SetCells(1, 1, "资产");  // a caption row is not a cell row
    Pool.SetCells(1, 5, "流动资产：");
    Pool.SetCells(8, 5, "=ZCFZ(1001,期末借方)");
    Pool.SetCells(3, 7, "O'Neil");
    // Report tag -1 keeps its pool rows under the owner number -100, which is read back below.
    SaveReportRows(State, Grids);
    const QStringList stored = StoredRows(-100);
    ASSERT_EQ(stored.size(), 195) << "rows 5 to 199, the empty ones included";
    EXPECT_EQ(stored[0], "流动资产：|||||||=ZCFZ(1001,期末借方)");
    EXPECT_EQ(stored[1], "|||||||");
    EXPECT_EQ(stored[2], "||O'Neil|||||");

    TStringExGrid loaded;
    loaded.SetColCount(9);
    // The rows are loaded into a fresh grid in place of the pool, so they can only come from the
    // server and not from what the test typed.
    TReportGrids again{&loaded, &Values, &Formulas};
    ASSERT_TRUE(LoadReportRows(again, -100));
    EXPECT_EQ(loaded.RowCount(), 200) << "at least 200 rows";
    EXPECT_EQ(loaded.Cells(1, 0), "A");
    EXPECT_EQ(loaded.Cells(8, 0), "H");
    // A loaded row stands three rows higher than it was typed, because the caption rows are not
    // stored: pool row 5 comes back as row 2 and row 7 as row 4. Row 0 gets the column letters.
    EXPECT_EQ(loaded.Cells(8, 2), "=ZCFZ(1001,期末借方)");
    EXPECT_EQ(loaded.Cells(3, 4), "O'Neil");
    EXPECT_EQ(Formulas.RowCount(), 200);

    // Values: leading and trailing empty rows out, the empty row between kept.
    Fixture.OpenAccountSet()->Exec("INSERT INTO AAAAAGN (LongName, Tag) VALUES ('x', -1000)");
    // The values need an existing record as their owner, since the commit refuses a number that is
    // no report. The highest SelfID is the record just inserted.
    const int record = Value("SELECT max(SelfID) FROM AAAAAGN").toInt();
    // Only rows 3 and 5 have text. Rows 1, 2 and those from 6 on are dropped and row 4 stays, so
    // three rows are stored and load again as rows 1 to 3.
    Values.SetCells(2, 3, "1.00");
    Values.SetCells(4, 5, "2.00");
    ASSERT_TRUE(SaveReportValues(Grids, record));
    // The brackets around the list are needed because the macro would otherwise split it at its
    // commas.
    EXPECT_EQ(StoredRows(record), (QStringList{"|1.00||||||", "|||||||", "|||2.00||||"}));
    TStringExGrid shown;
    shown.SetColCount(9);
    LoadSavedReportValues({&Pool, &shown, &Formulas}, record);
    EXPECT_EQ(shown.Cells(2, 1), "1.00");
    EXPECT_EQ(shown.Cells(4, 3), "2.00");

    // A saved report without rows leaves the grid as it is, with no message.
    shown.SetCells(1, 1, "kept");
    Fixture.OpenAccountSet()->Exec(QString("DELETE FROM AAAAAGK WHERE SelfID=%1").arg(record));
    LoadSavedReportValues({&Pool, &shown, &Formulas}, record);
    EXPECT_EQ(shown.Cells(1, 1), "kept");
}

TEST_F(ReportDefinitionsTest, AnythingButOneInsertOfAReportRowIsRefused)
{
    // Each text breaks one rule of the row call: one statement only, an INSERT into AAAAAGK, a
    // column list with SelfID, without ID and without repeats, and as many literal values as
    // columns. A subselect or a function call is no literal.
    const char* refused[] = {
        "delete from AAAAAGK",
        "insert into AAAAAGN (SelfID, A) values (5, 'x')",
        "insert into AAAAAGK (SelfID, A) values (5, 'x') insert into AAAAAGK (SelfID, A) values (5, 'y')",
        "insert into AAAAAGK (SelfID, A) values (5, 'x'); delete from AAAAAGK",
        "insert into AAAAAGK (SelfID, A) select 5, LongName from AAAAAGN",
        "insert into AAAAAGK (SelfID, ID, A) values (5, 1, 'x')",
        "insert into AAAAAGK (A) values ('x')",
        "insert into AAAAAGK (SelfID, A, A) values (5, 'x', 'y')",
        "insert into AAAAAGK (SelfID, A) values (5, upper('x'))",
        "insert into AAAAAGK (SelfID, A) values (5)",
        "insert into AAAAAGK values (5, 1, 'x')",
        "",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(StatementServer::ExecSQLText(Server(), text), -1);
    }
    // Most of the texts use batch key 5, so a row staged despite the refusal would turn up under
    // it. The -100 is the status for an empty batch, not the owner's number; the next test gets it
    // for owner -200 too.
    EXPECT_EQ(StatementServer::CommitReportRows(Server(), -100, 5), -100) << "nothing was staged";
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGK").toInt(), 0);

    // Client SQL text cannot write the rows at all.
    EXPECT_LT(CallForStatus(Server(), ShellCalls::OpenSQLText, {"insert into AAAAAGK (SelfID, A) values (-100, 'x')", 0}), 0);
    // Reading an owner without rows gives the same -100, which confirms that the direct insert
    // left nothing behind.
    EXPECT_EQ(StatementServer::GetReportRows(Server(), -100), -100);
}

TEST_F(ReportDefinitionsTest, BatchesStayWithTheirConnectionUntilCommitted)
{
    AppServer& mine = Server();
    // A second logged-in client stands for another workstation that saves at the same time.
    auto other = Fixture.LoggedInClient();
    ASSERT_EQ(StatementServer::ExecSQLText(mine, "insert into AAAAAGK (SelfID, A) values (-100, 'old')"), 0);
    // The second argument is the owner that receives the rows and the third the batch key. The
    // SelfID in the insert is only that key, so the row lands under -200 and not under -100.
    ASSERT_EQ(StatementServer::CommitReportRows(mine, -200, -100), 0);
    ASSERT_EQ(StoredRows(-100), QStringList()) << "a batch key equal to an owner's number mixes nothing in";
    ASSERT_EQ(StoredRows(-200), QStringList{"old|||||||"});

    // Another connection's batch under the same key: neither commit sees the other's rows.
    ASSERT_EQ(StatementServer::ExecSQLText(*other->GetAppServer(), "insert into AAAAAGK (SelfID, A) values (77, 'theirs')"), 0);
    // The key exists only in the other connection's batch, so this commit finds nothing. It must
    // then leave the stored rows alone and not replace them with an empty set.
    EXPECT_EQ(StatementServer::CommitReportRows(mine, -200, 77), -100);
    EXPECT_EQ(StoredRows(-200), QStringList{"old|||||||"}) << "nothing replaced";
    // The table may be written with its schema and in square brackets, and strings with the N
    // prefix. The columns are matched by name: B is given first here, yet the row reads "mine|b".
    ASSERT_EQ(StatementServer::ExecSQLText(mine, "insert into dbo.[AAAAAGK] (SelfID, B, A) values (77, N'b', 'mine')"), 0);
    ASSERT_EQ(StatementServer::CommitReportRows(*other->GetAppServer(), -200, 77), 0);
    EXPECT_EQ(StoredRows(-200), QStringList{"theirs|||||||"});
    // The batch staged before the other client's commit is still there, and its commit replaces
    // the owner's rows as a whole.
    ASSERT_EQ(StatementServer::CommitReportRows(mine, -200, 77), 0);
    EXPECT_EQ(StoredRows(-200), QStringList{"mine|b||||||"});

    // A save broken off before its commit: a new batch drops its rows; a lost connection too.
    ASSERT_EQ(StatementServer::ExecSQLText(mine, "insert into AAAAAGK (SelfID, A) values (1, 'broken')"), 0);
    // An insert with a different key starts a new batch on this connection, so the unfinished one
    // under key 1 is gone and its commit below gives -100.
    ASSERT_EQ(StatementServer::ExecSQLText(mine, "insert into AAAAAGK (SelfID, A) values (2, 'next')"), 0);
    EXPECT_EQ(StatementServer::CommitReportRows(mine, -200, 1), -100);
    ASSERT_EQ(StatementServer::CommitReportRows(mine, -200, 2), 0);
    EXPECT_EQ(StoredRows(-200), QStringList{"next|||||||"});
    ASSERT_EQ(StatementServer::ExecSQLText(*other->GetAppServer(), "insert into AAAAAGK (SelfID, A) values (3, 'lost')"), 0);
    // Closing the client ends its connection, and its uncommitted row goes with it. The one row
    // counted next is 'next'.
    other.reset();
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGK").toInt(), 1);

    // An owner that is no report.
    ASSERT_EQ(StatementServer::ExecSQLText(mine, "insert into AAAAAGK (SelfID, A) values (4, 'x')"), 0);
    // An owner that is no report gives -1, unlike the -100 of an empty batch, and a negative
    // number is not enough to be accepted, as -500 shows.
    EXPECT_EQ(StatementServer::CommitReportRows(mine, 12345, 4), -1);
    EXPECT_EQ(StatementServer::CommitReportRows(mine, -500, 4), -1);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGK").toInt(), 1);
}

TEST_F(ReportDefinitionsTest, WorkingRecordIsUpdatedAndASavedReportGoneIsStoredAgainOnRetry)
{
    // Row 0 of the value grid holds the column captions, which go into A to H of the record. The
    // last one ends in a full-width blank that must survive the save.
    Values.SetCells(1, 0, "资产");
    Values.SetCells(8, 0, "期末数　");
    // Calculating twice: one working record, updated.
    ASSERT_TRUE(SaveReportHeader(State, Grids, "资产负债表", "memo 1", -1000));
    const int working = State.SavedReportId;
    ASSERT_GT(working, 0);
    // With the id cleared the second save has to find the working record by itself; if it did not,
    // a second record would appear under the tag.
    State.SavedReportId = 0;
    ASSERT_TRUE(SaveReportHeader(State, Grids, "资产负债表", "memo 2", -1000));
    EXPECT_EQ(State.SavedReportId, working);
    // The count of 1 with "memo 2" proves an update in place. ColCount is the grid's 9 columns,
    // column 0 included.
    EXPECT_EQ(Sql("SELECT count(*), max(Memo), max(Version), max(ColCount), max(A), max(H) FROM AAAAAGN WHERE Tag=-1000").first(),
              (QVariantList{1, "memo 2", "2", 9, "资产", "期末数　"}));

    // Auditing: a new record under Tag -1 with the typed name and memo.
    State.SavedReportId = 0;
    // The id is cleared again, so that the audited report becomes a record of its own and does not
    // overwrite the working record.
    State.AuditOperator = "00000";
    ASSERT_TRUE(SaveReportHeader(State, Grids, "二月 'A'", "制表单位:x", -1));
    const int saved = State.SavedReportId;
    EXPECT_NE(saved, working);
    EXPECT_EQ(Sql(QString("SELECT LongName, Memo, AuditEID FROM AAAAAGN WHERE SelfID=%1").arg(saved)).first(),
              (QVariantList{"二月 'A'", "制表单位:x", "00000"}));

    // Deleted by another operator meanwhile: the question, Retry stores it as a new record.
    Fixture.OpenAccountSet()->Exec(QString("DELETE FROM AAAAAGN WHERE SelfID=%1").arg(saved));
    ScopedResponder modal;
    // The handler checks the question and returns the button as the answer, so the Retry branch of
    // the save is taken.
    modal.OnSystemMessage([](const TSystemMessageRequest& request) {
        EXPECT_EQ(request.Text, "保存数据出错，请选择处理方式");
        EXPECT_EQ(request.Buttons, MB_ABORTRETRYIGNORE);
        return int(IDRETRY);
    });
    // State still carries the id of the deleted record, so the update finds nothing to change.
    // After Retry the report is inserted and State takes the new, higher id.
    ASSERT_TRUE(SaveReportHeader(State, Grids, "二月", "", -1));
    EXPECT_GT(State.SavedReportId, saved);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAGN WHERE Tag=-1").toInt(), 1);

    // Abort after the record went again: false, and the id stays.
    Fixture.OpenAccountSet()->Exec("DELETE FROM AAAAAGN WHERE Tag=-1");
    const int gone = State.SavedReportId;
    // This answer serves the next question only, which comes up because the record has been
    // deleted once more.
    modal.AnswerSystemMessage(IDABORT);
    EXPECT_FALSE(SaveReportHeader(State, Grids, "二月", "", -1));
    EXPECT_EQ(State.SavedReportId, gone);

    // An empty state is filled from the working record, so nothing left in State by the saves
    // above can make the checks pass. That record was stored before an audit operator was set and
    // so reads as not audited.
    TReportWindowState read;
    ASSERT_TRUE(LoadReportDefinition(read, working));
    EXPECT_EQ(read.Memo, "memo 2");
    EXPECT_FALSE(read.Audited);
    EXPECT_EQ(read.FirstTabCaption, "资产负债表");
}

TEST_F(ReportDefinitionsTest, TheLockIsReadBackForItsOperatorAndTheAdministrator)
{
    // The lock save takes the captions from row 1 of the formula grid, where the header save above
    // used row 0 of the value grid.
    Formulas.SetCells(1, 1, "资产");
    State.LockOperator = "001";
    ASSERT_TRUE(SaveLockState(State, Grids));
    // An empty operator releases the lock. The record is kept and updated, so locking, releasing
    // and locking again still leaves one working record.
    State.LockOperator.clear();
    ASSERT_TRUE(SaveLockState(State, Grids)) << "the second save updates";
    State.LockOperator = "001";
    ASSERT_TRUE(SaveLockState(State, Grids));
    EXPECT_EQ(Sql("SELECT count(*), max(LockEID), max(A), max(Version) FROM AAAAAGN WHERE Tag=-1000").first(),
              (QVariantList{1, "001", "资产", "2"}));

    struct Case {
        const char* Operator;
        bool Enabled;
    };
    // The administrator and the operator who set the lock may change it, another operator may not;
    // the report itself reads as locked for all three.
    for (const Case& c : {Case{"00000", true}, Case{"001", true}, Case{"002", false}}) {
        SCOPED_TRACE(c.Operator);
        // All three cases get the same full rights, so only the operator's number can make the
        // difference.
        Module->SetLoggedInOperator(c.Operator, "x", false, QString(500, '1'));
        TReportWindowState read;
        read.ReportTag = -1;
        ASSERT_TRUE(LoadLockState(read));
        EXPECT_EQ(read.LockOperator, "001");
        EXPECT_GT(read.WorkingRecordId, 0);
        EXPECT_TRUE(read.LockChecked);
        EXPECT_EQ(read.LockEnabled, c.Enabled);
        EXPECT_TRUE(read.Locked);
    }
    TReportWindowState custom;
    // No record was saved for this tag, so there is no lock to read and the call returns false.
    custom.ReportTag = 9999;
    EXPECT_FALSE(LoadLockState(custom)) << "no working record";
}

TEST_F(ReportDefinitionsTest, CustomReportHeaderGivesItsColumnsAndCaptions)
{
    // A custom report is a record with Tag 0 whose captions stand in A onwards, three of them here
    // to match ColCount 3.
    Fixture.OpenAccountSet()->Exec("INSERT INTO AAAAAGN (LongName, Memo, ColCount, Tag, LockEID, AuditEID, A, B, C)"
                                   " VALUES ('费用表', 'm', 3, 0, '002', '', '项目', '本月', '累计')");
    // A custom report has no fixed tag; the state carries the SelfID of its record instead.
    State.ReportTag = Value("SELECT max(SelfID) FROM AAAAAGN").toInt();
    ASSERT_TRUE(LoadCustomReportHeader(State, Grids, true));
    EXPECT_EQ(State.Caption, "费用表");
    EXPECT_EQ(State.FirstTabCaption, "费用表");
    EXPECT_TRUE(State.Locked);
    EXPECT_TRUE(State.LockEnabled) << "the administrator";
    // Three report columns and column 0 make 4, so both grids shrink from the 9 columns of the
    // set-up.
    EXPECT_EQ(Values.ColCount(), 4);
    EXPECT_EQ(Pool.ColCount(), 4);
    // The captions go to different rows: row 0 of the value grid, but row 1 of the pool, whose row
    // 0 is kept for the column letters.
    EXPECT_EQ(Values.Cells(3, 0), "累计");
    EXPECT_EQ(Pool.Cells(1, 1), "项目");
}

}  // namespace
