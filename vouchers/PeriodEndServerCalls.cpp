#include "vouchers/PeriodEndServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/PeriodEndCalls.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"

namespace PeriodEndServer {

int CloseMonth(AppServer& server, QChar mode)
{
    return CallForStatus(server, PeriodEndCalls::CloseMonth, {QString(mode), 0});
}

int RenumberVouchers(AppServer& server, bool restartEachMonth)
{
    return CallForStatus(server, PeriodEndCalls::RenumberVouchers, {restartEachMonth ? 1 : 0, 0});
}

int BackupAccountSet(AppServer& server, const QString& database, const QString& backupName, const QString& folder)
{
    return CallForStatus(server, PeriodEndCalls::BackupAccountSet,
                         {QStringLiteral("CW"), database, backupName, folder, 0});
}

int CloseYear(AppServer& server)
{
    return CallForStatus(server, PeriodEndCalls::CloseYear, {0, 0});
}

int CarryForwardProfitLoss(bool post, const QString& operatorId, const QString& checkDate,
                           QString& errorMessage)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, PeriodEndCalls::CarryForwardProfitLoss.Code);
    dataSet->Params().ParamByName("@lAccount")->SetAsInteger(post ? 1 : -1);
    dataSet->Params().ParamByName("@OperateID")->SetAsString(operatorId);
    dataSet->Params().ParamByName("@CheckDate")->SetAsString(checkDate);
    dataSet->Params().ParamByName("@ErrorMessage")->SetAsString(QString());
    dataSet->Execute();
    errorMessage = dataSet->Params().ParamByName("@ErrorMessage")->AsString();
    return ProcedureReturnValue(*dataSet);
}

} // namespace PeriodEndServer
