// Server methods of the cashier's registers and reports: the bank balance reconciliation
// statement (5069), the cheque purchase (5078), the bank bill register (5072) and the daily fund
// report (5064). The rules live in server/ledger; these handlers decode the arguments and
// answer the refusals as statuses.
#include "server/methods/Methods.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/BankBalanceAdjustment.h"
#include "server/ledger/CashierBills.h"
#include "server/ledger/CashierCheques.h"
#include "server/ledger/FundDailyReport.h"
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

TBankBill SentBill(const QVariantList& args)
{
    TBankBill bill;
    bill.TicketNo = args[2].toString();
    bill.BtypeName = args[3].toString();
    bool number = false;
    bill.SumTo = args[4].toDouble(&number);
    if (!number)
        bill.SumTo = 0;
    bill.ToDate = args[5].toString();
    bill.Memo = args[6].toString();
    return bill;
}

// 5072 MaintainBankTickets (op, bill id, number, counterparty, amount, due date, remark, finish,
// var status): "S" lists into "QueryProvider" (an empty list after a refusal), "I" adds, "U"
// changes, "D" deletes, "F" finishes.
QVariant BankTickets(TSession& session, QVariantList& args)
{
    const QString op = args[0].toString().trimmed().toUpper();
    const qint64 id = args[1].toLongLong();
    TDataPacket rows;
    try {
        TCashierBills bills(session.Ledger());
        if (op == QLatin1String(kListBills))
            rows = bills.List(args[3].toString(), args[5].toString(), args[7].toInt());
        else if (op == QLatin1String(kAddBill))
            bills.Add(SentBill(args));
        else if (op == QLatin1String(kChangeBill))
            bills.Change(id, SentBill(args));
        else if (op == QLatin1String(kDeleteBill))
            bills.Remove(id);
        else if (op == QLatin1String(kFinishBill))
            bills.Finish(id);
        else
            throw ELedgerError(Codes::BadBill, QString("\"%1\" is no operation of the bill register").arg(op));
        args[8] = kOk;
    } catch (const ELedgerError& refusal) {
        args[8] = refusal.Code;
    }
    if (op == QLatin1String(kListBills))
        session.Prepare(Providers::QueryProvider, std::move(rows));
    return QVariant();
}

// 5064 PrepareFundDailyReport (kind, start code, end code, start level, end level, date, var
// status): "A" the accounts, "D" the report, for "QueryProvider"; no rows after a refusal.
QVariant FundDailyRows(TSession& session, QVariantList& args)
{
    const QString kind = args[0].toString().trimmed().toUpper();
    TDataPacket rows;
    try {
        if (kind == QLatin1String(kFundAccounts)) {
            rows = FundDailyAccounts(session.Ledger());
        } else if (kind == QLatin1String(kFundReport)) {
            TFundDailyCondition condition;
            condition.StartCode = args[1].toString();
            condition.EndCode = args[2].toString();
            condition.StartLevel = args[3].toInt();
            condition.EndLevel = args[4].toInt();
            condition.Date = args[5].toString().trimmed();
            rows = FundDailyReport(session.Ledger(), condition);
        } else {
            throw ELedgerError(Codes::BadReportCondition, QString("\"%1\" is no kind of the daily fund report").arg(kind));
        }
        args[6] = kOk;
    } catch (const ELedgerError& refusal) {
        args[6] = refusal.Code;
    }
    session.Prepare(Providers::QueryProvider, std::move(rows));
    return QVariant();
}

}  // namespace

void RegisterCashierRegisterMethods(TMethodTable& table)
{
    table.Add(GetBankBalanceAdjustment, BankBalanceAdjustmentRows);
    table.Add(AddPurchasedCheques, PurchasedCheque);
    table.Add(MaintainBankTickets, BankTickets);
    table.Add(PrepareFundDailyReport, FundDailyRows);
}
