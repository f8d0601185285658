// Server methods of the cash-flow allocation of vouchers: the items (5031), a voucher's
// allocation (5033) and storing it step by step (5019).
#include "server/methods/Methods.h"

#include "platform/calls/VoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"


namespace {

constexpr int kOk = 0;
constexpr int kFailed = -1;
constexpr int kEmpty = -100;
constexpr qint64 kNoVoucher = -100;

sqlite3* SetOf(TSession& session)
{
    return session.AccountSet()->Handle();
}

// Prepares the rows for "QueryProvider"; the status says whether there were any.
int PrepareRows(TSession& session, TDataPacket rows)
{
    const int status = rows.Rows.isEmpty() ? kEmpty : kOk;
    session.Prepare("QueryProvider", std::move(rows));
    return status;
}

// 5031 GetCashFlowItems (mode, var status): mode 1 with the items' opening amounts.
QVariant GetCashFlowItems(TSession& session, QVariantList& args)
{
    args[1] = PrepareRows(session, CashFlowItemRows(SetOf(session), args[0].toInt() == 1));
    return QVariant();
}

// 5033 GetVoucherCashFlow (BillID, var status); -100 names no voucher.
QVariant GetVoucherCashFlow(TSession& session, QVariantList& args)
{
    const qint64 billId = args[0].toLongLong();
    TDataPacket rows = session.Ledger().VoucherCashFlow(billId == kNoVoucher ? 0 : billId);
    args[1] = PrepareRows(session, std::move(rows));
    return QVariant();
}

// 5019 SaveVoucherCashFlow (mode, date text, BillID, item id, inflow, outflow, reserved,
// var status): -1 the mark balanced, -2 unbalanced, -3 clear, 0 one row.
QVariant SaveVoucherCashFlow(TSession& session, QVariantList& args)
{
    const int mode = args[0].toInt();
    if (mode != 0 && mode != -1 && mode != -2 && mode != -3) {
        args[7] = kFailed;
        return QVariant();
    }
    TCashFlowRow row;
    row.Date = args[1].toString().trimmed();
    row.ItemID = args[3].toInt();
    row.InflowFen = RoundedFen(args[4].toDouble());
    row.OutflowFen = RoundedFen(args[5].toDouble());
    const bool stored = session.Ledger().StoreCashFlowStep(args[2].toLongLong(), TCashFlowStep(mode), row);
    args[7] = stored ? kOk : kFailed;
    return QVariant();
}

}  // namespace

void RegisterCashFlowMethods(TMethodTable& table)
{
    table.Add(VoucherCalls::SaveVoucherCashFlow, SaveVoucherCashFlow);
    table.Add(VoucherCalls::GetCashFlowItems, GetCashFlowItems);
    table.Add(VoucherCalls::GetVoucherCashFlow, GetVoucherCashFlow);
}
