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

}  // namespace StatementServer
