// Server methods of the fixed assets: the basic items (5081, 5088), the attached equipment of a
// card (5087) and the withdrawal of the voucher of a card given up (5093, 5094). The rules live in
// server/ledger/FixedAssets; these handlers decode the arguments and answer its refusals.
#include "server/methods/Methods.h"

#include "platform/calls/CallCatalogue.h"
#include "platform/calls/FixedAssetCalls.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

#include <QDate>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = -1;

// Runs an engine change and answers its refusal code in the status argument.
void Answer(QVariantList& args, int statusArg, const std::function<void()>& change)
{
    try {
        change();
        args[statusArg] = kOk;
    } catch (const ELedgerError& refusal) {
        args[statusArg] = refusal.Code;
    }
}

// 5088 (kind, var status): the kind's items on BasicProvider; the status is their count.
QVariant ListAssetItems(TSession& session, QVariantList& args)
{
    const QString kind = args[0].toString().trimmed();
    try {
        TDataPacket rows = TFixedAssets(session.Ledger()).ItemList(kind.isEmpty() ? QChar() : kind.at(0));
        args[1] = int(rows.Rows.size());
        session.Prepare(Providers::BasicProvider, std::move(rows));
    } catch (const ELedgerError& refusal) {
        args[1] = refusal.Code;
    }
    return {};
}

// 5081 (IndexID, var status).
QVariant DeleteAssetItem(TSession& session, QVariantList& args)
{
    Answer(args, 1, [&] { TFixedAssets(session.Ledger()).DeleteItem(args[0].toInt()); });
    return {};
}

QString DateOfDayNumber(const QVariant& value)
{
    return QDate(1899, 12, 30).addDays(qint64(value.toDouble())).toString(Qt::ISODate);
}

// 5087 (op, BillID, name, size and model, unit, quantity, amount, date of use, remark, var status).
QVariant MaintainAssetEquipment(TSession& session, QVariantList& args)
{
    TFixedAssets assets(session.Ledger());
    const QString op = args[0].toString().trimmed().toUpper();
    const int billId = args[1].toInt();
    if (op == QLatin1String("S")) {
        TDataPacket rows = assets.EquipmentList(billId);
        args[9] = rows.Rows.isEmpty() ? kFailed : int(rows.Rows.size());
        session.Prepare(Providers::QueryProvider, std::move(rows));
    } else if (op == QLatin1String("D")) {
        Answer(args, 9, [&] { assets.DeleteEquipment(billId); });
    } else if (op == QLatin1String("I")) {
        TAssetEquipment row;
        row.Name = args[2].toString();
        row.Stand = args[3].toString();
        row.Unit = args[4].toString();
        row.Quantity = args[5].toDouble();
        row.Amount = args[6].toDouble();
        row.UseDate = DateOfDayNumber(args[7]);
        row.Comment = args[8].toString();
        Answer(args, 9, [&] { assets.AddEquipment(billId, row); });
    } else {
        args[9] = kFailed;
    }
    return {};
}

// 5093 ("dly", voucher code, var status).
QVariant CancelNewAssetItems(TSession& session, QVariantList& args)
{
    if (args[0].toString().trimmed().compare(QLatin1String("dly"), Qt::CaseInsensitive) != 0) {
        args[2] = kFailed;
        return {};
    }
    Answer(args, 2, [&] { TFixedAssets(session.Ledger()).WithdrawVoucher(args[1].toInt()); });
    return {};
}

// 5094 (voucher code, var status).
QVariant CancelNewAssetCard(TSession& session, QVariantList& args)
{
    Answer(args, 1, [&] { TFixedAssets(session.Ledger()).WithdrawPendingVoucher(args[0].toInt()); });
    return {};
}

}  // namespace

void RegisterFixedAssetMethods(TMethodTable& table)
{
    table.Add(FixedAssetCalls::ListAssetItems, ListAssetItems);
    table.Add(FixedAssetCalls::DeleteAssetItem, DeleteAssetItem);
    table.Add(FixedAssetCalls::MaintainAssetEquipment, MaintainAssetEquipment);
    table.Add(FixedAssetCalls::CancelNewAssetItems, CancelNewAssetItems);
    table.Add(FixedAssetCalls::CancelNewAssetCard, CancelNewAssetCard);
}
