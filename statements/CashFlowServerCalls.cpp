/*
 * Wraps the cash-flow server calls in typed functions, each of which puts its arguments in the
 * order of its catalogue entry and returns the status. ReadCashFlowItems goes further: it also
 * opens the data set and turns exceptions into a message and an empty result.
 */
#include "statements/CashFlowServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/CashFlowCalls.h"
#include "platform/calls/VoucherCalls.h"
#include "platform/ClientDataSet.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"

#include <exception>

namespace CashFlowServer {

int GetCashFlowItems(AppServer& server, int mode)
{
    return CallForStatus(server, VoucherCalls::GetCashFlowItems, {mode, 0});
}

std::optional<int> ReadCashFlowItems(TClientDataSet& rows, int mode)
{
    try {
        // The data set is closed and its parameters dropped first, so that Open fetches the new
        // result. The call must precede Open, and after -1 the rows stay closed.
        rows.Close();
        rows.Params().Clear();
        const int status = GetCashFlowItems(*DataModule1->GetServer(), mode);
        if (status != -1)
            rows.Open();
        return status;
    } catch (const std::exception&) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("myok"),
                        QString(), QString());
        return std::nullopt;
    }
}

int WriteCashFlowItem(AppServer& server, int id, const QString& parentCode, const QString& code,
                      const QString& name, const QString& direction)
{
    // Shares its catalogue entry with WriteCashFlowOpening. Here both amounts and the month are
    // zero and the ninth argument is 0; the opening passes 1 there and an empty parent code.
    return CallForStatus(server, CashFlowCalls::WriteCashFlowItem,
                         {id, parentCode, code, name, direction, 0.0, 0.0, 0, 0, 0});
}

int WriteCashFlowOpening(AppServer& server, int id, const QString& code, const QString& name,
                         const QString& direction, double debit, double credit, int month)
{
    return CallForStatus(server, CashFlowCalls::WriteCashFlowItem,
                         {id, QString(), code, name, direction, debit, credit, month, 1, 0});
}

int DeleteCashFlowItem(AppServer& server, int id)
{
    return CallForStatus(server, CashFlowCalls::DeleteCashFlowItem, {id, 0});
}

int GetCashFlowVouchers(AppServer& server, const QString& start, const QString& end, bool includeDone)
{
    return CallForStatus(server, CashFlowCalls::GetCashFlowVouchers, {start, end, includeDone ? 1 : 0, 0});
}

int GetVoucherCashFlow(AppServer& server, int billId)
{
    return CallForStatus(server, VoucherCalls::GetVoucherCashFlow, {billId, 0});
}

int LockVoucherCashFlow(AppServer& server, int billId, const QString& operatorId, int state)
{
    return CallForStatus(server, CashFlowCalls::LockVoucherCashFlow, {billId, operatorId, state, 0});
}

}  // namespace CashFlowServer
