#include "setup/OpeningServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/OpeningCalls.h"
#include "shell/DataModule1.h"
#include "shell/QueryDataSet.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"

namespace OpeningServer {

int OpenBooks(AppServer& server, int mode)
{
    return CallForStatus(server, OpeningCalls::OpenBooks, {mode, 0});
}

bool RunOpeningBalances(TQueryDataSet& dataSet, QChar mode, const QString& accountId,
                        const QString& branchId, const double (&figures)[8])
{
    PrepareProcedure(dataSet, QString::fromLatin1(OpeningCalls::OpeningBalances.Code));
    TParams& params = dataSet.Params();
    params.ParamByName("@cMode")->SetAsString(QString(mode));
    params.ParamByName("@szOperateID")->SetAsString(GetCurrentUserID());
    params.ParamByName("@AccountID")->SetAsString(accountId);
    params.ParamByName("@BranchID")->SetAsString(branchId);
    // The figure parameters follow the four texts in the catalogue's order.
    for (int i = 0; i < 8; ++i)
        params.ParamByName(QString::fromLatin1(OpeningCalls::kOpeningBalancesParams[4 + i].Name))
            ->SetAsFloat(figures[i]);
    dataSet.Execute();
    if (mode == QLatin1Char('R') || mode == QLatin1Char('P') || mode == QLatin1Char('B'))
        LoadProcedureRows(dataSet);
    return CheckServerResult(ProcedureReturnValue(dataSet), QString());
}

}  // namespace OpeningServer
