// Server methods of the fixed assets: the basic items (5081, 5088), the attached equipment of a
// card (5087), the withdrawal of the voucher of a card given up (5093, 5094), the operations list
// (5089) and its deletions (5082), the run's and the decrease's voucher (5085), the reversal of a
// period's depreciation (5080) and the workloads (5090, 5086). The rules live in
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

// Runs an engine change that answers its refusal with a text too.
void AnswerWithText(QVariantList& args, int textArg, int statusArg, const std::function<int()>& change)
{
    args[textArg] = QString();
    try {
        args[statusArg] = change();
    } catch (const ELedgerError& refusal) {
        args[textArg] = refusal.Text;
        args[statusArg] = refusal.Code;
    }
}

QChar Letter(const QVariant& value)
{
    const QString text = value.toString().trimmed().toUpper();
    return text.isEmpty() ? QChar() : text.at(0);
}

// 5089 (mode, period, date from, date to, var status).
QVariant ListAssetsForOperation(TSession& session, QVariantList& args)
{
    const auto date = [&](int arg) { return args[arg].toDouble() > 0 ? DateOfDayNumber(args[arg]) : QString(); };
    try {
        TDataPacket rows = TFixedAssets(session.Ledger()).OperationList(Letter(args[0]), args[1].toInt(), date(2), date(3));
        args[4] = int(rows.Rows.size());
        session.Prepare(Providers::QueryProvider, std::move(rows));
    } catch (const ELedgerError&) {
        args[4] = kFailed;
    }
    return {};
}

// 5082 (mode, id, var error text, var status).
QVariant DeleteAssetCard(TSession& session, QVariantList& args)
{
    AnswerWithText(args, 2, 3, [&] {
        TFixedAssets(session.Ledger()).DeleteRecord(Letter(args[0]), args[1].toInt());
        return kOk;
    });
    if (args[3].toInt() < 0 && args[3].toInt() != AssetCode::CardDepreciated)
        args[3] = kFailed;
    return {};
}

// The devaluation's voucher of 5085 "V": (…, operator, account, the reserve's change, summary,
// 0, 0, 0, department, …).
TChangeVoucher DevaluationVoucherOf(const QVariantList& args)
{
    TChangeVoucher voucher;
    voucher.Kind = u'D';
    voucher.Date = args[1].toString().trimmed();
    voucher.MakerId = args[3].toString();
    voucher.Delta = args[5].toDouble();
    voucher.Summary = args[6].toString();
    voucher.DepartmentSelfID = args[10].toString();
    return voucher;
}

// 5085 (op, date, batch or period, operator, text, amount, name, amount, amount, asset id,
// department, var error text, var status). A run's voucher answers the refusals its window
// knows; every other refusal is -1 with its text.
QVariant MakeAssetVoucher(TSession& session, QVariantList& args)
{
    const QChar op = Letter(args[0]);
    const QString date = args[1].toString().trimmed();
    AnswerWithText(args, 11, 12, [&] {
        TFixedAssets assets(session.Ledger());
        if (op == u'Z')
            return assets.MakeDepreciationVoucher(date, args[2].toInt(), args[3].toString());
        if (op == u'D')
            return assets.MakeDecreaseVoucher(args[9].toInt(), date, args[3].toString());
        if (op == u'V')
            return assets.MakeChangeVoucher(DevaluationVoucherOf(args));
        throw ELedgerError(kFailed, QStringLiteral("不能识别的凭证类型“%1”！").arg(args[0].toString()));
    });
    const int status = args[12].toInt();
    using namespace AssetCode;
    const bool known = op == u'Z'
                       && (status == BatchAlreadyDone || status == NothingPending || status == ProfitAndLossCarried
                           || status == BooksNotStarted || status == BeforeMonthEnd || status == OutsideYear
                           || status == AccountUnusable);
    if (status < 0 && !known)
        args[12] = kFailed;
    return {};
}

// 5080 (period, var status).
QVariant ReverseDepreciation(TSession& session, QVariantList& args)
{
    Answer(args, 1, [&] { TFixedAssets(session.Ledger()).ReverseDepreciation(args[0].toInt()); });
    using namespace AssetCode;
    const int status = args[1].toInt();
    if (status != kOk && status != NothingDepreciated && status != VoucherPosted && status != DecreaseInPeriod
        && status != ChangeInPeriod && status != VoucherAudited)
        args[1] = -100;  // the dialog's "any other"
    return {};
}

// 5090 (period text, var status).
QVariant ListAssetWorkload(TSession& session, QVariantList& args)
{
    TDataPacket rows = TFixedAssets(session.Ledger()).WorkloadList(args[0].toString().trimmed().toInt());
    args[1] = int(rows.Rows.size());
    session.Prepare(Providers::QueryProvider, std::move(rows));
    return {};
}

// 5086 (asset id, workload, period text, var status).
QVariant SaveAssetWorkload(TSession& session, QVariantList& args)
{
    Answer(args, 3, [&] {
        TFixedAssets(session.Ledger()).SaveWorkload(args[0].toInt(), args[1].toDouble(), args[2].toString().trimmed().toInt());
    });
    if (args[3].toInt() < 0)
        args[3] = kFailed;
    return {};
}

}  // namespace

void RegisterFixedAssetMethods(TMethodTable& table)
{
    table.Add(FixedAssetCalls::ListAssetsForOperation, ListAssetsForOperation);
    table.Add(FixedAssetCalls::DeleteAssetCard, DeleteAssetCard);
    table.Add(FixedAssetCalls::MakeAssetVoucher, MakeAssetVoucher);
    table.Add(FixedAssetCalls::ReverseDepreciation, ReverseDepreciation);
    table.Add(FixedAssetCalls::ListAssetWorkload, ListAssetWorkload);
    table.Add(FixedAssetCalls::SaveAssetWorkload, SaveAssetWorkload);
    table.Add(FixedAssetCalls::ListAssetItems, ListAssetItems);
    table.Add(FixedAssetCalls::DeleteAssetItem, DeleteAssetItem);
    table.Add(FixedAssetCalls::MaintainAssetEquipment, MaintainAssetEquipment);
    table.Add(FixedAssetCalls::CancelNewAssetItems, CancelNewAssetItems);
    table.Add(FixedAssetCalls::CancelNewAssetCard, CancelNewAssetCard);
}
