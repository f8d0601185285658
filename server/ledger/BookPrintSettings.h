#pragma once
// The print settings of the account books, kept per account: carry rows and their totals, a new
// page per month, the whole year, rows per page and the pages printed so far.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

struct TBookPrintSettings {
    QString AccountID;
    bool PrintNextPage = false, PrintNextTotal = false, PrintBeforePage = false, PrintBeforeTotal = false;
    bool PrintMonthNewPage = true, PrintAllYear = false;
    int PageRowCount = 80;
    int PrintedPageCount = 0;
};

// The account's one row (AccountID, CodeName, LongName, Direction, PRINTNEXTPAGE, PRINTNEXTTOTAL,
// PRINTBEFOREPAGE, PRINTBEFORETOTAL, PRINTMONTHNEWPAGE, PRINTALLYEAR as "TRUE"/"FALSE",
// PRINTPAGEROWCOUNT, PRINTPAGECOUNT); no row when none is stored.
TDataPacket BookPrintSettingsOf(sqlite3* db, const QString& accountId);

// Stores the settings; 0 when done, -101 for an account not in the chart or rows per page outside
// 1 to 80 or pages printed below 0, and nothing is stored.
int WriteBookPrintSettings(sqlite3* db, const TBookPrintSettings& settings);
