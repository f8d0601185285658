/*
 * Turns an account's entries into rows of text and then places those rows on pages of fixed
 * length. BuildBookPrintRows runs first and sums in whole fen; ArrangeBookPages takes the finished
 * rows and adds fillers and carry rows. The second step has no figures besides the texts: it knows
 * a row by the label in column 2 and, through SumMonthToDate, reads dates and amounts back from
 * columns 0, 3 and 4. Labels, column positions and the date format therefore bind both steps.
 */
#include "books/core/BookPrintPages.h"

#include "shell/core/Conversions.h"

#include <cmath>

namespace {

const QString kOpening = QStringLiteral("期初金额");
const QString kMonthTotal = QStringLiteral("本月合计");
const QString kCumulative = QStringLiteral("累    计");
const QString kCurrentTotal = QStringLiteral("当前合计");
const QString kYearTotal = QStringLiteral("本年累计");
const QString kMonthOpening = QStringLiteral("上月结转");
const QString kCarriedForward = QStringLiteral("见下页");
const QString kBroughtForward = QStringLiteral("承上页");

// Rounds to the nearest fen: 0.29 * 100 is 28.999999999999996 as a double, and cutting it off
// would give 28.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

TBookPrintRow EmptyRow()
{
    return TBookPrintRow(kBookPrintColumns);
}

// An amount cell: empty for nothing, as the books show it on screen.
QString AmountText(qint64 fen)
{
    return fen == 0 ? QString() : RoundByKind(3, double(fen) / 100);
}

// Columns 5 and 6 of a carry row: the side of the net movement and its amount.
void SetNetMovement(TBookPrintRow& row, qint64 debit, qint64 credit)
{
    if (debit > credit) {
        row[5] = QStringLiteral("借");
        row[6] = RoundByKind(3, double(debit - credit) / 100);
    } else if (debit < credit) {
        row[5] = QStringLiteral("贷");
        row[6] = RoundByKind(3, double(credit - debit) / 100);
    } else {
        row[5] = QStringLiteral("平");
        row[6] = QStringLiteral("0");
    }
}

void SetBalance(TBookPrintRow& row, const QString& direction, qint64 balance)
{
    row[5] = BalanceDirectionText(direction, 0, 0, double(balance) / 100);
    row[6] = BalanceDirectionText(direction, 1, 0, double(balance) / 100);
}

// A total row shows its sums and, like the ledger on screen, the balance reached and its side.
TBookPrintRow TotalRow(const QString& label, qint64 debit, qint64 credit, const QString& direction,
                       qint64 balance)
{
    TBookPrintRow row = EmptyRow();
    row[2] = label;
    row[3] = AmountText(debit);
    row[4] = AmountText(credit);
    SetBalance(row, direction, balance);
    return row;
}

// The first row of a later month: the balance it starts from.
TBookPrintRow MonthOpeningRow(const QString& direction, qint64 balance)
{
    TBookPrintRow row = EmptyRow();
    row[2] = kMonthOpening;
    SetBalance(row, direction, balance);
    return row;
}

// The sums are written as plain numbers, so zero reads "0" here, not an empty cell as from
// AmountText, and 1234.50 reads "1234.5".
TBookPrintRow CarryRow(const QString& label, const std::pair<double, double>& sums)
{
    TBookPrintRow row = EmptyRow();
    row[2] = label;
    row[3] = QString::number(sums.first, 'g', 15);
    row[4] = QString::number(sums.second, 'g', 15);
    SetNetMovement(row, Fen(sums.first), Fen(sums.second));
    return row;
}

TBookPrintRow FillerRow()
{
    TBookPrintRow row = EmptyRow();
    row[1] = row[2] = QStringLiteral("-");
    return row;
}

}  // namespace

std::vector<TBookPrintRow> BuildBookPrintRows(const QString& direction, double opening,
                                              const std::vector<TBookPrintEntry>& entries)
{
    std::vector<TBookPrintRow> rows;
    const bool debitSide = IsDebitDirection(direction);
    qint64 balance = Fen(opening), monthDebit = 0, monthCredit = 0, yearDebit = 0, yearCredit = 0;
    int period = 0;
    for (size_t n = 0; n < entries.size(); ++n) {
        const TBookPrintEntry& entry = entries[n];
        const qint64 debit = Fen(entry.Debit), credit = Fen(entry.Credit);
        // The opening row comes with the first entry, so an account without entries gets just the
        // two closing totals.
        if (n == 0) {
            period = entry.Period;
            TBookPrintRow row = EmptyRow();
            row[2] = kOpening;
            SetBalance(row, direction, balance);
            rows.push_back(row);
        }
        // The totals go in before the new entry touches the balance, so they show where the old
        // month ended. The year's sums run on while the month's restart. Entries must arrive
        // grouped by period, since a change of period is what closes a month.
        if (entry.Period != period) {
            rows.push_back(TotalRow(kMonthTotal, monthDebit, monthCredit, direction, balance));
            rows.push_back(TotalRow(kCumulative, yearDebit, yearCredit, direction, balance));
            rows.push_back(MonthOpeningRow(direction, balance));
            monthDebit = monthCredit = 0;
            period = entry.Period;
        }
        monthDebit += debit;
        monthCredit += credit;
        yearDebit += debit;
        yearCredit += credit;
        TBookPrintRow row = EmptyRow();
        row[0] = entry.Date;
        row[1] = entry.Number;
        row[2] = entry.Comment;
        row[3] = AmountText(debit);
        row[4] = AmountText(credit);
        row[7] = entry.Abolish;
        // From 100.00, a credit of 30.00 leaves 70.00 on the debit side and makes 130.00 on the
        // credit side.
        balance += debitSide ? debit - credit : credit - debit;
        SetBalance(row, direction, balance);
        rows.push_back(row);
    }
    rows.push_back(TotalRow(kCurrentTotal, monthDebit, monthCredit, direction, balance));
    rows.push_back(TotalRow(kYearTotal, yearDebit, yearCredit, direction, balance));
    return rows;
}

// Undated rows, such as openings and totals, are passed over, so their figures are not counted on
// top of the entries. The month is cut from the date by position ("2024-03-15" gives "03"). A
// start of 0 yields zero sums, and a start beyond the end is cut to the last row.
std::pair<double, double> SumMonthToDate(const std::vector<TBookPrintRow>& rows, int startRow)
{
    qint64 debit = 0, credit = 0;
    QString month;
    for (int row = std::min(startRow, int(rows.size())); row >= 1; --row) {
        const QString date = rows[row - 1].value(0).trimmed();
        if (date.isEmpty())
            continue;
        if (month.isEmpty())
            month = date.mid(5, 2);
        else if (date.mid(5, 2) != month)
            break;
        debit += Fen(StrToFloatSafe(3, rows[row - 1].value(3)));
        credit += Fen(StrToFloatSafe(3, rows[row - 1].value(4)));
    }
    return {double(debit) / 100, double(credit) / 100};
}

// A month total moved to the next page needs its page to keep two rows besides the carry rows.
int MinimumRowsPerPage(const TBookPageSettings& settings)
{
    return 2 + (settings.NextTotal ? 1 : 0) + (settings.BeforeTotal ? 1 : 0);
}

std::optional<TBookPages> ArrangeBookPages(const std::vector<TBookPrintRow>& rows, const TBookPageSettings& settings)
{
    const int perPage = settings.RowsPerPage;
    if (perPage < MinimumRowsPerPage(settings))
        return std::nullopt;
    std::vector<TBookPrintRow> placed;
    const auto at = [&placed](int position) -> TBookPrintRow& {
        if (int(placed.size()) < position)
            placed.resize(position, EmptyRow());
        return placed[position - 1];
    };
    const auto label = [&placed](int position) {
        return position >= 1 && position <= int(placed.size()) ? placed[position - 1][2] : QString();
    };
    const int count = int(rows.size());
    // i counts the source rows taken, p the positions filled; fillers, carry rows and rows put
    // back drive them apart.
    int i = 0, p = 0;
    while (i < count) {
        ++i;
        ++p;
        // The last position of a page never takes a ledger row: it holds the carry row or stays
        // empty.
        if (p % perPage != 0) {
            const int left = perPage - p % perPage;
            // With 10 rows a page and the total due at position 4, left is 6 and four fillers move
            // it to 8, its cumulative row to 9, and position 10 closes the page.
            if (settings.MonthNewPage && rows[i - 1][2] == kMonthTotal && left > 3)
                for (int filler = left - 2; filler > 0; --filler)
                    at(p++) = FillerRow();
            at(p) = rows[i - 1];
            at(p)[7].clear();  // the red mark stays with the prepared rows
            continue;
        }
        const QString before = label(p - 1);
        // A month that has only begun has nothing to carry yet.
        const int start = before == kMonthOpening ? 0
                          : before == kCumulative ? i - 2
                          : before == kCarriedForward ? i - 3
                                                      : i - 1;
        // Row i is the one displaced by the page's end, so the start lies above it. The sums are
        // taken before i moves back, and both carry rows show the same figures.
        const std::pair<double, double> sums = SumMonthToDate(rows, start);
        if (settings.NextTotal) {
            // A month total just placed above the page's last position would be cut off from its
            // cumulative row. A filler takes its place and i goes back two: with the total as row
            // 9 and the cumulative row as 10, i becomes 8 and the next page reads row 9 again.
            if (before == kMonthTotal) {
                at(p - 1) = FillerRow();
                i -= 2;
            } else {
                i -= 1;
            }
            at(p) = CarryRow(kCarriedForward, sums);
        } else {
            i -= 1;
            at(p) = EmptyRow();
        }
        if (settings.BeforeTotal)
            at(++p) = CarryRow(kBroughtForward, sums);
    }
    TBookPages pages;
    pages.Rows = std::move(placed);
    // Rounded up: 23 positions at 10 a page make 3 pages, and no rows make 0.
    pages.PageCount = (p + perPage - 1) / perPage;
    return pages;
}
