#pragma once
// The typed calls of the server methods the books make: each fills the argument list of its
// catalogue row and answers the status. The rows are left with "QueryProvider".
#include <QString>

class AppServer;

namespace BookServer {

// What the subject tables send besides the operator: the condition's fields as 5030 takes them.
struct TSubjectSummaryRequest {
    int ZeroFilter = 0;
    int Period = 0;
    int VoucherTypeID = 0;
    QString DebitSubjectIDs, LendSubjectIDs;
    int SubjectLogic = 0, DebitCondition = 0, LendCondition = 0;
    QString OperatorID;
    int SubLevel = 0;
    int RangeMode = 0;
    QString RangeStart, RangeEnd;
    int VoucherState = 0;
};
int PrepareSubjectSummary(AppServer& server, const QString& operatorId, const TSubjectSummaryRequest& request);
int GetAccountGraphData(AppServer& server, const QString& accountId);
int GetOperatorList(AppServer& server);

}  // namespace BookServer
