#pragma once
// The rows of a multi-column book: the book account's postings voucher by voucher, one amount
// column per column account beside the row's debit, credit, direction and balance. An opening row,
// the voucher rows, and after each month its total row and its accumulated row; one blank row
// closes the book. A row's debit and credit are the sums of its column accounts' debits and
// credits; a column shows debit − credit in a debit book and credit − debit in a credit book.
// Amounts are summed in whole fen, so totals and balances are exact. Cells are texts by logical
// column: 0 month, 1 day, 2 number or label, 3 summary, 4 debit, 5 credit, 6 direction,
// 7 balance, 8 + k the k-th column account.

#include <QString>
#include <QStringList>

#include <vector>

inline constexpr int kMultiColumnFixedColumns = 8;

struct TMultiColumnAccount {
    QString AccountID, CodeName, Name;
    QString Direction;     // "d" debit, anything else credit
    double Opening = 0;    // balance before the first period, on the column account's own side
    double AccumulatedDebit = 0, AccumulatedCredit = 0;  // the year's movement before the first period
};

// One voucher of the book: its debit and credit on each column account, in column order.
struct TMultiColumnVoucher {
    QString Date;  // "YYYY-MM-DD"
    QString Number;
    QString BillID;
    QString Comment;
    std::vector<double> Debit, Credit;
};

enum class TMultiColumnRowKind { Opening, Voucher, MonthTotal, Accumulated, Blank };

struct TMultiColumnRow {
    TMultiColumnRowKind Kind = TMultiColumnRowKind::Voucher;
    QStringList Cells;  // kMultiColumnFixedColumns + one per column account
    QString BillID;     // voucher rows only
};

struct TMultiColumnBookInput {
    QString Direction;    // the book account's
    double Opening = 0;   // the book account's balance before the first period, on its side
    int CurrentPeriod = 0;
    // The accumulated rows count from the year's movement before the first period (the book
    // account's and each column's net on the book's side) and, where asked, each column's opening.
    double AccumulatedDebit = 0, AccumulatedCredit = 0;
    bool OpeningInAccumulated = true;
    std::vector<TMultiColumnAccount> Columns;
    std::vector<TMultiColumnVoucher> Vouchers;  // by date
};

// No voucher, no row: an empty range shows an empty book.
std::vector<TMultiColumnRow> BuildMultiColumnBookRows(const TMultiColumnBookInput& input);

// The header of a column account's column: the book side, then "方|" and the name, or "方;" when
// the book has that one column alone.
QString MultiColumnHeader(const QString& bookDirection, const QString& name, int columnCount);
