#pragma once
// The rows of the detail ledger from its opening figures and its entry rows: the opening row,
// one row per entry with the running balance on the account's own side, and after each period
// its total row and its accumulated row. Cells are named by the grid's column names ("月" and
// "日" stand for the first two columns); only the cells of the display format are filled.
// Amounts are summed in whole fen, so totals and balances are exact.

#include <QString>
#include <QHash>

#include <optional>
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

// The columns of the detail ledger's grid, by their names ("月", "借方|金额", ...).
enum class TLedgerColumn {
    Month, Day, Number, Summary, Account, UnitPrice,
    DebitQty, Debit, DebitForeign, CreditQty, Credit, CreditForeign,
    Direction, BalanceQty, BalanceUnitPrice, Balance, BalanceForeign,
    None
};
TLedgerColumn LedgerColumnOf(const QString& name);

// The detail ledger as figures: the running balances and the totals are summed as the entries
// are added, and a cell's text is made only when it is asked for, so a ledger of many lines is
// built without a text per cell up front.
class TDetailLedger {
public:
    TDetailLedger(TLedgerFormat format, const QString& direction, int currentPeriod,
                  const TLedgerOpening& opening);
    // Entries come by period; Finish writes the totals of the last period.
    void Add(TLedgerEntry entry);
    void Finish();

    int RowCount() const { return int(Lines.size()); }
    TLedgerRowKind Kind(int row) const { return Lines[size_t(row)].Kind; }
    bool Red(int row) const;
    QString BillID(int row) const;
    // The text of a cell; empty where the row's kind or the format has none.
    QString Cell(int row, TLedgerColumn column) const;
    // The cells the row's kind and the format fill, by column name.
    TLedgerRow Row(int row) const;

    // Debit and credit of an entry, a period or the year.
    struct TSums {
        qint64 Debit = 0, Credit = 0, ForeignDebit = 0, ForeignCredit = 0;
        double DebitQty = 0, CreditQty = 0;
        void Add(const TLedgerEntry& entry);
    };

private:
    struct TLine {
        TLedgerRowKind Kind;
        int Index;  // the entry of an entry row, the total of a total or accumulated row
        qint64 Balance, ForeignBalance;
        double Quantity;
    };
    struct TTotal {
        TSums Sums;
        QString Month;
        bool Closed;
    };
    bool WithQuantities() const { return Format == TLedgerFormat::QuantityAmount; }
    bool WithForeign() const { return Format == TLedgerFormat::ForeignAmount; }
    void AddLine(TLedgerRowKind kind, int index);
    void WriteTotals(int block, const QString& month, bool last);
    std::optional<QString> Text(const TLine& line, TLedgerColumn column) const;
    std::optional<QString> BalanceText(const TLine& line, TLedgerColumn column) const;
    std::optional<QString> SumsText(const TSums& sums, TLedgerColumn column) const;

    TLedgerFormat Format;
    QString Direction;
    int CurrentPeriod;
    int Side;
    double Quantity;
    qint64 Balance, ForeignBalance;
    TSums Period, Year;
    int Block = 0;
    QString BlockMonth;
    std::vector<TLedgerEntry> Entries;
    std::vector<TTotal> Totals;
    std::vector<TLine> Lines;
};

TDetailLedger BuildDetailLedger(const TDetailLedgerInput& input);
// Every row with its texts (the ledger of a few lines, and its tests).
std::vector<TLedgerRow> BuildDetailLedgerRows(const TDetailLedgerInput& input);
