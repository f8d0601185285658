#pragma once
// The basic figures of the financial analyses: the value of a basic item (AnalysisBasicItem) for
// a period, read from the audited saved statements of its months (the latest audited record of
// the statement whose Version is the month, saved in the current accounting year).
//
// Periods: 1 to 12 a month; 13 and 14 the year, from the start period of the books to the
// current period; 21 to 24 a quarter's months within that range. A period's figure follows the
// item's kind: 本月数 the sum of its months, 期末 its last month's, 期初 its first month's, 上月数
// the month before its first (0 when that is before the books started). A month of the period
// without its saved statement answers -1 naming the month and the statement; a statement without
// the item's line or with an empty cell -2 naming the item; the figure is 0 then.

#include <QString>

struct sqlite3;

struct TAnalysisFigure {
    int Comment = 0;  // 0, -1 a missing saved statement, -2 a missing item
    QString Entry;    // what is missing, beginning with the month's number
    QString Kind;     // the item's kind; empty for an unknown item
    qint64 Fen = 0;
};

TAnalysisFigure AnalysisFigure(sqlite3* db, int item, int period, int startPeriod);

// The amount as the shortest number text ("1234.5", "-0.05", "0").
QString AnalysisFigureText(qint64 fen);
