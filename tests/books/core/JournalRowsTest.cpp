/*
 * Checks an account's journal, which is made in two steps: JournalEntryRows turns the voucher
 * lines into entry rows, and JournalRows puts the opening before them and adds day, period and
 * accumulated totals. The entry rows must come from the same input that is passed to the second
 * step. The year's figures are handed in by the caller, and JournalYearTotals can work them out
 * from the same two inputs.
 */
#include "books/core/JournalRows.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A journal of the cash account "00001" (lines of "0000100001" are its own too).
struct TJournalBook {
    TJournalInput Input;
    qint64 NextBill = 1;

    TJournalBook(bool expand, int currentPeriod, double opening = 0, const char* direction = "d")
    {
        Input.AccountID = "00001";
        Input.Direction = direction;
        Input.ExpandOpposite = expand;
        Input.CurrentPeriod = currentPeriod;
        Input.OpeningBalance = opening;
    }

    // Lines as account, debit, credit; the voucher's summary is its first line's.
    void Voucher(int period, const char* date, std::initializer_list<std::tuple<const char*, double, double>> lines,
                 int countType = 1, bool red = false)
    {
        // All lines of one call share this number, which is what binds them into a voucher. It
        // also makes the voucher number and summary, so the third voucher reads 0003 and 摘要3.
        const qint64 bill = NextBill++;
        for (const auto& [account, debit, credit] : lines) {
            TJournalLine line;
            line.BillID = bill;
            line.Date = date;
            line.AccountID = account;
            line.Number = QStringLiteral("%1").arg(bill, 4, 10, QLatin1Char('0'));
            line.Summary = QStringLiteral("摘要%1").arg(bill);
            // The name is the last four characters of the account, so 22201 appears as 2201 in the
            // opposite column and each expected row can be traced to its line.
            line.AccountName = QString::fromLatin1(account).right(4);
            line.Red = red;
            line.Period = period;
            line.Debit = debit;
            line.Credit = credit;
            line.CountType = countType;
            Input.Lines.push_back(line);
        }
    }

    // 日/凭证号数/摘要/对方科目/借方/贷方/方;向/余额 of every journal row.
    QStringList Outline(std::optional<std::pair<double, double>> year = std::nullopt) const
    {
        QStringList lines;
        for (const TJournalRow& row : JournalRows(Input, JournalEntryRows(Input), year))
            lines << QStringList{row.Day, row.Number, row.Summary, row.Opposite, row.Debit,
                                 row.Credit, row.Direction, row.Balance}.join("/");
        return lines;
    }
};

// One line per row, so that a failure shows the rows that differ.
std::string Lines(const QStringList& rows)
{
    return rows.join(u'\n').toStdString();
}

}  // namespace

// How a voucher becomes rows: per opposite line, per own line, or one row for the voucher.
TEST(JournalRows, AVoucherGivesRowsByItsMakeUpAndTheExpansion)
{
    TJournalBook expanded(true, 5), folded(false, 5);
    for (TJournalBook* book : {&expanded, &folded}) {
        // One own line of 100 faces two opposite lines, so the expanded journal splits it into 80
        // and 20, while the folded one keeps a single row of 100 with no opposite account.
        book->Voucher(3, "2026-03-02", {{"00001", 100, 0}, {"50001", 0, 80}, {"22201", 0, 20}});
        // Two own lines face two opposite lines, and neither 30 nor 20 equals 40 or 10. Even the
        // expanded journal therefore shows one row of 30 + 20 = 50 that names both opposite
        // accounts.
        book->Voucher(3, "2026-03-02", {{"00001", 30, 0}, {"0000100001", 20, 0}, {"56001", 0, 40},
                                        {"56002", 0, 10}});
    }
    EXPECT_EQ(Lines(expanded.Outline()), Lines({
        "//期初金额////平/",
        "02/记_0001/摘要1/0001/80/0/借/80",
        "02/记_0001/摘要1/2201/20/0/借/100",
        "02/记_0002/摘要2/  6001  6002/50/0/借/150",
        "02//本日合计//150/0/借/150",
        "//本月合计//150/0/借/150",
        "//本月累计//150/0/借/150",
    }));
    EXPECT_EQ(Lines(folded.Outline()), Lines({
        "//期初金额////平/",
        "02/记_0001/摘要1//100/0/借/100",
        "02/记_0002/摘要2//50/0/借/150",
        "02//本日合计//150/0/借/150",
        "//本月合计//150/0/借/150",
        "//本月累计//150/0/借/150",
    }));
}

// Day totals by day, period rows by period, labels by the current period, and the year row.
TEST(JournalRows, TotalsFollowDaysPeriodsAndTheYear)
{
    TJournalBook book(false, 12, 10, "d");
    book.Input.OpeningDebit = 500;
    book.Input.OpeningCredit = 200;
    // The count type chooses the word before the number: 0 gives none, 1 gives 记 and 2 gives 收.
    book.Voucher(11, "2026-11-03", {{"00001", 0, 4}, {"66001", 4, 0}}, 0);
    book.Voucher(11, "2026-11-03", {{"00001", 0, 6}, {"66001", 6, 0}}, 2, true);
    book.Voucher(11, "2026-11-20", {{"00001", 0, 5}, {"66001", 5, 0}});
    book.Voucher(12, "2026-12-20", {{"00001", 1.01, 0}, {"60001", 0, 1.01}});
    // The balance runs 10, 6, 0, -5, -3.99 and changes to 贷 below zero. The accumulated rows start
    // from the opening sums, 200 + 15 = 215 credit and 500 + 1.01 = 501.01 debit. The year row
    // repeats the pair passed in, which differs on purpose from what the lines add up to.
    EXPECT_EQ(Lines(book.Outline({{1000, 900}})), Lines({
        "//期初金额////借/10",
        "03/_0001/摘要1//0/4/借/6",
        "03/收_0002/摘要2//0/6/平/",
        "03//本日合计//0/10/平/",
        "20/记_0003/摘要3//0/5/贷/5",
        "20//本日合计//0/5/贷/5",
        "//本月合计//0/15/贷/5",
        "//本月累计//500/215/贷/5",
        "20/记_0004/摘要4//1.01/0/贷/3.99",
        "20//本日合计//1.01/0/贷/3.99",
        "//当前合计//1.01/0/贷/3.99",
        "//当前累计//501.01/215/贷/3.99",
        "//本年合计//1000/900//",
    }));
    const auto rows = JournalRows(book.Input, JournalEntryRows(book.Input), std::nullopt);
    EXPECT_EQ(JournalYearTotals(book.Input, JournalEntryRows(book.Input)), std::make_pair(501.01, 215.0))
        << "the year as the journal counts it, for a journal with unposted vouchers";
    // Row 0 is the opening, so row 2 is the second voucher, the one entered as red.
    EXPECT_TRUE(rows[2].Red);
    EXPECT_EQ(rows.back().Kind, TJournalRowKind::Accumulated) << "no year totals given, no year row";
}

TEST(JournalRows, AnAccountWithoutLinesShowsItsOpeningAlone)
{
    TJournalBook book(false, 3, -25, "d");
    // Year totals are passed but must not appear: without lines there are no total rows at all.
    // The negative opening of a debit account shows as 25 on the credit side.
    EXPECT_EQ(Lines(book.Outline({{1, 1}})), "//期初金额////贷/25");
}
