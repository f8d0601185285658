/*
 * Turns voucher lines into journal rows in two passes. The first takes the lines voucher by
 * voucher, moves a running balance in fen and writes it as text into every entry row. The second
 * copies those entries and puts day, period and accumulated rows between them, and a year row at
 * the end. Both the second pass and the year totals read the amounts back from the entries' texts,
 * and both take index 0 for the opening row, so the entries must be built first and passed on
 * whole.
 */
#include "books/core/JournalRows.h"

#include "books/core/BookMoney.h"
#include "shell/core/Conversions.h"

namespace {

QString Money(qint64 fen)
{
    return RoundByKind(3, Amount(fen));
}

class TEntryWriter {
public:
    // Side is 1 for a debit account and -1 for any other, so Balance grows on the account's own
    // side. The writer keeps a reference to the input, which must outlive it.
    explicit TEntryWriter(const TJournalInput& input)
        : Input(input), Side(IsDebitDirection(input.Direction) ? 1 : -1), Balance(Fen(input.OpeningBalance))
    {
    }

    // Good for one call per writer, because the rows are moved out at the end.
    std::vector<TJournalRow> Build()
    {
        TJournalRow opening;
        opening.Kind = TJournalRowKind::Opening;
        opening.Summary = QStringLiteral("期初金额");
        WriteBalance(opening);
        Rows.push_back(opening);
        // A voucher is a run of adjacent lines with one BillID; if its lines were split by another
        // voucher's, it would be written as two. A run holds at least the line at first, so the
        // loop moves on every time.
        for (std::size_t first = 0; first < Input.Lines.size();) {
            std::size_t end = first;
            while (end < Input.Lines.size() && Input.Lines[end].BillID == Input.Lines[first].BillID)
                ++end;
            WriteVoucher(first, end);
            first = end;
        }
        return std::move(Rows);
    }

private:
    // A prefix test, so account 1002 also owns the lines of 100201.
    bool IsOwn(const TJournalLine& line) const { return line.AccountID.startsWith(Input.AccountID); }

    void WriteBalance(TJournalRow& row) const
    {
        row.Direction = BalanceDirectionText(Input.Direction, 0, 0, Amount(Balance));
        row.Balance = BalanceDirectionText(Input.Direction, 1, 0, Amount(Balance));
    }

    // On a credit account a debit of 30 and a credit of 100 give -1 * (30 - 100), so the balance
    // rises by 70.
    void Move(qint64 debit, qint64 credit) { Balance += Side * (debit - credit); }

    // The reference points into Rows and holds only until the next row is added.
    TJournalRow& NewEntry(const TJournalLine& voucher)
    {
        TJournalRow row;
        row.Month = voucher.Date.mid(5, 2);
        row.Day = voucher.Date.mid(8, 2);
        row.Number = VoucherTypeWord(voucher.CountType) + u'_' + voucher.Number;
        row.Red = voucher.Red;
        row.Period = voucher.Period;
        row.BillID = voucher.BillID;
        Rows.push_back(row);
        return Rows.back();
    }

    void WriteLineRow(const TJournalLine& line, qint64 debit, qint64 credit, const QString& opposite)
    {
        // The balance moves before the row is written, so the row shows the balance after it.
        Move(debit, credit);
        TJournalRow& row = NewEntry(line);
        row.Summary = line.Summary;
        row.Opposite = opposite;
        row.Debit = Money(debit);
        row.Credit = Money(credit);
        WriteBalance(row);
    }

    // One debit line or one credit line: a row per line of the other side (expanded) or per own
    // line; otherwise one row for the voucher's own lines.
    void WriteVoucher(std::size_t first, std::size_t end)
    {
        int debits = 0, credits = 0;
        for (std::size_t n = first; n < end; ++n) {
            const TJournalLine& line = Input.Lines[n];
            // A line with amounts on both sides counts for neither, and a negative amount counts
            // like a positive one.
            debits += line.Debit != 0 && line.Credit == 0;
            credits += line.Credit != 0 && line.Debit == 0;
        }
        if (debits == 1 || credits == 1) {
            for (std::size_t n = first; n < end; ++n) {
                const TJournalLine& line = Input.Lines[n];
                // The opposite line's sides are swapped to read from the own account: an own debit
                // of 100 against credits of 60 and 40 gives two rows with debits of 60 and 40. In
                // a balanced voucher these rows move the balance by the same net as the own lines
                // would.
                if (Input.ExpandOpposite && !IsOwn(line))
                    WriteLineRow(line, Fen(line.Credit), Fen(line.Debit), line.AccountName);
                else if (!Input.ExpandOpposite && IsOwn(line))
                    WriteLineRow(line, Fen(line.Debit), Fen(line.Credit), QString());
            }
            return;
        }
        qint64 debit = 0, credit = 0;
        QString summary, opposite;
        for (std::size_t n = first; n < end; ++n) {
            const TJournalLine& line = Input.Lines[n];
            if (IsOwn(line)) {
                debit += Fen(line.Debit);
                credit += Fen(line.Credit);
                // Each own line moves the balance, but it is written once, after the loop.
                Move(Fen(line.Debit), Fen(line.Credit));
                // The last own line's summary stands, while the date and number come from the
                // voucher's first line, own or not.
                summary = line.Summary;
            } else {
                opposite += QStringLiteral("  ") + line.AccountName;
            }
        }
        TJournalRow& row = NewEntry(Input.Lines[first]);
        row.Summary = summary;
        row.Opposite = opposite;
        row.Debit = Money(debit);
        row.Credit = Money(credit);
        WriteBalance(row);
    }

    const TJournalInput& Input;
    const int Side;
    qint64 Balance;
    std::vector<TJournalRow> Rows;
};

struct TJournalSums {
    qint64 Debit = 0, Credit = 0;

    // Reads the amounts back from the row's texts, so a total adds up to the figures shown above
    // it.
    void Add(const TJournalRow& row)
    {
        Debit += Fen(StrToFloatSafe(3, row.Debit));
        Credit += Fen(StrToFloatSafe(3, row.Credit));
    }
};

// Direction and balance are copied from the entry that closes the stretch; nothing is recalculated
// here. Only a day total names its day.
TJournalRow TotalRow(TJournalRowKind kind, const TJournalRow& entry, const QString& summary,
                     const TJournalSums& sums)
{
    TJournalRow row;
    row.Kind = kind;
    row.Month = entry.Month;
    row.Day = kind == TJournalRowKind::DayTotal ? entry.Day : QString();
    row.Summary = summary;
    row.Debit = Money(sums.Debit);
    row.Credit = Money(sums.Credit);
    row.Direction = entry.Direction;
    row.Balance = entry.Balance;
    row.Period = entry.Period;
    return row;
}

}  // namespace

QString VoucherTypeWord(int countType)
{
    static const char* const kWords[] = {"记", "收", "付", "转", "现收", "现付", "银收", "银付", "转账"};
    // The range check guards the array: 1 reads index 0, while 0 or 10 gives an empty text.
    return countType >= 1 && countType <= 9 ? QString::fromUtf8(kWords[countType - 1]) : QString();
}

std::vector<TJournalRow> JournalEntryRows(const TJournalInput& input)
{
    return TEntryWriter(input).Build();
}

bool JournalEndsTheYear(const std::vector<TJournalRow>& entries)
{
    // The opening row alone does not count as a journal that reaches the year's end.
    return entries.size() > 1 && entries.back().Period == 12;
}

std::pair<double, double> JournalYearTotals(const TJournalInput& input, const std::vector<TJournalRow>& entries)
{
    // Starts from the movements before the range and skips the opening row: 500.00 before, then
    // debits of 100.00 and 20.50, give 62050 fen, returned as 620.50.
    TJournalSums year{Fen(input.OpeningDebit), Fen(input.OpeningCredit)};
    for (std::size_t n = 1; n < entries.size(); ++n)
        year.Add(entries[n]);
    return {double(year.Debit) / 100.0, double(year.Credit) / 100.0};
}

std::vector<TJournalRow> JournalRows(const TJournalInput& input, const std::vector<TJournalRow>& entries,
                                     const std::optional<std::pair<double, double>>& yearTotals)
{
    std::vector<TJournalRow> rows;
    if (entries.empty())
        return rows;
    rows.push_back(entries.front());
    // The day and period sums restart after their total rows; the year sum runs through to the
    // last entry.
    TJournalSums day, period, year{Fen(input.OpeningDebit), Fen(input.OpeningCredit)};
    for (std::size_t n = 1; n < entries.size(); ++n) {
        const TJournalRow& entry = entries[n];
        rows.push_back(entry);
        // Only the copy loses its opposite accounts; the caller's entries stay as they are.
        if (!input.ExpandOpposite)
            rows.back().Opposite.clear();
        day.Add(entry);
        period.Add(entry);
        year.Add(entry);
        const bool last = n + 1 == entries.size();
        const TJournalRow* next = last ? nullptr : &entries[n + 1];
        // The period is compared too, so the 15th of one period followed by the 15th of the next
        // still closes the day. last must be tested first, since next is null then.
        if (last || next->Period != entry.Period || next->Day != entry.Day) {
            rows.push_back(TotalRow(TJournalRowKind::DayTotal, entry, QStringLiteral("本日合计"), day));
            day = TJournalSums();
        }
        // A period's end also meets the day test above, so the day total is already in place
        // before these rows.
        if (last || next->Period != entry.Period) {
            // A period before the current one is labelled as a closed month, the current or a
            // later one as running.
            const bool closed = input.CurrentPeriod > entry.Period;
            rows.push_back(TotalRow(TJournalRowKind::PeriodTotal, entry,
                                    closed ? QStringLiteral("本月合计") : QStringLiteral("当前合计"), period));
            rows.push_back(TotalRow(TJournalRowKind::Accumulated, entry,
                                    closed ? QStringLiteral("本月累计") : QStringLiteral("当前累计"), year));
            period = TJournalSums();
        }
    }
    // The year row carries neither direction nor balance.
    if (yearTotals && JournalEndsTheYear(entries)) {
        TJournalRow row;
        row.Kind = TJournalRowKind::YearTotal;
        row.Summary = QStringLiteral("本年合计");
        row.Debit = Money(Fen(yearTotals->first));
        row.Credit = Money(Fen(yearTotals->second));
        row.Period = 12;
        rows.push_back(row);
    }
    return rows;
}
