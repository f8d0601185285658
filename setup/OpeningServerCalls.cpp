/*
 * Passes the opening of the books, the opening balances and the opening rows by item to the
 * server. The two procedure calls follow one path: prepare the procedure, fill its parameters by
 * name, execute, then read the answer. They differ in how a refusal comes back: RunOpeningBalances
 * judges the return value, WriteOpeningItem reads two output parameters. The caller's arrays are
 * matched to parameter names by position.
 */
#include "setup/OpeningServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/OpeningCalls.h"
#include "shell/DataModule1.h"
#include "shell/QueryDataSet.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"

#include <memory>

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
    // Other modes load no rows. SQL Server sends a procedure's return status after its result
    // sets, so the status is read last.
    if (mode == QLatin1Char('R') || mode == QLatin1Char('P') || mode == QLatin1Char('B'))
        LoadProcedureRows(dataSet);
    return CheckServerResult(ProcedureReturnValue(dataSet), QString());
}

TRefusal WriteOpeningItem(const QString& mode, int rowId, const QString& accountId, const QString (&items)[5],
                          double quantity, const double (&figures)[10])
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, QString::fromLatin1(OpeningCalls::OpeningItem.Code));
    TParams& params = dataSet->Params();
    auto set = [&params](const char* name, const QVariant& value) {
        params.ParamByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("@prm_Mode", mode);
    set("@prm_hstypeid", rowId);
    set("@prm_atypeid", accountId);
    // The order is that of the item ids: index 1, the supplier, goes to @prm_btypeid, and index 3,
    // the customer, to @prm_clientid. Swapping them would file a row under the wrong partner.
    const char* itemParams[] = {"@prm_dtypeid", "@prm_btypeid", "@prm_etypeid", "@prm_clientid", "@prm_mtypeid"};
    // A deleted row names no items; its project is left as the parameter list gives it.
    for (int k = 0; k < 5; ++k)
        if (mode != QLatin1String("D") || k < 4)
            set(itemParams[k], items[k]);
    set("@prm_qty", quantity);
    const char* figureParams[] = {"@prm_debitttl00", "@prm_lendttl00", "@prm_debit00", "@prm_lend00",
                                  "@prm_debitlend", "@prm_wdebitttl00", "@prm_wlendttl00", "@prm_wdebit00",
                                  "@prm_wlend00", "@prm_wdebitlend"};
    // Index 5 starts the foreign half, so figures[7] goes to @prm_wdebit00.
    for (int i = 0; i < 10; ++i)
        set(figureParams[i], figures[i]);
    set("@prm_AppCode", 0);
    set("@prm_ErrorMsg", QString(256, QLatin1Char(' ')));
    dataSet->Execute();
    // Both parameters were preset, to 0 and to blanks, so a procedure that leaves them alone reads
    // as done with an empty message.
    return {params.ParamByName(QStringLiteral("@prm_AppCode"))->AsInteger(),
            params.ParamByName(QStringLiteral("@prm_ErrorMsg"))->AsString().trimmed()};
}

}  // namespace OpeningServer
