/*
 * Resets an account's print settings to defaults and checks a typed row count before printing uses
 * it.
 */
#include "books/core/AtypePrintRecord.h"

#include "books/core/BookPrintPages.h"

namespace {

// Both the default and the largest count accepted.
constexpr int kMaxPageRows = 80;

}  // namespace

void SetDefaultBookPrintSettings(TAtypePrintRecord& record, const QString& accountId)
{
    record.AccountID = accountId;
    record.PrintBeforePage = record.PrintNextPage = record.PrintBeforeTotal = record.PrintNextTotal = false;
    record.PrintMonthNewPage = true;
    record.PrintAllYear = false;
    record.PageRowCount = kMaxPageRows;
    record.PrintedPageCount = 0;
}

QString ApplyBookPageRowCount(TAtypePrintRecord& record, const QString& text)
{
    bool whole = false;
    // Blank, fractional or non-numeric text clears the flag and is refused like a count outside 1
    // to 80.
    const int rows = text.trimmed().toInt(&whole);
    if (!whole || rows < 1 || rows > kMaxPageRows)
        return QStringLiteral("您配置的每页打印的行数有错误，\r请您再配置一次！");
    record.PageRowCount = rows;
    // Each carry row takes one line: with both on, 2 rows are refused, while 3 still have to reach
    // MinimumRowsPerPage.
    if (((record.PrintBeforePage || record.PrintNextPage) && rows == 1)
        || (record.PrintBeforePage && record.PrintNextPage && rows == 2)
        // Pages the carry totals leave no ledger row on could never be arranged.
        || rows < MinimumRowsPerPage({rows, record.PrintNextTotal, record.PrintBeforeTotal, record.PrintMonthNewPage}))
        return QStringLiteral("您配置的每页打印的行数有错误，\r每页打印的总行数不能等于打印承前见次行之和。\r请您再配置一次！");
    return QString();
}
