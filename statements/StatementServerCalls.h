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

// A report's rows into QueryProvider; -100 when the owner has none.
int GetReportRows(AppServer& server, int owner);
// One INSERT of a report row under its save's batch key.
int ExecSQLText(AppServer& server, const QString& insert);
// The batch's rows replace the owner's.
int CommitReportRows(AppServer& server, int owner, int batchKey);

}  // namespace StatementServer
