/*
 * Wraps server methods as typed functions that pack their arguments into a list and return the
 * status. The lists are positional, so their order must match the catalogue row.
 */
#include "books/BookServerCalls.h"

#include "platform/calls/BookCalls.h"
#include "platform/calls/CallMethod.h"

namespace BookServer {

int PrepareSubjectSummary(AppServer& server, const QString& operatorId, const TSubjectSummaryRequest& r)
{
    // The operatorId argument goes first; r.OperatorID is a separate value with its own later
    // place.
    return CallForStatus(server, BookCalls::PrepareSubjectSummary,
                         {operatorId, r.ZeroFilter, r.Period, r.VoucherTypeID, r.DebitSubjectIDs, r.LendSubjectIDs,
                          r.SubjectLogic, r.DebitCondition, r.LendCondition, r.OperatorID, r.SubLevel, r.RangeMode,
                          r.RangeStart, r.RangeEnd, r.VoucherState, 0});
}

int GetAccountGraphData(AppServer& server, const QString& accountId)
{
    return CallForStatus(server, BookCalls::GetAccountGraphData, {accountId, 0});
}

int GetOperatorList(AppServer& server)
{
    return CallForStatus(server, BookCalls::GetOperatorList, {0});
}

}  // namespace BookServer
