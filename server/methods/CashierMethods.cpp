// Server methods of the cashier books: the balance of a book at a date (5067), the next day serial
// (5074), one line for the line editor (5075), deleting a line (5079), the bank openings (5070,
// 5071, 5076), the bank reconciliation (5066, 5068) and the check against the ledger (5073). The
// rules live in server/ledger/CashierBooks and CashierReconciliation; these handlers decode the
// arguments and answer their refusals.
#include "server/methods/Methods.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/CashierReconciliation.h"
#include "server/ledger/Ledger.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

using namespace CashierCalls;

namespace {

constexpr int kOk = 0;
constexpr int kGone = -1;

QStringList AccountIds(const QVariant& text)
{
    QStringList ids;
    for (const QString& id : text.toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    return ids;
}

// 5067 GetJournalBalance (kind, account ids, date, var balance, var status).
QVariant JournalBalance(TSession& session, QVariantList& args)
{
    try {
        TCashierBooks books(session.Ledger());
        args[3] = FenToAmount(books.BalanceAt(args[0].toInt(), AccountIds(args[1]), args[2].toString()));
        args[4] = kOk;
    } catch (const ELedgerError& refusal) {
        args[3] = 0.0;
        args[4] = refusal.Code;
    }
    return QVariant();
}

// 5074 GetNextJournalSerial (kind + 10 for opening items, date, var serial).
QVariant NextJournalSerial(TSession& session, QVariantList& args)
{
    const int key = args[0].toInt();
    try {
        TCashierBooks books(session.Ledger());
        args[2] = books.NextSerial(key % kOpeningItems, key >= kOpeningItems, args[1].toString());
    } catch (const ELedgerError&) {
        args[2] = 0;
    }
    return QVariant();
}

// 5075 GetJournalRow (kind, line id, var status): the line for "QueryProvider", parameter 0 its
// status (0 found, -1 gone).
QVariant JournalRow(TSession& session, QVariantList& args)
{
    TDataPacket rows;
    int status = kGone;
    try {
        rows = TCashierBooks(session.Ledger()).LineRow(args[0].toInt(), args[1].toLongLong());
        status = rows.Rows.isEmpty() ? kGone : kOk;
    } catch (const ELedgerError&) {
    }
    TParams params;
    params.CreateParam(TFieldType::ftInteger, "Status", ptOutput)->SetValue(status);
    session.Prepare(Providers::QueryProvider, std::move(rows), std::move(params));
    args[2] = status;
    return QVariant();
}

// 5079 MaintainJournalRow (kind, operation, line id, thirteen line values, var line id, var,
// var status): deleting is the one operation.
QVariant MaintainJournalLine(TSession& session, QVariantList& args)
{
    args[16] = 0;
    args[17] = 0;
    if (args[1].toInt() != kDeleteLine) {
        args[18] = Codes::BadLine;
        return QVariant();
    }
    try {
        TCashierBooks(session.Ledger()).DeleteLine(args[0].toInt(), args[2].toLongLong());
        args[16] = args[2].toInt();
        args[18] = kOk;
    } catch (const ELedgerError& refusal) {
        args[18] = refusal.Code;
    }
    return QVariant();
}

// 5071 GetBankOpeningBalance (side 1 journal / 2 statement, account ids, var balance, var status).
QVariant BankOpeningBalance(TSession& session, QVariantList& args)
{
    try {
        args[2] = FenToAmount(TCashierBooks(session.Ledger()).Opening(args[0].toInt(), AccountIds(args[1])));
        args[3] = args[0].toInt() == kBankJournal || args[0].toInt() == kBankStatement ? kOk : Codes::BadLine;
    } catch (const ELedgerError& refusal) {
        args[2] = 0.0;
        args[3] = refusal.Code;
    }
    return QVariant();
}

// 5070 GetBankOpeningAdjustments (side, account ids, var amount 1, var amount 2, var status).
QVariant BankOpeningAdjustments(TSession& session, QVariantList& args)
{
    args[2] = 0.0;
    args[3] = 0.0;
    try {
        const TBankOpeningItems items = TCashierBooks(session.Ledger()).OpeningItems(AccountIds(args[1]));
        const int side = args[0].toInt();
        if (side != kReconcileJournal && side != kReconcileStatement) {
            args[4] = Codes::BadLine;
            return QVariant();
        }
        args[2] = FenToAmount(side == kReconcileJournal ? items.StatementCredit : items.JournalDebit);
        args[3] = FenToAmount(side == kReconcileJournal ? items.StatementDebit : items.JournalCredit);
        args[4] = kOk;
    } catch (const ELedgerError& refusal) {
        args[4] = refusal.Code;
    }
    return QVariant();
}

// 5076 CheckBankOpeningBalanced (var account id, var status): -1 and the account when the
// openings of one disagree.
QVariant BankOpeningBalanced(TSession& session, QVariantList& args)
{
    try {
        const QString account = TCashierBooks(session.Ledger()).FirstDisagreeingBankAccount();
        args[0] = account;
        args[1] = account.isEmpty() ? kOk : kGone;
    } catch (const ELedgerError& refusal) {
        args[0] = QString();
        args[1] = refusal.Code;
    }
    return QVariant();
}

// 5073 PrepareCashierLedgerCheck (account id, start date, end date, voucher state, var status):
// the day rows for "QueryProvider", parameter 0 the status.
QVariant CashierLedgerCheck(TSession& session, QVariantList& args)
{
    TDataPacket rows;
    int status = kOk;
    try {
        rows = TCashierBooks(session.Ledger())
                   .LedgerCheckDays(args[0].toString(), args[1].toString(), args[2].toString(), args[3].toInt());
    } catch (const ELedgerError& refusal) {
        status = refusal.Code;
    }
    TParams params;
    params.CreateParam(TFieldType::ftInteger, "Status", ptOutput)->SetValue(status);
    session.Prepare(Providers::QueryProvider, std::move(rows), std::move(params));
    args[4] = status;
    return QVariant();
}

// 5068 ListBankCheckRows (side, account ids, 1 with the reconciled lines, var status).
QVariant BankCheckRows(TSession& session, QVariantList& args)
{
    TDataPacket rows;
    try {
        TBankReconciliation reconciliation(session.Ledger(), session.BankReconciliationRun());
        rows = reconciliation.Rows(args[0].toInt(), AccountIds(args[1]), args[2].toInt() == 1);
        args[3] = kOk;
    } catch (const ELedgerError& refusal) {
        args[3] = refusal.Code;
    }
    session.Prepare(Providers::QueryProvider, std::move(rows));
    return QVariant();
}

// 5066 MarkBankReconciliation (op, state, auto, line id, date, text, var status).
QVariant BankReconciliationMark(TSession& session, QVariantList& args)
{
    const int op = args[0].toInt(), state = args[1].toInt();
    try {
        TBankReconciliation reconciliation(session.Ledger(), session.BankReconciliationRun());
        if ((op == kReconcileJournal || op == kReconcileStatement) && state == kMarkState)
            reconciliation.Mark(op, args[3].toLongLong(), args[2].toInt() == 1, args[4].toString());
        else if ((op == kReconcileJournal || op == kReconcileStatement) && state == kReleaseState)
            reconciliation.Release(op, args[3].toLongLong());
        else if (op == kReconcileRun && state == kSaveState)
            reconciliation.Save();
        else if (op == kReconcileRun && state == kReleaseState)
            reconciliation.Drop();
        else if (op == kReconcileCancelRange)
            reconciliation.CancelRange(args[4].toString(), args[5].toString());
        else
            throw ELedgerError(Codes::BadLine, QString("There is no reconciliation call %1/%2").arg(op).arg(state));
        args[6] = kOk;
    } catch (const ELedgerError& refusal) {
        args[6] = refusal.Code;
    }
    return QVariant();
}

}  // namespace

void RegisterCashierMethods(TMethodTable& table)
{
    table.Add(GetJournalBalance, JournalBalance);
    table.Add(GetNextJournalSerial, NextJournalSerial);
    table.Add(GetJournalRow, JournalRow);
    table.Add(MaintainJournalRow, MaintainJournalLine);
    table.Add(GetBankOpeningBalance, BankOpeningBalance);
    table.Add(GetBankOpeningAdjustments, BankOpeningAdjustments);
    table.Add(CheckBankOpeningBalanced, BankOpeningBalanced);
    table.Add(PrepareCashierLedgerCheck, CashierLedgerCheck);
    table.Add(ListBankCheckRows, BankCheckRows);
    table.Add(MarkBankReconciliation, BankReconciliationMark);
}
