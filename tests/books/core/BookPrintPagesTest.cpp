/*
 * Checks the printed ledger in its two steps: BuildBookPrintRows turns a side, an opening balance
 * and the entries into text rows with totals, and ArrangeBookPages then places those rows on pages
 * of a fixed length. The second step may add carried-forward and brought-forward rows and "-"
 * fillers, and gives no result when a page is too short for them. Cells 3 and 4 of a row hold
 * debit and credit, 5 the side of the balance and 6 its amount; rows that are not entries have an
 * empty date in cell 0.
 */
#include "books/core/BookPrintPages.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>
#include <random>

namespace {

// Entries of one period per day, 1.00 debit and 0.50 credit each unless asked.
std::vector<TBookPrintEntry> Entries(int period, int count, double debit = 1, double credit = 0.5)
{
    std::vector<TBookPrintEntry> entries;
    // Days wrap after 28, so that any count gives dates that exist in every month; entry 29 falls
    // on day 01 again. Dates therefore do not rise throughout a long list.
    for (int n = 1; n <= count; ++n)
        entries.push_back({QStringLiteral("2026-%1-%2").arg(period, 2, 10, QLatin1Char('0')).arg((n - 1) % 28 + 1, 2, 10, QLatin1Char('0')),
                           QStringLiteral("记-%1-%2").arg(period).arg(n), QStringLiteral("摘要"), QStringLiteral("F"),
                           period, debit, credit});
    return entries;
}

QStringList Labels(const std::vector<TBookPrintRow>& rows)
{
    QStringList labels;
    // Entry rows are recognised by their date and all shrink to one word, which leaves the order
    // of openings, totals, carries and fillers to compare. Fillers come out as "-".
    for (const TBookPrintRow& row : rows)
        labels << (row[0].isEmpty() ? row[2] : QStringLiteral("行"));
    return labels;
}

qint64 Fen(const QString& text)
{
    // An empty cell reads as 0, which suits amounts of nothing. Rounding to whole fen lets the
    // sums below be compared exactly.
    return std::llround(text.toDouble() * 100);
}

}  // namespace

// Every total row shows the balance reached and its side, as the ledger on screen does; a later
// month opens with the balance it starts from; an amount of nothing stays empty.
TEST(BookPrintRows, PeriodsCloseWithTheirTotalsAndTheYearEndsTheBook)
{
    const std::vector<TBookPrintRow> none = BuildBookPrintRows("d", 100, {});
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[0], TBookPrintRow({"", "", "当前合计", "", "", "借", "100", ""}));
    EXPECT_EQ(none[1][2], "本年累计");

    // Period 3 is left out on purpose: no rows may appear for it, and period 4 opens with the
    // balance of period 2. Period 4 is the last one, so it closes with 当前合计 and 本年累计 instead of
    // the month labels.
    std::vector<TBookPrintEntry> entries = Entries(1, 2);
    for (const auto& more : {Entries(2, 1, 0, 3), Entries(4, 1)})
        entries.insert(entries.end(), more.begin(), more.end());
    // A credit account: credits raise its balance; 1.00 opening, -1 + 0.5 - 1 + 0.5 + 3 - 1 + 0.5.
    const std::vector<TBookPrintRow> rows = BuildBookPrintRows("l", 1, entries);
    EXPECT_EQ(Labels(rows), QStringList({"期初金额", "行", "行", "本月合计", "累    计", "上月结转", "行", "本月合计",
                                         "累    计", "上月结转", "行", "当前合计", "本年累计"}));
    EXPECT_EQ(rows[0][5], "贷");
    EXPECT_EQ(rows[2][5], "平");
    EXPECT_EQ(rows[2][6], "");
    EXPECT_EQ(rows[3], TBookPrintRow({"", "", "本月合计", "2", "1", "平", "", ""}));
    EXPECT_EQ(rows[5], TBookPrintRow({"", "", "上月结转", "", "", "平", "", ""}));
    EXPECT_EQ(rows[6][3], "");  // no debit
    EXPECT_EQ(rows[6][4], "3");
    EXPECT_EQ(rows[7], TBookPrintRow({"", "", "本月合计", "", "3", "贷", "3", ""}));
    EXPECT_EQ(rows[8], TBookPrintRow({"", "", "累    计", "2", "4", "贷", "3", ""}));
    EXPECT_EQ(rows[9], TBookPrintRow({"", "", "上月结转", "", "", "贷", "3", ""}));
    EXPECT_EQ(rows[10][6], "2.5");
    EXPECT_EQ(rows[11], TBookPrintRow({"", "", "当前合计", "1", "0.5", "贷", "2.5", ""}));
    EXPECT_EQ(rows[12], TBookPrintRow({"", "", "本年累计", "3", "4.5", "贷", "2.5", ""}));
}

TEST(BookPrintPages, APageEndsWithTheMonthsSumsCarriedToTheNextOne)
{
    // Each entry leaves 0.50 on the debit side, so the 78 entries of the first page carry 78
    // debit, 39 credit and a balance of 39.
    const std::vector<TBookPrintRow> rows = BuildBookPrintRows("d", 0, Entries(1, 100));
    const auto pages = ArrangeBookPages(rows, {80, true, true, true});
    ASSERT_TRUE(pages);
    const std::vector<TBookPrintRow>& placed = pages->Rows;
    // Position 80 carries the 78 ledger rows of positions 2 to 79, 81 brings them, 82 goes on.
    EXPECT_EQ(placed[79], TBookPrintRow({"", "", "见下页", "78", "39", "借", "39", ""}));
    EXPECT_EQ(placed[80][2], "承上页");
    EXPECT_EQ(placed[80][3], "78");
    EXPECT_EQ(placed[81][1], "记-1-79");
    EXPECT_EQ(pages->PageCount, 2);
}

TEST(BookPrintPages, AMonthTotalEndsItsPageOrMovesToTheNext)
{
    struct Case {
        const char* what;
        int entries;
        TBookPageSettings settings;
        int monthTotalAt;  // position of the first month total
        int fillers;
    };
    // The first month total meets position 2 + entries (after the opening row and the entries).
    const Case cases[] = {
        {"meeting 40: 38 fillers, on the third-last row", 38, {80, false, false, true}, 78, 38},
        {"meeting 77: no fillers", 75, {80, false, false, true}, 77, 0},
        {"no new page per month", 38, {80, false, false, false}, 40, 0},
        {"on the row before a page end: to the next page after its brought-forward row", 7, {10, true, true, false}, 12, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TBookPrintEntry> entries = Entries(1, c.entries);
        // The March entries make January a closed month. Without them January would be the last
        // period, its total would read 当前合计 and the search for 本月合计 would find nothing. March
        // itself adds no fillers to the count.
        const auto march = Entries(3, 5);
        entries.insert(entries.end(), march.begin(), march.end());
        const auto pages = ArrangeBookPages(BuildBookPrintRows("d", 0, entries), c.settings);
        ASSERT_TRUE(pages);
        const QStringList labels = Labels(pages->Rows);
        // Positions count from 1 and list indexes from 0. In the last case the total meets
        // position 9 of a 10-row page whose position 10 is the carry row, so its cumulative row
        // would no longer fit: 9 becomes a filler, 10 and 11 are the carry rows, and the total
        // lands on 12.
        EXPECT_EQ(labels.indexOf("本月合计") + 1, c.monthTotalAt);
        EXPECT_EQ(labels.count("-"), c.fillers);
        // The 1-based position of the total is the 0-based index of the row after it, so this
        // proves that the two total rows stay together on one page.
        EXPECT_EQ(labels.value(c.monthTotalAt), "累    计");
    }
}

// Whatever the settings: every prepared row is placed once and in order, and a carried-forward or
// brought-forward row holds the sums of its month's
// ledger rows placed so far, and the page count covers the last position.
TEST(BookPrintPages, NoRowIsLostAndEveryCarryHoldsTheMonthSoFar)
{
    // The fixed seed gives the same book on every run, so a failing combination can be repeated.
    std::mt19937 random(152);
    std::vector<TBookPrintEntry> entries;
    for (int period = 1; period <= 12; ++period)
        for (int n = 1 + int(random() % 40); n > 0; --n)
            entries.push_back({QStringLiteral("2026-%1-10").arg(period, 2, 10, QLatin1Char('0')),
                               QString::number(entries.size()), "x", "F", period,
                               double(random() % 100000) / 100, double(random() % 100000) / 100});
    const std::vector<TBookPrintRow> rows = BuildBookPrintRows("d", 0, entries);
    // 4 is the shortest page that still works with both carry rows on; the test on refused pages
    // below shows 3 failing. The eight flag values run through all combinations of the three
    // switches.
    for (int perPage : {4, 5, 7, 20, 41, 80})
        for (int flags = 0; flags < 8; ++flags) {
            const TBookPageSettings settings{perPage, bool(flags & 1), bool(flags & 2), bool(flags & 4)};
            SCOPED_TRACE(QStringLiteral("%1 rows, flags %2").arg(perPage).arg(flags).toStdString());
            const auto pages = ArrangeBookPages(rows, settings);
            ASSERT_TRUE(pages);
            // The index of the next prepared row that has yet to turn up; it moves only when a
            // placed row is neither a carry row nor a filler.
            size_t next = 0;
            qint64 monthDebit = 0, monthCredit = 0;
            QString month;
            for (size_t p = 0; p < pages->Rows.size(); ++p) {
                const TBookPrintRow& row = pages->Rows[p];
                // This row is itself a prepared one, so it also reaches the comparison below. The
                // sums must be cleared here and not at the first entry, since a page may end
                // between the two and its carry row must then show nothing.
                if (row[2] == "上月结转")
                    monthDebit = monthCredit = 0;  // a month that has only begun carries nothing
                if (row[2] == "见下页") {
                    EXPECT_EQ((p + 1) % perPage, 0u);
                    EXPECT_EQ(Fen(row[3]), monthDebit);
                    EXPECT_EQ(Fen(row[4]), monthCredit);
                } else if (row[2] == "承上页") {
                    EXPECT_EQ(p % perPage, 0u);
                    EXPECT_EQ(Fen(row[3]), monthDebit);
                    EXPECT_EQ(Fen(row[4]), monthCredit);
                } else if (row[2] != "-" && !row[2].isEmpty()) {
                    ASSERT_LT(next, rows.size());
                    TBookPrintRow expected = rows[next++];
                    // The last cell comes out of the paging empty whatever the prepared row held,
                    // so it is cleared before the whole rows are compared.
                    expected[7].clear();
                    EXPECT_EQ(row, expected);
                    if (!row[0].isEmpty()) {
                        // The month is cut from the date, as in "03" from "2026-03-10". Its sums
                        // last beyond its total rows, so a page that ends right after those still
                        // carries the full month.
                        if (row[0].mid(5, 2) != month)
                            monthDebit = monthCredit = 0;
                        month = row[0].mid(5, 2);
                        monthDebit += Fen(row[3]);
                        monthCredit += Fen(row[4]);
                    }
                }
            }
            EXPECT_EQ(next, rows.size());
            // Division rounded up: 81 positions at 80 rows a page give 160 / 80 = 2 pages.
            EXPECT_EQ(pages->PageCount, (int(pages->Rows.size()) + perPage - 1) / perPage);
        }
}

TEST(BookPrintPages, PagesTooShortForTheirCarryRowsAreRefused)
{
    // A page needs room for two rows besides its carry rows: 2 rows pass without carries but fail
    // with one, 3 fail with two, and 4 pass.
    const std::vector<TBookPrintRow> rows = BuildBookPrintRows("d", 0, Entries(1, 10));
    EXPECT_FALSE(ArrangeBookPages(rows, {1, false, false, false}));
    EXPECT_FALSE(ArrangeBookPages(rows, {2, true, false, false}));
    EXPECT_FALSE(ArrangeBookPages(rows, {2, false, true, false}));
    EXPECT_FALSE(ArrangeBookPages(rows, {3, true, true, false}));
    EXPECT_TRUE(ArrangeBookPages(rows, {2, false, false, true}));
    EXPECT_TRUE(ArrangeBookPages(rows, {4, true, true, true}));
    // At 40 rows a page, the last position 39 is one page and 41 two.
    EXPECT_EQ(ArrangeBookPages(BuildBookPrintRows("d", 0, Entries(1, 36)), {40, false, false, false})->PageCount, 1);
    // One opening row, 38 entries and two total rows make 41.
    EXPECT_EQ(ArrangeBookPages(BuildBookPrintRows("d", 0, Entries(1, 38)), {40, false, false, false})->PageCount, 2);
}
