#pragma once
// The typed calls of the server methods the statements make: each fills the argument list of its
// catalogue row and answers the status.
#include <QString>

class AppServer;

namespace StatementServer {

int PrepareReportPeriod(AppServer& server, int month);
// Mode "B" (month 0) before the books are started, "N" with the report month.
int PrepareReportBalances(AppServer& server, const QString& mode, int month);
int PrepareReportTotals(AppServer& server, int month);
// Both dates empty: the whole year.
int PrepareReportDateRange(AppServer& server, const QString& start, const QString& end);

}  // namespace StatementServer
