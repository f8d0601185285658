// The automatic run of the bank reconciliation against a direct transcription of its rule: a
// table of the cases that decide a pairing, and seeded random grids with equal amounts, ties,
// blank settlement fields and two tolerances.
#include "cashier/core/BankAutoCheck.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The rule as the window states it: journal rows from the top, statement rows from the top, the
// first free match taken.
std::vector<int> DoubleLoop(const std::vector<TBankCheckRow>& journal, std::vector<TBankCheckRow> statement,
                            const TAutoCheckRules& rules, double tolerance)
{
    // One entry for each journal row: the index of its statement row, or -1 if it has none.
    // statement is passed by value because rows are marked as taken during the run, which must not
    // reach the caller's grid.
    std::vector<int> pairs(journal.size(), -1);
    for (size_t j = 0; j < journal.size(); ++j) {
        if (!journal[j].Free)
            continue;
        for (size_t s = 0; s < statement.size(); ++s) {
            const TBankCheckRow& a = journal[j];
            const TBankCheckRow& b = statement[s];
            if (!b.Free)
                continue;
            // The sides are compared crosswise: a journal debit of 500 needs a statement credit of
            // 500. A difference equal to the tolerance still matches. A settlement field counts
            // only if its rule is on, and then two blanks are equal.
            if (std::fabs(b.Debit - a.Credit) <= tolerance && std::fabs(b.Credit - a.Debit) <= tolerance
                && (!rules.SameDate || a.SettlementDate == b.SettlementDate)
                && (!rules.SameType || a.SettlementType == b.SettlementType)
                && (!rules.SameNumber || a.SettlementNo == b.SettlementNo)) {
                pairs[j] = int(s);
                // A taken row is closed to later journal rows. Without the break, this journal row
                // would go on to take further matches and keep the last instead of the first.
                statement[s].Free = false;
                break;
            }
        }
    }
    return pairs;
}

// Date and type are left blank, so the table's cases differ in amounts, number and the free mark.
TBankCheckRow Row(double debit, double credit, const char* no = "", bool free = true)
{
    TBankCheckRow row;
    row.Debit = debit;
    row.Credit = credit;
    row.SettlementNo = QString::fromUtf8(no);
    row.Free = free;
    return row;
}

TEST(BankAutoCheck, TheCasesThatDecideAPairing)
{
    struct Case {
        const char* Name;
        std::vector<TBankCheckRow> Journal, Statement;
        TAutoCheckRules Rules;
        std::vector<int> Pairs;
    };
    // Pairs lists a statement index for each journal row. In the last case the first journal row,
    // without a number, takes the only statement row because numbers are not compared; the second
    // finds nothing and gets -1, though its "B" would agree.
    const Case cases[] = {
        {"a debit meets a credit, never a debit", {Row(500, 0)}, {Row(500, 0), Row(0, 500)}, {}, {1}},
        {"the upper of two free matches, the lower left for later", {Row(80, 0), Row(80, 0)}, {Row(0, 80), Row(0, 80)}, {}, {0, 1}},
        {"marked lines take no part", {Row(80, 0, "", false), Row(80, 0)}, {Row(0, 80, "", false), Row(0, 80)}, {}, {-1, 1}},
        {"two blank numbers are the same number", {Row(80, 0)}, {Row(0, 80)}, {false, false, true}, {0}},
        {"a different number is no match", {Row(80, 0, "A1")}, {Row(0, 80, "A2"), Row(0, 80, "A1")}, {false, false, true}, {1}},
        {"no undoing: the first journal row keeps its pair", {Row(80, 0), Row(80, 0, "B")}, {Row(0, 80, "B")}, {}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MatchBankRows(c.Journal, c.Statement, c.Rules, 0.001), c.Pairs);
        // The transcription is held to the same table, so the random test below compares against a
        // rule that has itself been checked.
        EXPECT_EQ(DoubleLoop(c.Journal, c.Statement, c.Rules, 0.001), c.Pairs);
    }
}

TEST(BankAutoCheck, AgreesWithTheDoubleLoopOnRandomGrids)
{
    // The blank stands twice, so two numbers in five are blank on average and equal blanks are
    // frequent.
    const char* const numbers[] = {"", "", "1001", "1002", "1003"};
    const char* const dates[] = {"", "2026-01-05", "2026-01-06"};
    const char* const types[] = {"", "转账支票", "电汇"};
    // Amounts 0.01 apart differ under a tolerance of 0.001 but match under 1.0, where whole
    // amounts one apart match too.
    for (const double tolerance : {0.001, 1.0}) {
        for (quint32 seed = 1; seed <= 60; ++seed) {
            // A fixed seed yields the same grids on each run, so the seed in the trace is enough
            // to repeat a failure. Adding or moving a draw changes the grids that follow.
            QRandomGenerator random(seed);
            const auto randomRow = [&] {
                TBankCheckRow row;
                // Few distinct amounts, some a fen or a yuan apart, so that ties and near misses abound.
                const double amount = 100 + random.bounded(6) + (random.bounded(4) == 0 ? 0.01 * random.bounded(3) : 0);
                (random.bounded(2) == 0 ? row.Debit : row.Credit) = amount;
                row.SettlementNo = QString::fromUtf8(numbers[random.bounded(5)]);
                row.SettlementDate = QString::fromUtf8(dates[random.bounded(3)]);
                row.SettlementType = QString::fromUtf8(types[random.bounded(3)]);
                // About one row in eight is already marked and must be passed over.
                row.Free = random.bounded(8) != 0;
                return row;
            };
            // The sizes run from 0 to 39, so empty grids and grids of unequal length can occur.
            std::vector<TBankCheckRow> journal(random.bounded(40)), statement(random.bounded(40));
            for (auto& row : journal)
                row = randomRow();
            for (auto& row : statement)
                row = randomRow();
            const TAutoCheckRules rules{random.bounded(2) == 0, random.bounded(2) == 0, random.bounded(2) == 0};
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", tolerance " << tolerance);
            EXPECT_EQ(MatchBankRows(journal, statement, rules, tolerance), DoubleLoop(journal, statement, rules, tolerance));
        }
    }
}

}  // namespace
