// Server methods of the cashier books: the balance of a book at a date (5067), the next day serial
// (5074), one line for the line editor (5075) and deleting a line (5079). The rules live in
// server/ledger/CashierBooks; these handlers decode the arguments and answer its refusals.
#include "server/methods/Methods.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/CashierBooks.h"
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

}  // namespace

void RegisterCashierMethods(TMethodTable& table)
{
    table.Add(GetJournalBalance, JournalBalance);
    table.Add(GetNextJournalSerial, NextJournalSerial);
    table.Add(GetJournalRow, JournalRow);
    table.Add(MaintainJournalRow, MaintainJournalLine);
}
