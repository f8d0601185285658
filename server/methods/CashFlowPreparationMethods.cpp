// Server methods of the cash-flow windows of the statements: writing an item or one month of its
// opening amounts (5020), deleting an item (5008), the vouchers to allocate (5034) and the lock
// of a voucher's allocation (5028). Each decodes its arguments, calls the engine and answers its
// status.
#include "server/methods/Methods.h"

#include "platform/calls/CashFlowCalls.h"
#include "server/ledger/CashFlowItems.h"
#include "server/ledger/CashFlowPreparation.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"
#include "server/storage/StorageError.h"

#include <QLoggingCategory>

#include <functional>

Q_LOGGING_CATEGORY(lcCashFlowMethods, "quill.server.cashflow")

namespace {

constexpr int kOpeningData = 1;
constexpr int kNoRows = -100;

sqlite3* SetOf(TSession& session)
{
    return session.AccountSet()->Handle();
}

// Puts the engine's answer, or its refusal, into the status argument.
void Answer(QVariantList& args, int statusArg, const std::function<int()>& run)
{
    try {
        args[statusArg] = run();
    } catch (const ELedgerError& refusal) {
        qCInfo(lcCashFlowMethods) << refusal.Text;
        args[statusArg] = refusal.Code;
    } catch (const EStorageError& failure) {
        qCWarning(lcCashFlowMethods) << failure.what();
        args[statusArg] = LedgerCode::NotFound;
    }
}

// 5020 (item id, parent code, code, name, direction, debit, credit, month, opening flag, var
// status): with the flag 1 the two opening amounts of the month, else the item itself.
QVariant WriteItem(TSession& session, QVariantList& args)
{
    Answer(args, 9, [&] {
        if (args[8].toInt() == kOpeningData)
            return WriteCashFlowOpening(SetOf(session), args[0].toInt(), args[7].toInt(),
                                        RoundedFen(args[5].toDouble()), RoundedFen(args[6].toDouble()));
        TCashFlowItemInput item;
        item.Id = args[0].toInt();
        item.ParentCode = args[1].toString();
        item.Code = args[2].toString();
        item.Name = args[3].toString();
        item.Direction = args[4].toString().trimmed();
        return WriteCashFlowItem(SetOf(session), item);
    });
    return {};
}

// 5008 (item id, var status).
QVariant DeleteItem(TSession& session, QVariantList& args)
{
    Answer(args, 1, [&] { return DeleteCashFlowItem(SetOf(session), args[0].toInt()); });
    return {};
}

// 5034 (start date, end date, include done, var status) -> QueryProvider; -100 when no voucher.
QVariant ListVouchers(TSession& session, QVariantList& args)
{
    Answer(args, 3, [&] {
        TDataPacket rows = CashFlowVoucherRows(SetOf(session), session.Ledger().Viewer(),
                                               args[0].toString().trimmed(), args[1].toString().trimmed(),
                                               args[2].toInt() == 1);
        const int status = rows.Rows.isEmpty() ? kNoRows : 0;
        session.Prepare("QueryProvider", std::move(rows));
        return status;
    });
    return {};
}

// 5028 (voucher id, operator id, requested state, var status). The lock is the session's
// operator's: a request in another operator's name is refused.
QVariant LockAllocation(TSession& session, QVariantList& args)
{
    Answer(args, 3, [&] {
        if (args[1].toString().trimmed() != session.OperatorID())
            return CashFlowLockStatus::NotTheOperator;
        return LockVoucherCashFlow(SetOf(session), session.Ledger().Viewer(), args[0].toLongLong(),
                                     args[2].toInt());
    });
    return {};
}

}  // namespace

void RegisterCashFlowPreparationMethods(TMethodTable& table)
{
    table.Add(CashFlowCalls::WriteCashFlowItem, WriteItem);
    table.Add(CashFlowCalls::DeleteCashFlowItem, DeleteItem);
    table.Add(CashFlowCalls::GetCashFlowVouchers, ListVouchers);
    table.Add(CashFlowCalls::LockVoucherCashFlow, LockAllocation);
}
