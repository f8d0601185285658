// The year totals of the wage amounts against a plain recomputation from AAAAAIP after every kind
// of write: the engine's months and their overwrites, direct changes of an amount, a date, an
// employee or an item, an unrounded amount, a month removed, the year-end close and the next
// year's amounts, and the migration run again over a filled set.
#include "../ledger/LedgerBook.h"

#include "platform/calls/PayrollCalls.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/schema/WageYearTotals.h"

#include <QDate>
#include <cmath>

using namespace PayrollCalls;

namespace {

using TTotals = std::map<std::tuple<QString, qint64, qint64>, qint64>;

// After a write, the map read back from WageYearTotals must equal one added up here row by row
// from AAAAAIP. Both maps are keyed by year, employee and item and hold whole fen, and both leave
// out zeros, so a total that fell to 0 counts the same as one that was never there.
class WageYearTotalsTest : public LedgerBook {
protected:
    void SetUp() override
    {
        LedgerBook::SetUp();
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID) VALUES"
                 " ('00001', '00000', 'E1', '张三', 0, 1, 101), ('00002', '00000', 'E2', '李四', 0, 1, 102)");
        // SavePayItem answers the new item's id. The tests need it because they address this
        // item's amounts in SQL too.
        bonus = TPayroll(Ledger(kAdmin)).SavePayItem(
            {0, 1, "绩效奖金", "I", "Enabled", SystemAccount(*db, "ACCOUNT_SHOULD_WAGE_ID"), 0}, true);
        for (int period = 1; period <= 12; ++period)
            starts << QString::fromStdString(Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = " + std::to_string(period)));
    }

    // Goes through the engine, so saving a month a second time tests its overwrite; an amount not
    // named in the second call is left as it was.
    void SaveMonth(const QString& start, const std::vector<std::tuple<int, int, double>>& amounts)
    {
        TPayroll payroll(Ledger(kAdmin));
        for (const auto& [employee, item, yuan] : amounts)
            payroll.SaveWageAmount(employee, item, start, yuan);
        // Its employee and item are both kSavedMonth, and with an amount of 0 it drops out of both
        // sides of the comparison.
        payroll.SaveWageAmount(kSavedMonth, kSavedMonth, start, 0);
    }

    // Every amount of AAAAAIP in whole fen, added up per year of its date, employee and item.
    TTotals Recomputed() const
    {
        TTotals totals;
        TStatement select(*db, "SELECT Date, ETypeRec, SalaryID, SumTo FROM AAAAAIP");
        while (select.Step()) {
            const QString date = select.Text(0);
            const QString year = date.left(4);
            // A trailing blank must not push a date past its year's end, so the bounds test the
            // trimmed text. An empty date gives the bound "-01-01", sorts before it and is
            // skipped.
            const QString compared = date.trimmed();
            if (compared < year + "-01-01" || compared > year + "-12-31")
                continue;
            // Rounded before it is added, not after: two rows of 12.3456 give 1235 + 1235 = 2470
            // fen, while rounding their sum would give 2469.
            totals[{year, select.Integer(1), select.Integer(2)}] += std::llround(select.Real(3) * 100);
        }
        std::erase_if(totals, [](const auto& total) { return total.second == 0; });
        return totals;
    }

    TTotals Kept() const
    {
        TTotals totals;
        TStatement select(*db, "SELECT CalendarYear, ETypeRec, SalaryID, Fen FROM WageYearTotals WHERE Fen <> 0");
        while (select.Step())
            totals[{select.Text(0), select.Integer(1), select.Integer(2)}] = select.Integer(3);
        return totals;
    }

    void ExpectKeptAsRecomputed(const std::string& after)
    {
        const TTotals recomputed = Recomputed();
        // Two empty maps are equal, so without this a step that lost everything would pass.
        EXPECT_FALSE(recomputed.empty()) << after;
        EXPECT_EQ(Kept(), recomputed) << after;
    }

    int bonus = 0;
    QStringList starts;
};

TEST_F(WageYearTotalsTest, TheTotalsFollowEveryWriteOfAnAmount)
{
    SaveMonth(starts[0], {{101, kBaseWageItem, 5000}, {101, bonus, 300.1}, {102, kBaseWageItem, 4200.55}});
    SaveMonth(starts[1], {{101, kBaseWageItem, 5000}, {102, bonus, 0.07}});
    ExpectKeptAsRecomputed("the engine's months");
    // Item 101/bonus is replaced by a smaller amount and 102's base wage by 0, so a total has to
    // go down and another has to vanish.
    SaveMonth(starts[0], {{101, bonus, 299.99}, {102, kBaseWageItem, 0}});
    ExpectKeptAsRecomputed("a month saved again");
    // 299.99 yuan replaces 300.1. Had the overwrite been added on top, this would read 30010 +
    // 29999 = 60009.
    EXPECT_EQ(Scalar("SELECT Fen FROM WageYearTotals WHERE CalendarYear = '2026' AND ETypeRec = 101 AND SalaryID = "
                     + std::to_string(bonus)),
              "29999");

    const std::string january = "'" + starts[0].toStdString() + "'", february = "'" + starts[1].toStdString() + "'";
    // These run in order on one book without a reset, so a later statement works on what the
    // earlier ones left. For instance, 102's bonus of 0.07 moves 7 fen from 2026 to 2025, and
    // 101's bonus, once its date is empty, belongs to no year.
    const std::vector<std::pair<std::string, std::string>> writes = {
        {"an amount changed", "UPDATE AAAAAIP SET SumTo = 4321.09 WHERE ETypeRec = 102 AND Date = " + january},
        {"an unrounded amount", "UPDATE AAAAAIP SET SumTo = 1.005 WHERE ETypeRec = 101 AND SalaryID = -1 AND Date = " + february},
        {"an unrounded amount inserted", "INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) VALUES (102, -1, 12.3456, "
                                             + february + ")"},
        {"an amount of no value", "INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) VALUES (101, 0, NULL, " + january + ")"},
        {"a date moved into another year", "UPDATE AAAAAIP SET Date = '2025-12-01' WHERE ETypeRec = 102 AND SalaryID = "
                                               + std::to_string(bonus)},
        {"a date with a trailing blank", "UPDATE AAAAAIP SET Date = Date || ' ' WHERE ETypeRec = 101 AND SalaryID = -1"
                                             " AND Date = " + january},
        {"a date of no year", "UPDATE AAAAAIP SET Date = '' WHERE ETypeRec = 101 AND SalaryID = " + std::to_string(bonus)},
        {"an amount moved to another employee and item", "UPDATE AAAAAIP SET ETypeRec = 101, SalaryID = 0 WHERE"
                                                             " ETypeRec = 102 AND SalaryID = -1 AND Date = " + january},
        {"a month removed", "DELETE FROM AAAAAIP WHERE Date = " + february},
    };
    // The engine takes no part here: the statements go straight to the table, and the totals must
    // still follow.
    for (const auto& [what, sql] : writes) {
        db->Exec(sql);
        ExpectKeptAsRecomputed(what);
    }
    // A migration that added to the totals it finds, instead of starting afresh, would double them
    // here.
    db->Exec(WageYearTotalsMigration());
    ExpectKeptAsRecomputed("the totals made again");
}

TEST_F(WageYearTotalsTest, TheYearEndCloseKeepsTheClosedYearsTotalsAndTheNextYearAddsItsOwn)
{
    SaveMonth(starts[0], {{101, kBaseWageItem, 5000}, {102, bonus, 250.5}});
    SaveMonth(starts[11], {{101, kBaseWageItem, 5100}});
    // Two totals: 5000 + 5100 yuan of base wage for 101, and 250.5 yuan of bonus for 102.
    const TTotals closedYear = Kept();
    WriteSystemValue(*db, "INIOVER", "1");
    // The year is closed from its last period, and that month is closed before the year.
    SetCurrentPeriod(12);
    Ledger(kAdmin).CloseMonth();
    Ledger(kAdmin).CloseYear([] {});
    // Compared with the copy taken before the close, so a change the close made to both tables
    // alike would still show.
    EXPECT_EQ(Kept(), closedYear);

    // Read again because starts still holds the dates of the closed year.
    const QString nextJanuary = QString::fromStdString(Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1"));
    ASSERT_EQ(nextJanuary.left(4), "2027");
    SaveMonth(nextJanuary, {{101, kBaseWageItem, 5200}, {102, bonus, 1}});
    ExpectKeptAsRecomputed("the next year's first month");
    // The new year's amounts have the same employees and items as the old ones, so only the year
    // in the key keeps the two apart.
    EXPECT_EQ(Scalar("SELECT count(*) FROM WageYearTotals WHERE CalendarYear = '2026' AND Fen <> 0"),
              std::to_string(closedYear.size()));
}

}  // namespace
