// Server methods of the cashier's registers and reports: the bank balance reconciliation
// statement (5069) and the cheque purchase (5078). The rules live in server/ledger; these handlers decode the arguments and
// answer the refusals as statuses.
#include "server/methods/Methods.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/BankBalanceAdjustment.h"
#include "server/ledger/CashierCheques.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

using namespace CashierCalls;

namespace {

constexpr int kOk = 0;

QStringList AccountIds(const QVariant& text)
{
    QStringList ids;
    for (const QString& id : text.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    return ids;
}

// 5069 GetBankBalanceAdjustment (account ids, cut-off date, var status): the rows for
// "QueryProvider"; a refusal leaves no rows.
QVariant BankBalanceAdjustmentRows(TSession& session, QVariantList& args)
{
    TDataPacket rows;
    try {
        rows = BankBalanceAdjustment(session.Ledger(), AccountIds(args[0]), args[1].toString()).Rows();
        args[2] = kOk;
    } catch (const ELedgerError& refusal) {
        args[2] = refusal.Code;
    }
    session.Prepare(Providers::QueryProvider, std::move(rows));
    return QVariant();
}

// 5078 AddPurchasedCheques (bank name, purchase time, number, buyer, kind, bank id, var status).
QVariant PurchasedCheque(TSession& session, QVariantList& args)
{
    try {
        TChequePurchase purchase;
        purchase.BankName = args[0].toString();
        purchase.PurchaseTime = args[1].toString();
        purchase.Number = args[2].toString();
        purchase.Buyer = args[3].toString();
        purchase.Kind = args[4].toInt();
        purchase.BankID = args[5].toString();
        args[6] = TCashierCheques(session.Ledger()).Purchase(purchase) ? kOk : kChequeRegistered;
    } catch (const ELedgerError& refusal) {
        args[6] = refusal.Code;
    }
    return QVariant();
}

}  // namespace

void RegisterCashierRegisterMethods(TMethodTable& table)
{
    table.Add(GetBankBalanceAdjustment, BankBalanceAdjustmentRows);
    table.Add(AddPurchasedCheques, PurchasedCheque);
}
