#pragma once
// The rows of the cash and bank journals from the lines of the vouchers that touch the account:
// the entry rows (per opposite line, per own line or one per voucher, by how the voucher is
// made up and whether opposite accounts are expanded) with the running balance on the account's
// side, then the journal with its opening row, day totals, period totals, accumulated rows and
// the year row. Amounts are summed in whole fen.
#include <QString>

#include <optional>
#include <vector>

struct TJournalLine {
    qint64 BillID = 0;
    QString Date;  // "YYYY-MM-DD"
    QString AccountID;
    QString Number;  // the voucher number text
    QString Summary;
    QString AccountName;  // as the server names the line's account
    bool Red = false;
    int Period = 0;
    double Debit = 0, Credit = 0;
    int CountType = 0;
};

struct TJournalInput {
    QString AccountID;  // the journal's account; its sub-accounts' lines are its own too
    QString Direction;  // "d" debit, anything else credit
    bool ExpandOpposite = false;  // one row per opposite line where the voucher allows it
    int CurrentPeriod = 0;
    double OpeningBalance = 0;  // on the account's side
    double OpeningDebit = 0, OpeningCredit = 0;  // the year's movements before the range
    std::vector<TJournalLine> Lines;  // the lines of each voucher adjacent, vouchers in order
};

enum class TJournalRowKind { Opening, Entry, DayTotal, PeriodTotal, Accumulated, YearTotal };

struct TJournalRow {
    TJournalRowKind Kind = TJournalRowKind::Entry;
    QString Month, Day, Number, Summary, Opposite, Debit, Credit, Direction, Balance;
    bool Red = false;
    int Period = 0;
    qint64 BillID = 0;
};

// The word of a voucher type: 1 "记" … 9 "转账"; empty for any other.
QString VoucherTypeWord(int countType);

// The opening row, then one row per entry, each with the balance after it.
std::vector<TJournalRow> JournalEntryRows(const TJournalInput& input);

// The journal: the opening row, the entries with their day, period and accumulated rows, and
// the year row when there are year totals (the entries end in period 12).
std::vector<TJournalRow> JournalRows(const TJournalInput& input, const std::vector<TJournalRow>& entries,
                                     const std::optional<std::pair<double, double>>& yearTotals);

// Whether the journal ends in period 12, so that it shows the year's totals.
bool JournalEndsTheYear(const std::vector<TJournalRow>& entries);
// The year's debit and credit as the journal counts them: the movements before the range and the
// entries' amounts. With unposted vouchers taken in, no kept total of the server holds them.
std::pair<double, double> JournalYearTotals(const TJournalInput& input, const std::vector<TJournalRow>& entries);
