#pragma once
// The rows of the detail ledger from its opening figures and its entry rows: the opening row,
// one row per entry with the running balance on the account's own side, and after each period
// its total row and its accumulated row. Cells are keyed by the grid's column names ("月" and
// "日" stand for the first two columns); only the cells of the display format are filled.
// Amounts are summed in whole fen, so totals and balances are exact.

#include <QString>
#include <QHash>

#include <vector>

enum class TLedgerFormat { Amount, QuantityAmount, ForeignAmount };

struct TLedgerEntry {
    int Period = 0;
    QString Date;  // "YYYY-MM-DD"
    bool Red = false;
    QString Number;
    QString Summary;  // as the server sends it, behind its lead character
    QString AccountName;
    double Debit = 0, DebitQty = 0, DebitForeign = 0;
    double Credit = 0, CreditQty = 0, CreditForeign = 0;
    QString BillID;
};

// Balances on the account's side; the rest the year's movements before the first period.
struct TLedgerOpening {
    double Quantity = 0, Balance = 0, ForeignBalance = 0;
    double Debit = 0, DebitQty = 0, DebitForeign = 0;
    double Credit = 0, CreditQty = 0, CreditForeign = 0;
};

enum class TLedgerRowKind { Opening, Entry, PeriodTotal, Accumulated };

struct TLedgerRow {
    TLedgerRowKind Kind = TLedgerRowKind::Entry;
    QHash<QString, QString> Cells;
    bool Red = false;
    QString BillID;  // entry rows only
};

struct TDetailLedgerInput {
    TLedgerFormat Format = TLedgerFormat::Amount;
    QString Direction;    // the account's: "d" debit, anything else credit
    int CurrentPeriod = 0;
    TLedgerOpening Opening;
    std::vector<TLedgerEntry> Entries;  // by period
};

std::vector<TLedgerRow> BuildDetailLedgerRows(const TDetailLedgerInput& input);
