#pragma once
// An account and its print settings, handed by value between the book-printing windows.
#include <QString>

struct TAtypePrintRecord {
    QString AccountID;
    QString CodeName;
    QString LongName;
    QString Direction;
    bool PrintBeforePage = false;   // the "承前页" row
    bool PrintNextPage = false;     // the "见次页" row
    bool PrintBeforeTotal = false;  // the "承前页" total
    bool PrintNextTotal = false;    // the "见次页" total
    bool PrintMonthNewPage = false;
    bool PrintAllYear = false;
    qint32 PageRowCount = 0;
    qint32 PrintedPageCount = 0;
    qint32 TotalPageCount = 0;
};

// The settings of an account that has none stored: 80 rows a page, a new page per month, no carry
// rows or totals. The account's names, direction and total page count stay.
void SetDefaultBookPrintSettings(TAtypePrintRecord& record, const QString& accountId);

// Takes the row count typed in the settings dialog into the record; the message that refuses it,
// or empty. A count the carry rows and totals leave no ledger row in is refused too.
QString ApplyBookPageRowCount(TAtypePrintRecord& record, const QString& text);
