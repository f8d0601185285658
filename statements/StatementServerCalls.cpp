/*
 * Forwards each statement request to the server through CallForStatus, keeping no state between
 * calls. The argument order must match the catalogue row named in the call, with a 0 closing every
 * list. To save a report, the rows go up one by one through ExecSQLText, and CommitReportRows then
 * puts them in place under the same batch key.
 */
#include "statements/StatementServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/StatementCalls.h"

namespace StatementServer {

int PrepareReportPeriod(AppServer& server, int month)
{
    return CallForStatus(server, StatementCalls::PrepareReportPeriod, {month, 0});
}

int PrepareReportBalances(AppServer& server, const QString& mode, int month)
{
    return CallForStatus(server, StatementCalls::PrepareReportBalances, {mode, month, 0});
}

int PrepareReportTotals(AppServer& server, int month)
{
    return CallForStatus(server, StatementCalls::PrepareReportTotals, {month, 0});
}

int PrepareReportDateRange(AppServer& server, const QString& start, const QString& end)
{
    return CallForStatus(server, StatementCalls::PrepareReportDateRange, {start, end, 0});
}

int GetReportRows(AppServer& server, int owner)
{
    return CallForStatus(server, StatementCalls::GetReportRows, {owner, 0});
}

int ExecSQLText(AppServer& server, const QString& insert)
{
    return CallForStatus(server, StatementCalls::ExecSQLText, {insert, 0});
}

int CommitReportRows(AppServer& server, int owner, int batchKey)
{
    return CallForStatus(server, StatementCalls::CommitReportRows, {owner, batchKey, 0});
}

}  // namespace StatementServer
