#pragma once
// What the wage reports read from the server: the enabled pay items (server method 5110) and the
// rows of their statements. A statement that fails counts as one without rows, so a report shows
// what it could read and never stops on a refused query.
#include "payroll/core/WageReport.h"

#include <memory>

class TClientDataSet;

TReportItems ReadReportItems();
// The statement's rows in `rows`; false, with `rows` empty, when it failed or found nothing.
bool OpenReportQuery(const QString& sql, TClientDataSet& rows);
// The rows the statement gives, with the piece-rate sums and the wage amounts of the filter
// attributed to them.
std::unique_ptr<TWageReportRows> ReadReportRows(const TReportItems& items, const QString& rowsSql,
                                                const TWageReportFilter& filter);
// Adds the piece-rate sums and wage amounts of the filter to the rows they belong to.
void AddReportSums(TWageReportRows& rows, const TWageReportFilter& filter);
// The login date's year, the year every report's title shows.
QString ReportYear();
// "统计时间从:" and the range of periods in the login year.
QString ReportDateCaption(int firstPeriod, int lastPeriod);
