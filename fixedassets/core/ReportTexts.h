#pragma once
// The SQL texts of the two asset reports, as the report window sends them: the depreciation table
// of a period and the accumulated workload of a range of periods (a category filter of "0" or
// empty means every category).
#include <QString>

QString DepreciationTableSql(int period);
QString AccumulatedWorkloadSql(int fromPeriod, int toPeriod, const QString& filter);
