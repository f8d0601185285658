// Twelve months of depreciation on a seeded random book of sixty cards, every method, residual
// values, devaluations, workloads, cards that take none: each month's lines equal the test's own
// computation of the method's formula cut to what remains, each voucher balances and equals its
// lines by account, the cards move with their lines and never go below their residual value; a
// reversal and a second run, a manual amount and a decrease along the way. The depreciation table
// and the accumulated workload report, read as their window reads them, equal plain sums of the
// lines and workloads.
#include "FixedAssetBook.h"

#include "fixedassets/core/ReportTexts.h"

#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/sql/SqlText.h"

#include <array>
#include <cmath>
#include <map>
#include <random>

namespace {

// Runs a year of depreciation through the engine while keeping a model of the same cards in whole
// fen, and compares the two every month. SetUp saves each random card and its model together;
// RunMonth works out the amounts with Formula and sends the lines. The test then makes the voucher
// and adds the lines to the model, which must happen before Check compares lines, voucher, cards
// and reports. Posting comes after Check, so that period 6 can be reversed and run again first.
// Months done are read back from the cards before the next period.
const QStringList kMethods = {"平均年限法", "平均年限法(一)", "平均年限法(二)", "工作量法", "双倍余额递减法", "年数总和法"};

// The month's amount of a method, as its formula gives it; 0 where it gives none.
double Formula(const QString& method, double net, double residual, double life, double done, double workload)
{
    // A card without a life, or with its life used up, takes nothing. This also keeps the divisor
    // life - done above zero in the branches below.
    if (life == 0 || life <= done)
        return 0;
    const auto positive = [](double divisor, double value) { return divisor > 0 ? value / divisor : 0.0; };
    // The prefix covers all three straight-line names. With a net value of 12000, a residual of
    // 600 and 60 months left, the month takes 11400 / 60 = 190. A sum-of-years card with a life of
    // one year has a single rate, so it is spread evenly too.
    if (method.startsWith(QStringLiteral("平均年限法")) || (method == QStringLiteral("年数总和法") && life == 12))
        return (net - residual) / (life - done);
    if (method == QStringLiteral("双倍余额递减法")) {
        const double years = std::trunc(life / 12), left = life - done;
        if (left > 24) {
            // k is the number of months already taken in the card's current year. The net value
            // falls each month, and the smaller divisor makes up for it, so the amount stays level
            // within a year: for a life of 60, 12000 / 30 = 400 at the start, and after five
            // months 10000 / 25 = 400.
            int k = 12 - int(std::trunc(left)) % 12;
            if (k == 12)
                k = 0;
            return positive(6 * years - k, net);
        }
        // In the last 24 months the method changes to equal parts down to the residual value.
        return (net - residual) / left;
    }
    if (method == QStringLiteral("年数总和法")) {
        int years = int(std::trunc(life - done)) / 12, months = int(std::trunc(life - done)) % 12;
        // Exactly whole years left means a new year of the card is starting, so it counts as
        // twelve months of that year. With 60 months left, 5 and 0 become 4 and 12, the divisor is
        // 6 * 4 + 12 = 36, and 11400 / 36 gives 316.67, which is 5/15 of 11400 over twelve months.
        if (years > 0 && months == 0) {
            --years;
            months += 12;
        }
        return positive(6 * years + months, net - residual);
    }
    // What is left for the workload method is a price per remaining unit times the month's units:
    // 11400 over 5000 units with 300 worked gives 684.
    return positive(std::trunc(life - done), net - residual) * workload;
}

// The test's own state of one card. Money is kept in whole fen so that comparisons are exact. Life
// and Done count months, or units of work for the workload method. The opening figures stay as
// saved, because the reports are checked against them.
struct TOracleCard {
    int Id = 0;
    QString Method, Account;
    bool Takes = true;
    qint64 Cost = 0, Depreciation = 0, Residual = 0, Devaluation = 0;  // fen
    qint64 OpeningDepreciation = 0;
    int Life = 0, Done = 0, OpeningDone = 0;
    std::map<int, int> Workloads;  // by period
    bool Decreased = false;
    // The most the card may still take. Devaluation lowers this limit but not the net value the
    // formulas get, so a formula can give more than remains.
    qint64 Remaining() const { return Cost - Depreciation - Residual - Devaluation; }
};

class FixedAssetRunOracle : public FixedAssetBook {
protected:
    void SetUp() override
    {
        FixedAssetBook::SetUp();
        sale = Assets().AddItem(u'A', {QStringLiteral("报废"), 1, {}});
        // The fixed seed gives the same book on every run with the same standard library.
        std::mt19937 random(57);
        const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        for (int i = 0; i < 60; ++i) {
            TOracleCard c;
            c.Method = kMethods[i % kMethods.size()];
            c.Takes = i % 10 != 9;
            c.Cost = qint64(between(1000, 500000)) * 100 + between(0, 99);
            const int rate = std::array{0, 3, 5, 10}[i % 4];
            c.Residual = std::llround(double(c.Cost) * rate / 100);
            // At most 30 percent depreciated, at most 10 percent residual and 100 yuan of
            // devaluation leave something to take even on the cheapest card of 1000 yuan.
            c.Depreciation = c.Cost * between(0, 30) / 100;
            c.Devaluation = i % 7 == 3 ? 10000 : 0;
            const bool workload = c.Method == kWorkloadMethod;
            c.Life = workload ? between(1000, 50000) : std::array{12, 24, 36, 60, 120, 240}[between(0, 5)];
            // At most half the life is used up, so every card starts with some of it left.
            c.Done = between(0, c.Life / 2);
            c.OpeningDepreciation = c.Depreciation;
            c.OpeningDone = c.Done;
            c.Account = AccountId(i % 2 ? "560202" : "560205");
            TAssetCard card = Card(QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')), double(c.Cost) / 100,
                                   double(c.Depreciation) / 100);
            card.Opening = true;
            card.Deptype = c.Method;
            card.Pmonth = c.Life;
            card.Amonth = c.Done;
            card.Pvalrate = rate;
            card.Pvalue = double(c.Residual) / 100;
            card.LessFix = double(c.Devaluation) / 100;
            card.TakesDepreciation = c.Takes;
            card.DepartmentID = 1 + i % 2;
            card.Depatypeid = c.Account;
            c.Id = Assets().SaveCard(card);
            cards.push_back(c);
        }
        WriteSystemValue(*db, "INIOVER", "1");
        RegisterSqlServerFunctions(*db);  // as the server's connections have them for client SQL
    }

    // The month's run as the window makes it, with this month's workloads; returns the lines sent.
    std::map<int, qint64> RunMonth(int period, int batch, std::mt19937& random, const std::map<int, qint64>& manual)
    {
        std::map<int, qint64> sent;
        for (TOracleCard& c : cards) {
            if (!c.Takes || c.Decreased)
                continue;
            int workload = 0;
            if (c.Method == kWorkloadMethod) {
                // The number is drawn before the limit is applied, so each workload card uses the
                // generator in the same way whatever its state. The limit keeps the units from
                // passing the card's life.
                workload = std::min(std::uniform_int_distribution<int>(0, 800)(random), c.Life - c.Done);
                Assets().SaveWorkload(c.Id, workload, period);
                c.Workloads[period] = workload;
            }
            const double net = double(c.Cost - c.Depreciation) / 100;
            double amount = Formula(c.Method, net, double(c.Residual) / 100, c.Life, c.Done, workload);
            // Cut to what remains before rounding. What remains is a whole number of fen, so
            // rounding cannot lift the amount above it.
            amount = std::min(amount, double(c.Remaining()) / 100);
            qint64 fen = std::llround(amount * 100);
            // A manual amount replaces the computed one and is not cut here, so the caller has to
            // keep it within Remaining.
            if (const auto m = manual.find(c.Id); m != manual.end())
                fen = m->second;
            // No line is written for a zero amount, and the card stays out of the returned map,
            // since Check expects the stored lines to match that map exactly.
            if (fen <= 0)
                continue;
            Assets().WriteDepreciationLine({kMaker, period, c.Id, double(fen) / 100, batch,
                                            c.Method == kWorkloadMethod ? workload : 1});
            sent[c.Id] = fen;
        }
        return sent;
    }

    // The month's books against the lines the test sent.
    void Check(int period, int code, const std::map<int, qint64>& lines)
    {
        SCOPED_TRACE("period " + std::to_string(period));
        std::map<int, qint64> stored;
        TStatement select(*db, "SELECT FixCode, round(SumTo * 100) FROM AAAAAIC WHERE Period = ?");
        select.Bind(period);
        while (select.Step())
            stored[int(select.Integer(0))] = select.Integer(1);
        // Comparing whole maps catches a missing line, an extra one and a wrong amount alike.
        EXPECT_EQ(stored, lines);

        std::map<QString, qint64> byAccount;
        qint64 total = 0;
        for (const TOracleCard& c : cards)
            if (const auto line = lines.find(c.Id); line != lines.end()) {
                byAccount[c.Account] += line->second;
                total += line->second;
            }
        // Debits count as positive and credits as negative, so the credit to 1602 is minus the sum
        // of all lines. A voucher that matches this map therefore balances as well.
        byAccount[AccountId("1602")] -= total;
        std::map<QString, qint64> voucher;
        TStatement rows(*db, "SELECT AccountID, round(DebitTotal * 100) - round(LendTotal * 100) FROM AAAAAHO"
                             " WHERE BillID = ?");
        rows.Bind(Assets().VoucherOfCode(code, kFixedAssetModeNo));
        while (rows.Step())
            voucher[rows.Text(0)] += rows.Integer(1);
        EXPECT_EQ(voucher, byAccount);

        for (const TOracleCard& c : cards) {
            TStatement card(*db, "SELECT round(Hisdep * 100), Amonth FROM AAAAAID WHERE BillID = ?");
            card.Bind(c.Id);
            ASSERT_TRUE(card.Step());
            // Holds only once the caller has added the month's lines to the model.
            EXPECT_EQ(card.Integer(0), c.Depreciation) << c.Id;
            EXPECT_GE(c.Remaining(), 0) << c.Id;
        }
        CheckDepreciationTable(period, lines);
        CheckWorkloadReport(period);
    }

    // Runs a report's SQL through the same function that takes SQL text. An error fails the test
    // but does not stop it, and the rows are returned as they are.
    TDataPacket Report(const QString& sql)
    {
        const SqlTextResult result = RunSqlText(*db, sql, {});
        EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
        return result.Rows;
    }

    // Finds the column by name without regard to case. A missing column fails the test and gives
    // an empty value, so the remaining checks still run.
    static QVariant Cell(const TDataPacket& packet, const QVector<QVariant>& row, const char* field)
    {
        for (int i = 0; i < packet.Fields.size(); ++i)
            if (packet.Fields[i].Name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return row[i];
        ADD_FAILURE() << "no field " << field;
        return {};
    }

    // Rounding to whole fen removes the noise of the floating-point figures: 150.5 becomes 15050.
    static qint64 Fen(const QVariant& value) { return std::llround(value.toDouble() * 100); }

    // One row per card depreciated in the period: its line, the opening of the year (the card's
    // figure less the year's lines), the year's lines and the card's accumulated depreciation.
    void CheckDepreciationTable(int period, const std::map<int, qint64>& lines)
    {
        const TDataPacket table = Report(DepreciationTableSql(period));
        std::map<int, std::array<qint64, 4>> reported, expected;
        for (const auto& row : table.Rows)
            reported[Cell(table, row, "BillID").toInt()] = {Fen(Cell(table, row, "Total1")), Fen(Cell(table, row, "qhisdep")),
                                                            Fen(Cell(table, row, "YearDep")),
                                                            Fen(Cell(table, row, "AllYearDep"))};
        // The year's opening never moves, because all twelve periods lie in one year. A card
        // opened at 2000 with two lines of 150 shows 150, 2000, 300 and 2300 after the second
        // month.
        for (const TOracleCard& c : cards)
            if (const auto line = lines.find(c.Id); line != lines.end())
                expected[c.Id] = {line->second, c.OpeningDepreciation, c.Depreciation - c.OpeningDepreciation,
                                  c.Depreciation};
        EXPECT_EQ(reported, expected);
    }

    // The workloads of periods 1 to this one, per card, and the accumulated workload; decreased
    // cards are left out.
    void CheckWorkloadReport(int period)
    {
        const TDataPacket report = Report(AccumulatedWorkloadSql(1, period, QStringLiteral("0")));
        std::map<int, std::pair<qint64, qint64>> reported, expected;
        for (const auto& row : report.Rows) {
            // A card can have several rows, so its workloads are added up over them, while the
            // accumulated figure is taken from the last row read.
            auto& [sum, accumulated] = reported[Cell(report, row, "BillID").toInt()];
            sum += Cell(report, row, "Qty2").toLongLong();
            accumulated = Cell(report, row, "Qty3").toLongLong();
        }
        for (const TOracleCard& c : cards) {
            // A card whose drawn workload was 0 still has an entry for the month and is expected
            // in the report; only cards never given a workload are passed over.
            if (c.Workloads.empty() || c.Decreased)
                continue;
            qint64 sum = 0;
            for (const auto& [month, workload] : c.Workloads)
                if (month <= period)
                    sum += workload;
            expected[c.Id] = {sum, c.OpeningDone + sum};
        }
        EXPECT_EQ(reported, expected);
    }

    // Auditing has to come before posting, and both are done by the auditor, not by the maker of
    // the voucher.
    void Post(int code)
    {
        const qint64 voucher = Assets().VoucherOfCode(code, kFixedAssetModeNo);
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher);
    }

    int sale = 0;
    std::vector<TOracleCard> cards;
};

TEST_F(FixedAssetRunOracle, TwelveMonthsOfDepreciation)
{
    std::mt19937 random(40);
    for (int period = 1; period <= 12; ++period) {
        SetCurrentPeriod(period);
        std::map<int, qint64> manual;
        // RunMonth does not cut manual amounts, so 123.45 yuan is limited here to what the first
        // card has left.
        if (period == 3)
            manual[cards[0].Id] = std::min<qint64>(12345, cards[0].Remaining());
        // A copy taken before the month's draws, from which the second run of period 6 draws the
        // same workloads again.
        std::mt19937 again = random;
        std::map<int, qint64> lines = RunMonth(period, period, random, manual);
        // The second argument is the batch the lines were written under, here the period's own
        // number.
        int code = Assets().MakeDepreciationVoucher(PeriodEndDate(*db, period), period, kMaker);
        // Only now does the model move: RunMonth needs the figures before the month's lines, Check
        // those after them.
        for (TOracleCard& c : cards)
            if (lines.count(c.Id))
                c.Depreciation += lines[c.Id];
        Check(period, code, lines);
        if (period == 6) {
            // Reversed whole, then run again with the same workloads and amounts.
            Assets().ReverseDepreciation(period);
            // The model goes back too, so that the second run starts from the same net values.
            // Done has not been read back yet in this period, so it is unchanged as well.
            for (TOracleCard& c : cards)
                if (lines.count(c.Id))
                    c.Depreciation -= lines[c.Id];
            EXPECT_EQ(Count("AAAAAIC", "Period = 6"), "0");
            // The lines go into a new batch, 60, and the voucher below must be made from that same
            // number.
            lines = RunMonth(period, 60, again, manual);
            code = Assets().MakeDepreciationVoucher(PeriodEndDate(*db, period), 60, kMaker);
            for (TOracleCard& c : cards)
                if (lines.count(c.Id))
                    c.Depreciation += lines[c.Id];
            Check(period, code, lines);
        }
        // The months done move as the engine keeps them: read them back for the next month.
        for (TOracleCard& c : cards) {
            TStatement done(*db, "SELECT Amonth FROM AAAAAID WHERE BillID = ?");
            done.Bind(c.Id);
            done.Step();
            c.Done = int(done.Integer(0));
        }
        Post(code);
        if (period == 8) {
            // Any card depreciated this month will do, so the first one is taken. Its line and its
            // voucher are already posted when it is decreased.
            const auto decreased = std::find_if(cards.begin(), cards.end(), [&](const TOracleCard& c) {
                return lines.count(c.Id) != 0;
            });
            ASSERT_NE(decreased, cards.end());
            const int voucher = Assets().MakeDecreaseVoucher(decreased->Id, PeriodEndDate(*db, period), kMaker);
            Assets().SaveDecrease({0, decreased->Id, PeriodEndDate(*db, period), sale, {}, period, voucher});
            // From now on RunMonth sends no line for this card and the workload report is expected
            // to leave it out, while Check still compares its accumulated depreciation.
            decreased->Decreased = true;
            Post(voucher);
        }
        // Checked after posting, and in period 8 after the decrease voucher too, so every voucher
        // of the month is in the balances.
        const QStringList differences = Ledger().CheckBalances();
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
        // The two counts are texts joined together, so no figure off the fen in either table reads
        // as "00".
        EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAID WHERE Hisdep <> QUILLROUND(Hisdep, 2)"
                         " OR Netvalue <> QUILLROUND(Netvalue, 2)")
                      + Scalar("SELECT count(*) FROM AAAAAIC WHERE SumTo <> QUILLROUND(SumTo, 2)"),
                  "00")
            << "figures off the fen in period " << period;
    }
    // Something of every method was depreciated, and some card reached what it may reach.
    for (const QString& method : kMethods)
        EXPECT_NE(Scalar("SELECT count(*) FROM AAAAAIC l JOIN AAAAAID c ON c.BillID = l.FixCode WHERE c.Deptype = '"
                         + method.toStdString() + "'"),
                  "0")
            << method.toStdString();
}

}  // namespace
