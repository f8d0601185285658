// The account functions over the figures the server prepared, on a seeded random book with
// carry-forwards and cash-flow allocations: every figure kind of every account and cash-flow item,
// for several months and the whole year, against a plain recomputation from what the test wrote.
#include "statements/StatementServerCalls.h"
#include "statements/core/AccountFunctions.h"

#include "server/storage/Statement.h"
#include "support/RandomBook.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

#include <array>
#include <cmath>

namespace {

qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

class StatementFigures : public ::testing::Test {
protected:
    // The carry-forwards and allocations build on the vouchers in Written, so the random book
    // comes first; the expected sums are then taken from Written before the server starts and the
    // client logs in.
    void SetUp() override
    {
        Written = WriteRandomBook(Book, 20261230, 120, false);
        WriteCarryForwards(Book, Written, {3, 9});
        Allocations = AllocateCashFlows(Book, Written, 20261231);
        for (const TRandomVoucher& voucher : Written.Vouchers)
            for (const TBookLine& line : voucher.Lines) {
                if (!voucher.Posted)
                    continue;
                for (int side = 0; side < 2; ++side) {
                    // The sign applies within a side: with Sign -1, a debit of 5.00 adds -500 to
                    // the debit side and nothing to the credit side.
                    const qint64 fen = voucher.Sign * Fen(side == 0 ? line.Debit : line.Credit);
                    All[line.AccountCode][voucher.Period][side] += fen;
                    // Carry-forward lines count towards balances, which come from All, but not
                    // towards the month and year amounts, which come from Moved.
                    if (!voucher.CarryForward)
                        Moved[line.AccountCode][voucher.Period][side] += fen;
                }
            }
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }

    // The client's sequence for the month, and the cash-flow totals of the report month's dates
    // (none: the year).
    void Prepare(int month, int reportMonth, bool wholeYear)
    {
        AppServer& server = *Client->GetAppServer();
        ASSERT_EQ(StatementServer::PrepareReportPeriod(server, month), 0);
        ASSERT_EQ(StatementServer::PrepareReportBalances(server, "N", month), 0);
        ASSERT_EQ(StatementServer::PrepareReportTotals(server, month), 0);
        const QString start = wholeYear ? QString() : Book.DateOf(reportMonth);
        // The last day follows from the length of the month that start falls in, so a 30-day month
        // ends on day 30.
        const QString end = wholeYear ? QString() : Book.DateOf(reportMonth, QDate::fromString(start, Qt::ISODate).daysInMonth());
        ASSERT_EQ(StatementServer::PrepareReportDateRange(server, start, end), 0);
        // Functions is shared by all runs of the test, so its accounts and cash-flow items are
        // loaded again after each preparation.
        Functions.LoadAccounts(TStatement(Book.Db(), "Select * from AAAAAGE where Deleted=0 and NodeIndex>0"
                                                     " ORDER BY CodeName").Packet());
        Functions.LoadCashFlowItems(TStatement(Book.Db(), "Select * from AAAAAGJ ORDER BY CodeName").Packet());
    }

    // Kind 1 to 8 of an account (an id prefix of its leaves) for the report month.
    qint64 Expected(const QString& id, bool debitSide, int kind, int month) const
    {
        qint64 opening = 0, balance = 0, monthSide[2] = {}, yearSide[2] = {};
        for (const QString& leaf : RandomBookLeaves()) {
            // A parent account gathers the leaves whose ids begin with its own id, and a leaf
            // matches itself.
            if (!Book.AccountID(leaf).startsWith(id))
                continue;
            opening += Written.Opening.value(leaf);
            balance += Written.Opening.value(leaf);
            for (int p = 1; p <= month; ++p) {
                // Debit less credit, so a positive balance is a debit one.
                balance += All.value(leaf)[p][0] - All.value(leaf)[p][1];
                for (int side = 0; side < 2; ++side)
                    yearSide[side] += Moved.value(leaf)[p][side];
            }
            for (int side = 0; side < 2; ++side)
                monthSide[side] += Moved.value(leaf)[month][side];
        }
        switch (kind) {
        // The account's direction picks the side, not the sign of the amount: a debit account
        // standing 5.00 in credit at the month's end gives -500 for kind 3 and 0 for kind 4.
        case 1: return debitSide ? opening : 0;
        case 2: return debitSide ? 0 : -opening;
        case 3: return debitSide ? balance : 0;
        case 4: return debitSide ? 0 : -balance;
        case 5: case 6: return monthSide[kind - 5];
        default: return yearSide[kind - 7];
        }
    }

    qint64 ExpectedFlow(const QString& code, bool inflow, int month, bool wholeYear) const
    {
        qint64 sum = 0;
        // Item "01" also takes "0101" and "0102"; characters 5 and 6 of an ISO date are its month,
        // so "2026-06-15" counts for 6.
        for (const TCashFlowAllocationWritten& a : Allocations)
            if (a.Posted && a.ItemCode.startsWith(code) && (wholeYear || a.Date.mid(5, 2).toInt() == month))
                sum += inflow ? a.InflowFen : a.OutflowFen;
        return sum;
    }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    TRandomBook Written;
    std::vector<TCashFlowAllocationWritten> Allocations;
    // Periods index directly from 1 to 12 and slot 0 stays unused. New entries begin at zero, and
    // value() gives zeros for an account without lines.
    QHash<QString, std::array<std::array<qint64, 2>, 13>> All, Moved;
    std::unique_ptr<TSocketConnection> Client;
    TAccountFunctions Functions;
};

// Ordered by kind, from 1: odd kinds are debit, even ones credit.
const char* const kKeywords[] = {"期初借方", "期初贷方", "期末借方", "期末贷方",
                                 "本期借方累计", "本期贷方累计", "本年借方累计", "本年贷方累计"};

}  // namespace

TEST_F(StatementFigures, EveryKindOfEveryAccountAndItemEqualsARecomputation)
{
    // The run with 12 prepared and 6 reported requires June's figures although later months were
    // prepared too.
    const struct {
        int Prepared, Report;
        bool WholeYear;
    } runs[] = {{2, 2, false}, {12, 6, false}, {12, 12, false}, {9, 9, true}};
    const QList<QVariantList> chart =
        TStatement(Book.Db(), "SELECT SelfID, lower(Direction) FROM AAAAAGE WHERE deleted = 0 AND NodeIndex > 0").Rows();
    // Keeps the comparison from passing over an almost empty chart.
    ASSERT_GT(chart.size(), 20);
    for (const auto& run : runs) {
        SCOPED_TRACE(QString("prepared %1 report %2 year %3").arg(run.Prepared).arg(run.Report).arg(run.WholeYear).toStdString());
        Prepare(run.Prepared, run.Report, run.WholeYear);
        Functions.CurrentMonth = QString::number(run.Prepared).rightJustified(2, u'0');
        Functions.ReportMonth = QString::number(run.Report).rightJustified(2, u'0');
        Functions.WholeYear = run.WholeYear;
        const TAccountHooks hooks = Functions.Hooks();
        for (const QVariantList& account : chart) {
            const QString id = account.at(0).toString();
            for (int kind = 1; kind <= 8; ++kind) {
                double value = 0;
                // Kinds 1 to 4 are opening and closing balances, 5 to 8 amounts of the month and
                // the year; each group has its own hook.
                const TAccountFunction& hook = kind >= 5 ? hooks.Sy : hooks.Zcfz;
                ASSERT_TRUE(hook(value, id, QString::fromUtf8(kKeywords[kind - 1])));
                EXPECT_EQ(Fen(value), Expected(id, account.at(1).toString() != "l", kind, run.Report))
                    << id.toStdString() << " kind " << kind;
            }
        }
        for (const char* code : {"01", "0101", "0102", "02", "0201"})
            for (const bool inflow : {true, false}) {
                double value = 0;
                ASSERT_TRUE(hooks.Xjll(value, code, inflow ? "流入" : "流出"));
                EXPECT_EQ(Fen(value), ExpectedFlow(code, inflow, run.Report, run.WholeYear)) << code;
            }
    }
}
