// The period figures of the statements on a seeded random book with openings, carry-forwards in
// some months and cash-flow allocations: every prepared column of every account and month, and
// the cash-flow totals of several ranges, against a plain recomputation from what the test wrote;
// the refusals of the preparation, and the prepared columns refused to client SQL.
#include "support/RandomBook.h"

#include "server/ledger/CashFlowAllocation.h"
#include "server/TestDb.h"
#include "server/ledger/ReportFigures.h"
#include "server/schema/ReportFigureGuards.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/VoucherStates.h"
#include "platform/RecordIds.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

qint64 Count(sqlite3* db, const QString& sql)
{
    TStatement count(db, sql);
    return count.Step() ? count.Integer(0) : -1;
}

qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

QString Month(const char* prefix, int month)
{
    return QString::fromLatin1(prefix) + QString::number(month).rightJustified(2, u'0');
}

// Debit and credit by leaf code and period.
using TMoves = QHash<QString, std::array<std::array<qint64, 2>, 13>>;

class ReportFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Written = WriteRandomBook(Book, 20261228, 160, false);
        WriteCarryForwards(Book, Written, {2, 6, 11});
        // The year before a start in a later month, on one leaf of each side.
        ExecSql(Book.Db(), "UPDATE AAAAAGE SET Debit00 = 120, Lend00 = 20.5, DebitLend = 33.1 WHERE CodeName = '1122';"
                           "UPDATE AAAAAGE SET Debit00 = 7, Lend00 = 70, DebitLend = 44 WHERE CodeName = '3001'");
        YearBefore = {{"1122", {12000, 2050, 3310}}, {"3001", {700, 7000, 4400}}};
        for (const TRandomVoucher& voucher : Written.Vouchers)
            for (const TBookLine& line : voucher.Lines) {
                if (!voucher.Posted)
                    continue;
                auto& moves = voucher.CarryForward ? Carried : Posted;
                moves[line.AccountCode][voucher.Period][0] += voucher.Sign * Fen(line.Debit);
                moves[line.AccountCode][voucher.Period][1] += voucher.Sign * Fen(line.Credit);
            }
    }

    void TearDown() override
    {
        const QStringList differences = TLedger(Book.Db(), TVoucherBook::kSupervisor).CheckBalances();
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
    }

    struct TAccount {
        QString Id, Code;
        bool DebitSide;
    };

    std::vector<TAccount> PreparedAccounts() const
    {
        std::vector<TAccount> accounts;
        TStatement select(Book.Db(), "SELECT SelfID, CodeName, lower(Direction) FROM AAAAAGE"
                                     " WHERE deleted = 0 AND NodeIndex > 0 ORDER BY SelfID");
        while (select.Step())
            accounts.push_back({select.Text(0), select.Text(1), select.Text(2) != "l"});
        return accounts;
    }

    // The columns of one account as the recomputation gives them.
    QHash<QString, qint64> Expected(const TAccount& account, int asked) const
    {
        qint64 open[5] = {};
        std::array<std::array<qint64, 2>, 13> moved{}, all{};
        for (const QString& leaf : RandomBookLeaves()) {
            if (!Book.AccountID(leaf).startsWith(account.Id))
                continue;
            const qint64 opening = Written.Opening.value(leaf);
            open[0] += std::max<qint64>(opening, 0);
            open[1] += std::max<qint64>(-opening, 0);
            const auto before = YearBefore.value(leaf);
            for (int i = 0; i < 3; ++i)
                open[2 + i] += before[size_t(i)];
            for (int p = 1; p <= 12; ++p)
                for (int side = 0; side < 2; ++side) {
                    moved[p][side] += Posted.value(leaf)[p][side];
                    all[p][side] += Posted.value(leaf)[p][side] + Carried.value(leaf)[p][side];
                }
        }
        QHash<QString, qint64> columns{{"DebitTTL00", open[0]}, {"LendTTL00", open[1]}, {"Debit00", open[2]},
                                       {"Lend00", open[3]}, {"DebitLend", open[4]}};
        qint64 net = open[0] - open[1];
        qint64 yearDebit = account.DebitSide ? open[4] : 0, yearCredit = account.DebitSide ? 0 : open[4];
        for (int m = 1; m <= 12; ++m) {
            net += all[m][0] - all[m][1];
            columns[Month("Debit", m)] = moved[m][0];
            columns[Month("Lend", m)] = moved[m][1];
            columns[Month("DebitTTL", m)] = account.DebitSide ? net : 0;
            columns[Month("LendTTL", m)] = account.DebitSide ? 0 : -net;
            if (m <= asked) {
                yearDebit += moved[m][0];
                yearCredit += moved[m][1];
            }
        }
        columns["DebitTTL"] = columns[Month("DebitTTL", asked)];
        columns["LendTTL"] = columns[Month("LendTTL", asked)];
        columns["Debit"] = yearDebit;
        columns["Lend"] = yearCredit;
        return columns;
    }

    qint64 Stored(const QString& id, const QString& column) const
    {
        TStatement select(Book.Db(), QStringLiteral("SELECT [%1] FROM AAAAAGE WHERE SelfID = ?").arg(column));
        select.Bind(id);
        return select.Step() ? Fen(select.Real(0)) : -1;
    }

    // The items' totals of several ranges, each item with its children, against the rows written.
    void ExpectCashFlowTotalsOf(const std::vector<TCashFlowAllocationWritten>& allocations)
    {
        const std::pair<QString, QString> ranges[] = {{"", ""},
                                                      {Book.DateOf(1), Book.DateOf(3, 31)},
                                                      {Book.DateOf(6, 15), Book.DateOf(6, 15)},
                                                      {Book.DateOf(7), ""}};
        for (const auto& [start, end] : ranges) {
            SCOPED_TRACE((start + " " + end).toStdString());
            Book.Ledger(TVoucherBook::kOwnOnly).PrepareCashFlowTotals(start, end);
            QHash<QString, std::array<qint64, 2>> expected;
            for (const TCashFlowAllocationWritten& a : allocations) {
                if (!a.Posted || (!start.isEmpty() && a.Date < start) || (!end.isEmpty() && a.Date > end))
                    continue;
                for (qsizetype length = a.ItemCode.size(); length > 0; length -= 2) {
                    expected[a.ItemCode.left(length)][0] += a.InflowFen;
                    expected[a.ItemCode.left(length)][1] += a.OutflowFen;
                }
            }
            TStatement items(Book.Db(), "SELECT CodeName, InTotal, OutTotal FROM AAAAAGJ ORDER BY CodeName");
            int count = 0;
            while (items.Step()) {
                ++count;
                EXPECT_EQ(Fen(items.Real(1)), expected.value(items.Text(0))[0]) << items.Text(0).toStdString();
                EXPECT_EQ(Fen(items.Real(2)), expected.value(items.Text(0))[1]) << items.Text(0).toStdString();
            }
            EXPECT_GT(count, 3);
        }
    }

    // The server on the book, and a client logged in to it.
    AppServer& StartServer()
    {
        Fixture.Start();
        Client = Fixture.LoggedInClient();
        return *Client->GetAppServer();
    }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
    TRandomBook Written;
    TMoves Posted, Carried;
    QHash<QString, std::array<qint64, 3>> YearBefore;
};

}  // namespace

TEST_F(ReportFiguresTest, EveryPreparedColumnEqualsARecomputationFromTheLines)
{
    const std::vector<TAccount> accounts = PreparedAccounts();
    ASSERT_GT(accounts.size(), 20u);
    for (const int month : {1, 2, 6, 12}) {
        SCOPED_TRACE(month);
        Book.Ledger(TVoucherBook::kOwnOnly).PrepareReportFigures(month);
        for (const TAccount& account : accounts) {
            const QHash<QString, qint64> expected = Expected(account, month);
            for (auto column = expected.begin(); column != expected.end(); ++column)
                EXPECT_EQ(Stored(account.Id, column.key()), column.value())
                    << account.Code.toStdString() << " " << column.key().toStdString();
        }
    }
}

TEST_F(ReportFiguresTest, CashFlowTotalsAreThePostedAllocationsOfTheRangeWithTheirChildren)
{
    const std::vector<TCashFlowAllocationWritten> allocations = AllocateCashFlows(Book, Written, 20261229);
    ASSERT_FALSE(allocations.empty());
    ExpectCashFlowTotalsOf(allocations);
}

// The allocations are summed per item and day as they change: an allocation stored again through
// its writer or cleared, a voucher unposted and posted again, a posted voucher deleted with its
// allocation; after each, every range still equals the plain sum of the rows the test wrote.
TEST_F(ReportFiguresTest, CashFlowTotalsFollowChangedAllocationsAndUnpostedOrDeletedVouchers)
{
    std::vector<TCashFlowAllocationWritten> allocations = AllocateCashFlows(Book, Written, 20261230);
    TLedger& ledger = Book.Ledger(TVoucherBook::kSupervisor);
    auto postedAllocated = [&allocations](size_t skip) {
        for (const TCashFlowAllocationWritten& a : allocations)
            if (a.Posted && skip-- == 0)
                return a.BillID;
        return qint64(0);
    };
    auto forEachRowOf = [&allocations](qint64 billId, auto change) {
        for (TCashFlowAllocationWritten& a : allocations)
            if (a.BillID == billId)
                change(a);
    };
    auto dropRowsOf = [&allocations](qint64 billId) {
        std::erase_if(allocations, [billId](const TCashFlowAllocationWritten& a) { return a.BillID == billId; });
    };

    const qint64 stored = postedAllocated(0);
    TCashFlowAllocationWritten again = *std::find_if(allocations.begin(), allocations.end(),
                                                     [stored](const auto& a) { return a.BillID == stored; });
    ASSERT_TRUE(ledger.StoreCashFlowStep(stored, TCashFlowStep::Clear));
    ASSERT_TRUE(ledger.StoreCashFlowStep(stored, TCashFlowStep::Row, {5, 123456, 7, again.Date}));
    dropRowsOf(stored);
    again.ItemCode = "0201", again.InflowFen = 123456, again.OutflowFen = 7;
    allocations.push_back(again);
    ExpectCashFlowTotalsOf(allocations);

    const qint64 cleared = postedAllocated(1);
    ASSERT_TRUE(ledger.StoreCashFlowStep(cleared, TCashFlowStep::Clear));
    dropRowsOf(cleared);
    ExpectCashFlowTotalsOf(allocations);

    int unposted = 0;
    for (size_t skip = 2; unposted == 0 && postedAllocated(skip) != 0; ++skip) {
        const qint64 billId = postedAllocated(skip);
        try {
            ledger.ChangeState(TReviewAction::Unpost, billId);
        } catch (const ELedgerError&) {
            continue;  // a closed period
        }
        forEachRowOf(billId, [](TCashFlowAllocationWritten& a) { a.Posted = false; });
        ExpectCashFlowTotalsOf(allocations);
        ledger.ChangeState(TReviewAction::Post, billId);
        forEachRowOf(billId, [](TCashFlowAllocationWritten& a) { a.Posted = true; });
        ExpectCashFlowTotalsOf(allocations);
        ++unposted;
    }
    EXPECT_EQ(unposted, 1);

    // The administrator deletes a posted original of a red reversal, its allocation with it.
    TLedger& administrator = Book.Ledger(QString(kAdministratorId));
    int deleted = 0;
    for (size_t skip = 0; deleted == 0 && postedAllocated(skip) != 0; ++skip) {
        const qint64 billId = postedAllocated(skip);
        try {
            administrator.DeleteDraftOrReversal(billId);
        } catch (const ELedgerError&) {
            continue;  // not in a reversal, or a closed period
        }
        dropRowsOf(billId);
        ++deleted;
    }
    EXPECT_EQ(deleted, 1);
    ExpectCashFlowTotalsOf(allocations);
}

TEST_F(ReportFiguresTest, BadMonthsAndRangesAreRefusedAndWriteNothing)
{
    Book.Ledger(TVoucherBook::kOwnOnly).PrepareReportFigures(4);
    const QString account = Book.AccountID("1122");
    const qint64 before = Stored(account, "DebitTTL");
    AppServer& server = StartServer();
    const struct {
        int Id;
        QVariantList Args;
        bool Refused;
    } calls[] = {
        {3075, {0, 9}, true},   {3075, {13, 9}, true},       {5047, {-1, 9}, true},
        {5005, {"X", 4, 9}, true}, {5005, {"N", 0, 9}, true}, {5032, {Book.DateOf(5), Book.DateOf(4), 9}, true},
        {5032, {"2026-13-01", "", 9}, true}, {3075, {4, 9}, false}, {5005, {"N", 4, 9}, false},
        {5005, {"B", 0, 9}, false}, {5047, {4, 9}, false}, {5032, {"", "", 9}, false},
    };
    for (const auto& call : calls) {
        QVariantList args = call.Args;
        server.Call(call.Id, args);
        const int status = args.last().toInt();
        EXPECT_EQ(status < 0, call.Refused) << call.Id << " " << args.first().toString().toStdString();
        if (call.Id != 5005 || call.Args.first() != "B") {
            EXPECT_EQ(Stored(account, "DebitTTL"), before) << call.Id;
        }
    }
}

// Client text may read the prepared figures and may not write them; the ledger's own preparation
// is the one writer.
TEST_F(ReportFiguresTest, ClientSqlReadsThePreparedColumnsAndCannotWriteThem)
{
    Book.Ledger(TVoucherBook::kOwnOnly).PrepareReportFigures(12);
    const QString account = Book.AccountID("1122");
    const qint64 before = Stored(account, "Debit03");
    AppServer& server = StartServer();
    QVariantList read{"Select * from AAAAAGE where Deleted=0 and NodeIndex>0 ORDER BY CodeName", 9};
    server.Call(5011, read);
    EXPECT_EQ(read[1].toInt(), 0);
    for (const QString& text : {QString("update AAAAAGE set Debit03 = Debit03 + 1 where SelfID = '%1'").arg(account),
                                QString("update AAAAAGE set DebitTTL = 1"),
                                QString("update AAAAAGE set Lend = Lend, LongName = LongName"),
                                QString("update AAAAAGJ set InTotal = 5"),
                                QString("insert into CashFlowDayTotal (ItemID, Date, InflowFen) values (2, '2026-01-05', 100)")}) {
        QVariantList args{text, 9};
        server.Call(5011, args);
        EXPECT_LT(args[1].toInt(), 0) << text.toStdString();
    }
    EXPECT_EQ(Stored(account, "Debit03"), before);
    // Any writer other than the ledger, on the database itself.
    ExecSql(Book.Db(), "INSERT INTO AAAAAGJ (id, CodeName, ShortName) VALUES (9, '09', '其他')");
    EXPECT_THROW(ExecSql(Book.Db(), "INSERT INTO AAAAAGJ (id, CodeName, ShortName, InTotal) VALUES (8, '08', '其他', 1)"),
                 std::exception);
    EXPECT_THROW(ExecSql(Book.Db(), "UPDATE AAAAAGE SET Lend05 = 1"), std::exception);
    EXPECT_THROW(ExecSql(Book.Db(), "UPDATE AAAAAGJ SET OutTotal = 1"), std::exception);
}

// The sequence's second and third calls find the month prepared; any change since, on the
// ledger's connection or on another one, any other month, and a preparation rolled back with its
// transaction, prepare it again.
TEST_F(ReportFiguresTest, PreparingAMonthAgainFollowsWhatChangedSinceOnAnyConnection)
{
    TLedger& ledger = Book.Ledger(TVoucherBook::kOwnOnly);
    const QString account = Book.AccountID("1122");  // a debit account: its year's debit takes DebitLend
    ledger.PrepareReportFigures(6);
    const qint64 prepared = Stored(account, "Debit");
    ledger.PrepareReportFigures(6);
    EXPECT_EQ(Stored(account, "Debit"), prepared);

    ExecSql(Book.Db(), "UPDATE AAAAAGE SET DebitLend = 40 WHERE CodeName = '1122'");
    ledger.PrepareReportFigures(6);
    EXPECT_EQ(Stored(account, "Debit"), prepared + 690);

    const TestDb other(QString::fromUtf8(sqlite3_db_filename(Book.Db(), "main")));
    ExecSql(other, "UPDATE AAAAAGE SET DebitLend = 50 WHERE CodeName = '1122'");
    ledger.PrepareReportFigures(6);
    EXPECT_EQ(Stored(account, "Debit"), prepared + 1690);

    ledger.PrepareReportFigures(7);
    EXPECT_EQ(Stored(account, "DebitTTL"), Stored(account, "DebitTTL07"));
    EXPECT_EQ(Stored(account, "Debit"), prepared + 1690 + Stored(account, "Debit07"));

    // Another month after a change on either connection starts from the books as they are.
    ExecSql(other, "UPDATE AAAAAGE SET DebitLend = 60 WHERE CodeName = '1122'");
    ledger.PrepareReportFigures(8);
    ExecSql(Book.Db(), "UPDATE AAAAAGE SET DebitLend = 70 WHERE CodeName = '1122'");
    ledger.PrepareReportFigures(9);
    qint64 yearToSeptember = Stored(account, "DebitLend");
    for (int m = 1; m <= 9; ++m)
        yearToSeptember += Stored(account, Month("Debit", m));
    EXPECT_EQ(Stored(account, "DebitLend"), 7000);
    EXPECT_EQ(Stored(account, "Debit"), yearToSeptember);
    // And so after another connection prepared the figures of a month of its own.
    TLedger otherLedger(other, TVoucherBook::kOwnOnly);
    otherLedger.PrepareReportFigures(3);
    ledger.PrepareReportFigures(7);
    EXPECT_EQ(Stored(account, "DebitTTL"), Stored(account, "DebitTTL07"));

    // A preparation undone with the transaction it ran in does not count as made.
    ASSERT_NE(Stored(account, "DebitTTL11"), Stored(account, "DebitTTL07"));
    ExecSql(Book.Db(), "BEGIN IMMEDIATE");
    ledger.PrepareReportFigures(11);
    ExecSql(Book.Db(), "ROLLBACK");
    ledger.PrepareReportFigures(11);
    EXPECT_EQ(Stored(account, "DebitTTL"), Stored(account, "DebitTTL11"));
}

// On the database itself every writer but the ledger is refused any update that sets a prepared
// column, even to the value it holds, and undone whole; other columns stay its to write.
TEST_F(ReportFiguresTest, OnlyTheLedgerSetsThePreparedColumnsEvenToTheirOwnValues)
{
    Book.Ledger(TVoucherBook::kOwnOnly).PrepareReportFigures(8);
    const QString account = Book.AccountID("1122");
    const qint64 debit = Stored(account, "Debit"), lend08 = Stored(account, "Lend08");
    const struct {
        const char* Sql;
        bool Refused;
    } writes[] = {
        {"UPDATE AAAAAGE SET DebitTTL = DebitTTL", true},
        {"UPDATE AAAAAGE SET LongName = LongName || '*', Debit = Debit + 1 WHERE CodeName = '1122'", true},
        {"UPDATE AAAAAGE SET Lend08 = 0 WHERE CodeName = '1122'", true},
        {"UPDATE AAAAAGE SET Lend12 = Lend12 FROM AAAAAGE c WHERE c.SelfID = AAAAAGE.ParentID", true},
        {"UPDATE AAAAAGE SET Memo = 'kept' WHERE CodeName = '1122'", false},
        {"UPDATE AAAAAGE SET DebitLend = DebitLend WHERE CodeName = '1122'", false},
    };
    for (const auto& write : writes) {
        bool refused = false;
        try {
            ExecSql(Book.Db(), write.Sql);
        } catch (const std::exception&) {
            refused = true;
        }
        EXPECT_EQ(refused, write.Refused) << write.Sql;
    }
    EXPECT_EQ(Stored(account, "Debit"), debit);
    EXPECT_EQ(Stored(account, "Lend08"), lend08);
    EXPECT_EQ(Count(Book.Db(), "SELECT count(*) FROM AAAAAGE WHERE LongName LIKE '%*'"), 0);
    EXPECT_EQ(Count(Book.Db(), "SELECT count(*) FROM AAAAAGE WHERE Memo = 'kept'"), 1);
}

namespace {

// The durability level of the set each time a test trigger calls SEEN_LEVEL(level).
std::vector<qint64> seenLevels;

void SeenLevel(sqlite3_context* context, int, sqlite3_value** values)
{
    seenLevels.push_back(sqlite3_value_int64(values[0]));
    sqlite3_result_null(context);
}

qint64 DurabilityLevel(sqlite3* db)
{
    TStatement level(db, "PRAGMA main.synchronous");
    level.Step();
    return level.Integer(0);
}

}  // namespace

// Another month writes only the month-less columns, every prepared column in whole fen (they have
// no rounding trigger),
// and commits without syncing only a unit that wrote nothing but them; a unit in which anything
// else was written is undone and prepared again with a durable commit. The durability level of
// the set is the same afterwards, and a preparation inside an open transaction is part of it.
TEST_F(ReportFiguresTest, AnotherMonthIsWholeFenAndCommitsUnsyncedOnlyWhenItWroteNothingButFigures)
{
    sqlite3* db = Book.Db();
    {
        TStatement mode(db, "PRAGMA main.journal_mode");
        ASSERT_TRUE(mode.Step());
        ASSERT_EQ(mode.Text(0).toLower(), "wal");
    }
    const qint64 durable = DurabilityLevel(db);
    ASSERT_EQ(durable, 2);
    ASSERT_EQ(sqlite3_create_function(db, "SEEN_LEVEL", 1, SQLITE_UTF8, nullptr, SeenLevel, nullptr, nullptr),
              SQLITE_OK);
    ExecSql(db, "CREATE TEMP TRIGGER seen AFTER UPDATE OF DebitTTL ON main.AAAAAGE"
                " BEGIN SELECT SEEN_LEVEL(synchronous) FROM pragma_synchronous; END");
    QString unrounded;
    for (const std::string& column : ReportFigureColumns())
        unrounded += QStringLiteral(" OR [%1] <> QUILLROUND([%1], 2)").arg(QString::fromStdString(column));
    unrounded = "SELECT count(*) FROM AAAAAGE WHERE deleted = 0 AND (0" + unrounded + ")";
    const QString account = Book.AccountID("1122");
    PrepareAccountFigures(db, 5);
    for (const int month : {7, 3}) {
        seenLevels.clear();
        PrepareAccountFigures(db, month);
        ASSERT_FALSE(seenLevels.empty());
        EXPECT_TRUE(std::all_of(seenLevels.begin(), seenLevels.end(), [](qint64 level) { return level == 1; }));
        EXPECT_EQ(DurabilityLevel(db), durable);
        EXPECT_EQ(Count(db, unrounded), 0);
        EXPECT_EQ(Stored(account, "DebitTTL"), Stored(account, Month("DebitTTL", month)));
    }

    // A trigger of the set's own writes a row elsewhere for each figure written.
    ExecSql(db, "CREATE TEMP TABLE written (Level INTEGER); DROP TRIGGER temp.seen;"
                " CREATE TEMP TRIGGER seen AFTER UPDATE OF DebitTTL ON main.AAAAAGE"
                " BEGIN INSERT INTO written SELECT synchronous FROM pragma_synchronous; END");
    PrepareAccountFigures(db, 9);
    {
        TStatement written(db, "SELECT count(*), min(Level), max(Level) FROM written");
        written.Step();
        EXPECT_GT(written.Integer(0), 0);
        EXPECT_EQ(written.Integer(1), durable);
        EXPECT_EQ(written.Integer(2), durable);
    }
    EXPECT_EQ(DurabilityLevel(db), durable);
    EXPECT_EQ(Stored(account, "DebitTTL"), Stored(account, "DebitTTL09"));
    ExecSql(db, "DROP TRIGGER temp.seen");

    ExecSql(db, "BEGIN IMMEDIATE");
    PrepareAccountFigures(db, 11);
    ExecSql(db, "ROLLBACK");
    EXPECT_EQ(Stored(account, "DebitTTL"), Stored(account, "DebitTTL09"));
    EXPECT_EQ(DurabilityLevel(db), durable);
}
