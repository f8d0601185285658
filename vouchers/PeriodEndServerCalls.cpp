/*
 * Sends the period-end work to the server in two ways. Closing, renumbering and backup pass
 * positional arguments through CallForStatus, while the profit-and-loss and exchange procedures
 * run in a data set with named parameters. Those three share one sequence: prepare, fill the
 * parameters, execute, then read @ErrorMessage and the return value, which are valid only after
 * Execute. Nothing is kept between calls.
 */
#include "vouchers/PeriodEndServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/PeriodEndCalls.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "vouchers/core/VoucherLineRec.h"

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
    // A fresh data set serves each call and is freed on return, so the message is copied out to
    // the caller before that.
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, PeriodEndCalls::CarryForwardProfitLoss.Code);
    // The choice travels as 1 or -1, unlike RenumberVouchers, which sends 1 or 0.
    dataSet->Params().ParamByName("@lAccount")->SetAsInteger(post ? 1 : -1);
    dataSet->Params().ParamByName("@OperateID")->SetAsString(operatorId);
    dataSet->Params().ParamByName("@CheckDate")->SetAsString(checkDate);
    // The parameter is cleared first, so a text read after Execute comes from this run.
    dataSet->Params().ParamByName("@ErrorMessage")->SetAsString(QString());
    dataSet->Execute();
    errorMessage = dataSet->Params().ParamByName("@ErrorMessage")->AsString();
    return ProcedureReturnValue(*dataSet);
}

} // namespace PeriodEndServer

namespace PeriodEndServer {

int MakeExchangeGainLoss(const QString& period, int year, const TAsstAcnt& items, QString& errorMessage)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, PeriodEndCalls::MakeExchangeGainLoss.Code);
    TParams& params = dataSet->Params();
    params.ParamByName("@Period")->SetAsString(period);
    params.ParamByName("@Year")->SetAsInteger(year);
    // Only these six auxiliary items come from the caller; the settlement date and the sixteen
    // custom items below are sent empty or as 0.
    params.ParamByName("@ClientID")->SetAsString(items.BTypeID);
    params.ParamByName("@PersonID")->SetAsString(items.ETypeID);
    params.ParamByName("@Projectid")->SetAsString(items.DepID);
    params.ParamByName("@ItemsID")->SetAsString(items.MTypeID);
    params.ParamByName("@SettleID")->SetAsString(items.JTypeID);
    params.ParamByName("@JBillNo")->SetAsString(items.JBillNo);
    params.ParamByName("@JDate")->SetAsString(QString());
    for (int item = 1; item <= 16; ++item) {
        TParam* custom = params.ParamByName(QStringLiteral("@CustomItem%1").arg(item));
        // Custom items 11 to 14 are integers and the rest are texts, so item 10 gets an empty
        // string and item 11 gets 0. The bounds must follow the procedure's parameter types.
        if (item >= 11 && item <= 14)
            custom->SetAsInteger(0);
        else
            custom->SetAsString(QString());
    }
    params.ParamByName("@ErrorMessage")->SetAsString(QString());
    dataSet->Execute();
    errorMessage = params.ParamByName("@ErrorMessage")->AsString();
    return ProcedureReturnValue(*dataSet);
}

int UndoExchangeGainLoss(int period, int year, QString& errorMessage)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, PeriodEndCalls::UndoExchangeGainLoss.Code);
    // The period is a number here, while MakeExchangeGainLoss sends it as text.
    dataSet->Params().ParamByName("@Period")->SetAsInteger(period);
    dataSet->Params().ParamByName("@Year")->SetAsInteger(year);
    dataSet->Params().ParamByName("@ErrorMessage")->SetAsString(QString());
    dataSet->Execute();
    errorMessage = dataSet->Params().ParamByName("@ErrorMessage")->AsString();
    return ProcedureReturnValue(*dataSet);
}

} // namespace PeriodEndServer
