#pragma once
// The rows of an account's printed ledger and their arrangement into pages. The rows: an opening
// row, the ledger rows with the running balance, a month total, a cumulative row and the next
// month's opening ("上月结转") between the periods, and the current total and the year's total at
// the end; every total row shows the balance reached, and an amount of nothing stays empty. The pages: a fixed number of
// rows each, a page closed by a carried-forward row ("见下页") and the next opened by a
// brought-forward row ("承上页") with the month's sums so far, month totals kept on one page with
// their cumulative rows, and optionally each month ending at the foot of its page.
// Cells are texts by column: 0 日期, 1 凭证编号, 2 凭证摘要, 3 借方, 4 贷方, 5 方向, 6 余额, 7 红字.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

inline constexpr int kBookPrintColumns = 8;

struct TBookPrintEntry {
    QString Date;  // "YYYY-MM-DD"
    QString Number, Comment, Abolish;
    int Period = 0;
    double Debit = 0, Credit = 0;
};

using TBookPrintRow = QStringList;

// The ledger of an account from its balance at the start of the year, on its own side.
std::vector<TBookPrintRow> BuildBookPrintRows(const QString& direction, double opening,
                                              const std::vector<TBookPrintEntry>& entries);

struct TBookPageSettings {
    int RowsPerPage = 80;
    bool NextTotal = false;    // a page ends with "见下页" and the month's sums so far
    bool BeforeTotal = false;  // the next page starts with "承上页" and the same sums
    bool MonthNewPage = true;  // a month total moves down to its page's third-last row
};

struct TBookPages {
    std::vector<TBookPrintRow> Rows;  // position 1 is Rows[0]
    int PageCount = 0;
};

// The fewest rows a page may hold with these carry rows: fewer leave no room for a ledger row.
int MinimumRowsPerPage(const TBookPageSettings& settings);

// None when a page is too short for the settings.
std::optional<TBookPages> ArrangeBookPages(const std::vector<TBookPrintRow>& rows, const TBookPageSettings& settings);

// The debit and credit of the month of the first dated row met, walking up from the start row
// (counted from 1) to the first row.
std::pair<double, double> SumMonthToDate(const std::vector<TBookPrintRow>& rows, int startRow);
