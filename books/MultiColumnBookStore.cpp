#include "books/MultiColumnBookStore.h"

#include "platform/calls/MultiColumnBookCalls.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"

int CallMultiColumnBooks(TQueryDataSet& dataSet, const TMultiColumnBookCall& call)
{
    PrepareProcedure(dataSet, MultiColumnBookCalls::MultiColumnBooks.Code);
    TParams& params = dataSet.Params();
    const auto text = [&params](const char* name, const QString& value) { params.ParamByName(name)->SetAsString(value); };
    const auto number = [&params](const char* name, int value) { params.ParamByName(name)->SetAsInteger(value); };
    text("@cMode", QString(call.Mode));
    text("@OperateID", GetCurrentUserID());
    text("@DbName", QString::fromLatin1(call.Store));
    number("@lSPeriod", call.StartPeriod);
    number("@lEPeriod", call.EndPeriod);
    number("@lCheck", call.Check);
    text("@AccountID", call.AccountID);
    text("@BranchID", call.BranchID);
    text("@ClientID", call.ClientID);
    text("@PersonID", call.PersonID);
    text("@ItemsID", call.ItemsID);
    text("@LongName", call.LongName);
    number("@lOrderIdNdx", call.Book);
    number("@lOrderId", call.Order);
    number("@DidTimes", call.Batch);
    dataSet.Execute();
    LoadProcedureRows(dataSet);
    return ProcedureReturnValue(dataSet);
}
