#include "statements/CashFlowServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/CashFlowCalls.h"
#include "platform/calls/VoucherCalls.h"

namespace CashFlowServer {

int GetCashFlowItems(AppServer& server, int mode)
{
    return CallForStatus(server, VoucherCalls::GetCashFlowItems, {mode, 0});
}

int WriteCashFlowItem(AppServer& server, int id, const QString& parentCode, const QString& code,
                      const QString& name, const QString& direction)
{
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
