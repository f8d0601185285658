// The trial balance on a seeded random book with openings: every figure against a plain
// recomputation from the openings and the voucher lines the test wrote, the first-level rows
// balanced on both sides, closing = opening + debit - credit and equal to the kept balance; and
// the procedure over the transport with its refusals.
#include "server/ledger/AccountFigures.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/TrialBalance.h"
#include "server/storage/Statement.h"
#include "support/RandomBook.h"

#include "platform/Params.h"

#include <gtest/gtest.h>

#include <QHash>

#include <array>
#include <cmath>

namespace {

// Keeps its own small ledger beside the real one: Write books each random voucher by account,
// period and side, and Expected rolls those sums up into the six trial balance columns.
// BuildRandomBook must run before Expected is used, since it fills Opening, Posted and Unposted.
// The direct tests compare TrialBalance with these figures in whole fen, while the transport test
// writes a single voucher and checks the rows and refusals a client receives.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

// Figures are in fen, in debit and credit pairs for opening, movement and closing. FiguresOf fills
// them by position, so the order must match.
struct TSixFigures {
    qint64 DebitBegin = 0, CreditBegin = 0, DebitNow = 0, CreditNow = 0, DebitEnd = 0, CreditEnd = 0;
    bool operator==(const TSixFigures&) const = default;
};

// Makes a failed comparison print the three pairs instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TSixFigures& f)
{
    return out << f.DebitBegin << "/" << f.CreditBegin << " " << f.DebitNow << "/" << f.CreditNow
               << " " << f.DebitEnd << "/" << f.CreditEnd;
}

TSixFigures FiguresOf(const TTrialBalanceRow& row)
{
    return {row.DebitBegin, row.CreditBegin, row.DebitNow, row.CreditNow, row.DebitEnd, row.CreditEnd};
}

class TrialBalanceTest : public ::testing::Test {
protected:
    void BuildRandomBook()
    {
        const TRandomBook written = WriteRandomBook(Book, 20261227, 200, false);
        Opening = written.Opening;
        for (const TRandomVoucher& voucher : written.Vouchers)
            Write(voucher.Lines, voucher.Period, voucher.Posted, voucher.Sign);
    }

    void Write(const std::vector<TBookLine>& lines, int period, bool posted, int sign)
    {
        // Must be a reference, since a copy would lose the amounts. Posted and unposted vouchers
        // are kept apart so that one book serves both settings of WithUnposted.
        auto& book = posted ? Posted : Unposted;
        for (const TBookLine& line : lines) {
            // A new account starts with zeros in every slot. A reversal lowers the side it was
            // written on instead of raising the other one.
            book[line.AccountCode][period][0] += sign * Fen(line.Debit);
            book[line.AccountCode][period][1] += sign * Fen(line.Credit);
        }
    }

    // Side 0 is debit and 1 is credit. An account without vouchers yields zeros, because value()
    // returns an empty entry for an unknown code and inserts nothing.
    qint64 Moved(const QString& leaf, int period, int side, bool withUnposted) const
    {
        return Posted.value(leaf)[period][side] + (withUnposted ? Unposted.value(leaf)[period][side] : 0);
    }

    // A parent sums its leaves' movement; every balance lies on the side of its net sign.
    TSixFigures Expected(const QString& accountId, const TTrialBalanceCondition& condition) const
    {
        TSixFigures sums;
        qint64 openings = 0, closings = 0;
        for (const QString& leaf : kLeaves) {
            if (!Book.AccountID(leaf).startsWith(accountId))
                continue;
            qint64 opening = Opening.value(leaf), debit = 0, credit = 0;
            // Movement before the first period becomes part of the opening. For periods 3 to 9,
            // those of periods 1 and 2 are added here, under the same choice about unposted
            // vouchers.
            for (int p = 1; p < condition.FirstPeriod; ++p)
                opening += Moved(leaf, p, 0, condition.WithUnposted) - Moved(leaf, p, 1, condition.WithUnposted);
            for (int p = condition.FirstPeriod; p <= condition.LastPeriod; ++p) {
                debit += Moved(leaf, p, 0, condition.WithUnposted);
                credit += Moved(leaf, p, 1, condition.WithUnposted);
            }
            openings += opening;
            closings += opening + debit - credit;
            sums.DebitNow += debit;
            sums.CreditNow += credit;
        }
        // The sides are chosen after the leaves have been added together. Leaves of +300 and -500
        // net to -200, which gives a debit of 0 and a credit of 200, not 300 against 500.
        sums.DebitBegin = std::max<qint64>(openings, 0);
        sums.CreditBegin = std::max<qint64>(-openings, 0);
        sums.DebitEnd = std::max<qint64>(closings, 0);
        sums.CreditEnd = std::max<qint64>(-closings, 0);
        return sums;
    }

    // Counts the accounts not marked deleted, the number of rows expected when neither depth nor
    // idleness removes one.
    int ChartSize() const
    {
        return TStatement(Book.Db(), "SELECT count(*) FROM AAAAAGE WHERE deleted = 0").Scalar().toInt();
    }

    const std::vector<QString>& kLeaves = RandomBookLeaves();
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    QHash<QString, qint64> Opening;
    // By leaf code, then period, then side. The 13 slots let periods 1 to 12 be used as indexes
    // directly; slot 0 stays unused.
    QHash<QString, std::array<std::array<qint64, 2>, 13>> Posted, Unposted;
};

}  // namespace

TEST_F(TrialBalanceTest, EveryFigureEqualsARecomputationAndTheFirstLevelBalances)
{
    BuildRandomBook();
    // The ranges cover the whole year, the first period with nothing before it, a single later
    // period, and a span that starts and ends inside the year.
    for (const bool withUnposted : {false, true})
        for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 12}, {1, 1}, {4, 4}, {3, 9}}) {
            TTrialBalanceCondition condition;
            condition.FirstPeriod = first;
            condition.LastPeriod = last;
            condition.Depth = TTrialBalanceCondition::kAllDepths;
            condition.WithUnposted = withUnposted;
            SCOPED_TRACE(QStringLiteral("periods %1-%2 unposted %3").arg(first).arg(last)
                             .arg(withUnposted).toStdString());
            const std::vector<TTrialBalanceRow> rows = TrialBalance(Book.Db(), condition);
            // An account without figures must still have its row here, so the count is that of the
            // whole chart.
            ASSERT_EQ(int(rows.size()), ChartSize());
            TSixFigures firstLevel;
            QString previous;
            for (const TTrialBalanceRow& row : rows) {
                // Strictly rising IDs rule out both disorder and duplicates.
                EXPECT_LT(previous, row.SelfID);
                previous = row.SelfID;
                EXPECT_EQ(FiguresOf(row), Expected(row.SelfID, condition)) << row.CodeName.toStdString();
                // Checks the returned row against itself, without relying on the recomputation.
                EXPECT_EQ(row.DebitEnd - row.CreditEnd,
                          row.DebitBegin - row.CreditBegin + row.DebitNow - row.CreditNow)
                    << row.CodeName.toStdString();
                // A balance is netted to one side, so both columns of a pair may not be positive
                // together.
                EXPECT_FALSE(row.DebitBegin > 0 && row.CreditBegin > 0) << row.CodeName.toStdString();
                EXPECT_FALSE(row.DebitEnd > 0 && row.CreditEnd > 0) << row.CodeName.toStdString();
                if (!withUnposted) {  // the books agree: the closing nets to the kept balance
                    EXPECT_EQ(row.DebitEnd - row.CreditEnd, AccountFigureFen(Book.Db(), row.SelfID, 2, 0, last))
                        << row.CodeName.toStdString();
                }
                // Only roots, whose IDs have five characters, are added. Their figures already
                // contain their descendants, which would otherwise be counted again.
                if (row.SelfID.size() == 5) {
                    const TSixFigures figures = FiguresOf(row);
                    firstLevel.DebitBegin += figures.DebitBegin;
                    firstLevel.CreditBegin += figures.CreditBegin;
                    firstLevel.DebitNow += figures.DebitNow;
                    firstLevel.CreditNow += figures.CreditNow;
                    firstLevel.DebitEnd += figures.DebitEnd;
                    firstLevel.CreditEnd += figures.CreditEnd;
                }
            }
            // Without movement the equalities below would hold as zero against zero.
            EXPECT_GT(firstLevel.DebitNow, 0);
            // Double entry makes the signed balances of the roots add up to zero, so the debit
            // balances equal the credit balances even after each root is netted.
            EXPECT_EQ(firstLevel.DebitBegin, firstLevel.CreditBegin);
            EXPECT_EQ(firstLevel.DebitNow, firstLevel.CreditNow);
            EXPECT_EQ(firstLevel.DebitEnd, firstLevel.CreditEnd);
        }
}

// The depth limits the rows, never the figures; idle accounts drop out only when asked.
TEST_F(TrialBalanceTest, LevelsAndIdleAccountsChooseTheRows)
{
    BuildRandomBook();
    TTrialBalanceCondition condition;
    condition.FirstPeriod = 2;
    condition.LastPeriod = 5;
    condition.Depth = 1;
    const std::vector<TTrialBalanceRow> top = TrialBalance(Book.Db(), condition);
    ASSERT_FALSE(top.empty());
    for (const TTrialBalanceRow& row : top) {
        // Depth 1 returns class roots alone, so each ID is a single segment of five characters.
        EXPECT_EQ(row.SelfID.size(), 5);
        // The leaves lie below this depth, so equal figures show that hidden accounts are still
        // summed.
        EXPECT_EQ(FiguresOf(row), Expected(row.SelfID, condition)) << row.CodeName.toStdString();
    }
    condition.Depth = 2;
    condition.ShowIdle = false;
    const std::vector<TTrialBalanceRow> busy = TrialBalance(Book.Db(), condition);
    QStringList codes;
    for (const TTrialBalanceRow& row : busy) {
        EXPECT_LE(row.SelfID.size(), 10);
        // A row stays if at least one of its six figures is nonzero, so an account with a balance
        // but no movement is not idle.
        EXPECT_NE(FiguresOf(row), TSixFigures{}) << row.CodeName.toStdString();
        codes << row.CodeName;
    }
    for (const QString code : {"1012", "1122", "3001", "5602"})
        EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    // Its ID has three segments and Depth 2 cuts it off, although its parent 1012 remains.
    EXPECT_FALSE(codes.contains("101201"));
}

TEST(TrialBalanceCondition, RefusesWhatCannotBeAnswered)
{
    // The accepted cases touch the limits: one period as both ends, and depth 6. The refused ones
    // step just past them: a first period of 0, a last period of 13, depths 0 and 7, and a range
    // that runs backwards.
    const struct {
        int First, Last, Depth;
        bool Refused;
    } cases[] = {{1, 12, 2, false}, {5, 5, 6, false}, {6, 5, 2, true}, {0, 3, 2, true},
                 {1, 13, 2, true},  {1, 1, 0, true},  {1, 1, 7, true}};
    for (const auto& c : cases) {
        // Filled by position, so the condition must begin with first period, last period and
        // depth.
        TTrialBalanceCondition condition{c.First, c.Last, c.Depth};
        EXPECT_EQ(!TrialBalanceConditionError(condition).isEmpty(), c.Refused)
            << c.First << "-" << c.Last << " depth " << c.Depth;
    }
    EXPECT_EQ(TrialBalanceConditionError({6, 5, 2}), "开始会计区间不能比结束会计区间还大！");
}

// The client's road: fetch the parameters, run AAAABGN, read the rows by a data request.
TEST_F(TrialBalanceTest, TheProcedureAnswersOverTheTransport)
{
    // Written before the server starts. It is the only voucher added here, so the amounts below
    // can be given outright.
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(3, 2),
                    {{"560202", 12.34, 0, "办公费"}, {"101201", 0, 12.34, "办公费"}}, TBookState::Posted);
    Fixture.Start();
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // The code and the message travel as parameters too and are read from the returned set. The
    // message goes out as 256 blanks, which is why the refusals below trim it before testing for
    // text.
    const auto run = [&](const QString& operatorId, int first, int last) {
        return CallProcedure(server, "AAAABGN",
                             {{"@prm_OperateID", operatorId}, {"@prm_SPeriod", first},
                              {"@prm_EPeriod", last}, {"@prm_Class", 3}, {"@prm_Account", 0},
                              {"@prm_Visible", 0}, {"@prm_AppCode", 0},
                              {"@prm_ErrorMsg", QString(256, QLatin1Char(' '))}});
    };
    const TParams done = run(TServerFixture::kAdminId, 3, 3);
    EXPECT_EQ(done.ParamByName("@prm_AppCode")->Value().toInt(), 0);
    // The procedure returns only its parameters; its rows wait for this separate request, which
    // must follow the run.
    const TDataPacket rows =
        DecodeDataPacket(server.AS_DataRequest("DataSetProvider", QVariant()).toByteArray());
    QHash<QString, int> rowOf;
    for (int row = 0; row < int(rows.Rows.size()); ++row)
        rowOf.insert(Field(rows, row, "CodeName").toString(), row);
    EXPECT_EQ(rows.Rows.size(), 6);  // 1012, 101201, 5602, 560202 and their two class roots
    // Looking up a missing code with [] would insert row 0 and compare some other account's
    // figures.
    ASSERT_TRUE(rowOf.contains("560202"));
    EXPECT_DOUBLE_EQ(Field(rows, rowOf["560202"], "DEBITNOW").toDouble(), 12.34);
    // With no opening and one voucher, the closing equals the movement: 12.34 on the debit side of
    // 560202 and on the credit side of 101201.
    EXPECT_DOUBLE_EQ(Field(rows, rowOf["560202"], "DEBITEND").toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(Field(rows, rowOf["101201"], "LENDEND").toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(Field(rows, rowOf["101201"], "DEBITBEGIN").toDouble(), 0);

    // The first case runs the periods backwards for an operator who was just answered. The second
    // repeats the accepted periods for another operator, so there the refusal depends on who asks.
    for (const auto& [operatorId, first, last] :
         std::vector<std::tuple<QString, int, int>>{{TServerFixture::kAdminId, 4, 3},
                                                    {TVoucherBook::kOwnOnly, 3, 3}}) {
        const TParams refused = run(operatorId, first, last);
        EXPECT_LT(refused.ParamByName("@prm_AppCode")->Value().toInt(), 0);
        EXPECT_FALSE(refused.ParamByName("@prm_ErrorMsg")->Value().toString().trimmed().isEmpty());
    }
}
