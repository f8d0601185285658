#pragma once
// The auxiliary books without their window: the grid layouts of the four grid modes with the
// column of each role, and the rows of the item-account and account-item books, the three-column
// book and the detail listing, built from what the server sends. Cells are keyed by role; a
// window writes a cell only where its layout has a column for the role. Amounts are summed in
// whole fen, so totals and balances are exact.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

enum class TAuxRole {
    Month, Day, VoucherNo, Code, Name, Summary, UnitPrice,
    DebitQty, Debit, DebitForeign, CreditQty, Credit, CreditForeign,
    Direction, BalanceQty, BalancePrice, Balance, BalanceForeign,
    OpeningDirection, OpeningQty, OpeningPrice, Opening, OpeningForeign,
    FirstAnalysis,
};
inline constexpr int kAuxRoles = int(TAuxRole::FirstAnalysis) + 1;

enum class TAuxGridMode { None, Detail, DetailSub, DuoLan, DepZhongNoQty };
enum class TAuxFormat { Amount, QuantityAmount, ForeignAmount };
enum class TAuxColumnKind { Text, Price, Quantity, Currency };

// The format a display-format text names; any other text is the amount format.
TAuxFormat AuxFormatOf(const QString& text);
TAuxGridMode AuxGridModeOf(const QString& name);

struct TAuxLayout {
    QStringList Headers;                   // empty for a mode without a layout
    std::array<int, kAuxRoles> Columns{};  // -1 where the layout has no such column
    bool NoFixedColumns = false;           // the general ledgers show no fixed columns

    int Column(TAuxRole role) const { return Columns[int(role)]; }
};
TAuxLayout AuxBookLayout(TAuxGridMode mode, TAuxFormat format, const QString& codeCaption,
                         const QString& nameCaption);
// A column's kind by its header: a money word makes it a money column over a quantity or price
// word, a quantity word over a price word.
TAuxColumnKind AuxColumnKindOf(const QString& header);

enum class TAuxRowKind { Book, Total, Opening, Entry, MonthTotal, Accumulated, Blank };

struct TAuxRow {
    TAuxRowKind Kind = TAuxRowKind::Book;
    QHash<int, QString> Cells;  // by TAuxRole
    bool Red = false;
    QString Link;  // the row's SelfID (general ledgers) or voucher id (entries)

    QString Cell(TAuxRole role) const { return Cells.value(int(role)); }
};

// Balances on the account's side; the rest the year's movements before the first period.
struct TAuxOpening {
    double Quantity = 0, Balance = 0, ForeignBalance = 0;
    double DebitQty = 0, Debit = 0, DebitForeign = 0;
    double CreditQty = 0, Credit = 0, CreditForeign = 0;
};

struct TAuxMovement {
    double DebitQty = 0, Debit = 0, DebitForeign = 0;
    double CreditQty = 0, Credit = 0, CreditForeign = 0;
};

// "本月合计"/"本月累计" before the current period, "当前合计"/"当前累计" from it on.
QString AuxPeriodTotalLabel(int period, int currentPeriod);
QString AuxAccumulatedLabel(int period, int currentPeriod);
// "月份：2026年03月" or "月份：2026年03月～2026年05月", with five blanks behind.
QString AuxMonthLabel(int year, int startPeriod, int endPeriod);

// One row of an item-account or account-item book: its account's direction, the opening from
// the opening figures and the movement of the periods.
struct TAuxBookLine {
    QString SelfID, Code, Name;
    QString Direction;  // the account's: exactly "d" is a debit account here
    TAuxOpening Opening{};
    TAuxMovement Movement{};
};
// The rows and, last, the total row: the net of the closing balances.
std::vector<TAuxRow> BuildItemAccountRows(const std::vector<TAuxBookLine>& lines);

struct TAuxPeriodLine {
    int Period = 0;
    TAuxMovement Movement;
};
struct TThreeColumnInput {
    QString Direction;
    TAuxOpening Opening;
    std::vector<TAuxPeriodLine> Periods;
    int EndPeriod = 12;
    int CurrentPeriod = 1;
};
// The opening row, then a total and an accumulated row per period (for the end period alone
// when no period moved).
std::vector<TAuxRow> BuildThreeColumnRows(const TThreeColumnInput& input);

struct TAuxEntry {
    int Period = 0;
    QString Date;     // "YYYY-MM-DD"
    QString Comment;  // the voucher number's text
    QString Summary;  // behind its lead character
    bool Red = false;
    TAuxMovement Movement;
    QString BillID;
};
struct TAuxDetailBlock {
    QString SelfID, Code, Name;
    QString Direction;
    bool WithCodeAndName = false;  // the listing of an item-account book
    QString OpeningCaption{};      // in front of "期    初": the item's name in an account-item book
    TAuxOpening Opening{};
    std::vector<TAuxEntry> Entries{};  // period by period
};
// Each block's opening row, entries, and after each period a total and an accumulated row; one
// blank row after every block.
std::vector<TAuxRow> BuildAuxDetailRows(const std::vector<TAuxDetailBlock>& blocks, int currentPeriod);
