/*
 * Turns typed values into the positional argument lists of the server methods and returns the
 * status of each call. Most functions pass the list straight to CallForStatus. Those that also
 * report an error text keep the list in a variable, because the call writes its answers back into
 * it and both text and status are read from there afterwards. The position of each value is
 * therefore part of the contract with the server. AssetVoucherOfCode differs: it runs a stored
 * procedure through a dataset and needs no AppServer.
 */
#include "fixedassets/FixedAssetServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/FixedAssetCalls.h"
#include "shell/SqlAccess.h"

namespace FixedAssetServer {

int ListAssetItems(AppServer& server, QChar kind)
{
    return CallForStatus(server, FixedAssetCalls::ListAssetItems, {QString(kind), 0});
}

int DeleteAssetItem(AppServer& server, int indexId)
{
    return CallForStatus(server, FixedAssetCalls::DeleteAssetItem, {indexId, 0});
}

// Listing, deletion and insertion share one server method, told apart by the first argument: "S",
// "D" or "I". The first two have no row to send, so fixed filler stands where the insertion puts
// the row's values.
int ListAssetEquipment(AppServer& server, int billId)
{
    return CallForStatus(server, FixedAssetCalls::MaintainAssetEquipment,
                         {QStringLiteral("S"), billId, "0", "0", "0", 0, 0, "2000-1-1", "0", 0});
}

int DeleteAssetEquipment(AppServer& server, int billId)
{
    return CallForStatus(server, FixedAssetCalls::MaintainAssetEquipment,
                         {QStringLiteral("D"), billId, "0", "0", "0", 0, 0, "2000-1-1", "0", 0});
}

// Sends one row per call. The use date travels as a day number, so 1 January 2000 is 36526.
int InsertAssetEquipment(AppServer& server, int billId, const TEquipmentRow& row)
{
    return CallForStatus(server, FixedAssetCalls::MaintainAssetEquipment,
                         {QStringLiteral("I"), billId, row.Name, row.Stand, row.Unit, row.Quantity, row.Amount,
                          row.UseDate, row.Comment, 0});
}

int CancelNewAssetCard(AppServer& server, int voucherCode)
{
    return CallForStatus(server, FixedAssetCalls::CancelNewAssetCard, {voucherCode, 0});
}

int CancelNewAssetItems(AppServer& server, int voucherCode)
{
    return CallForStatus(server, FixedAssetCalls::CancelNewAssetItems, {QStringLiteral("dly"), voucherCode, 0});
}

int ListAssetsForOperation(AppServer& server, QChar mode, int period, int dateFrom, int dateTo)
{
    return CallForStatus(server, FixedAssetCalls::ListAssetsForOperation,
                         {QString(mode), period, dateFrom, dateTo, 0});
}

int DeleteAssetCard(AppServer& server, QChar mode, int id, QString& error)
{
    // The empty text at index 2 is the place where the error comes back, so it can be read only
    // after the call.
    QVariantList args{QString(mode), id, QString(), 0};
    CallMethod(server, FixedAssetCalls::DeleteAssetCard, args);
    error = args[2].toString();
    return StatusOf(FixedAssetCalls::DeleteAssetCard, args);
}

int MakeRunVoucher(AppServer& server, const QString& date, int batch, const QString& operatorId, double lastAmount,
                   const QString& lastDepartment, QString& error)
{
    // The three voucher functions share this method and its list of 13 arguments; the first one
    // selects the kind, and the error text returns at index 11. A value added or moved in one list
    // shifts that index. The batch number goes where the other two send the period.
    QVariantList args{QStringLiteral("Z"), date, batch, operatorId, QString(), 9.9999, QStringLiteral("固定资产名称"),
                      lastAmount, 0, 0, lastDepartment, QString(), 0};
    CallMethod(server, FixedAssetCalls::MakeAssetVoucher, args);
    error = args[11].toString();
    return StatusOf(FixedAssetCalls::MakeAssetVoucher, args);
}

int MakeDecreaseVoucher(AppServer& server, const TDecreaseVoucherFigures& f, QString& error)
{
    // The server makes the voucher from its own figures of the card named in the tenth argument.
    QVariantList args{QStringLiteral("D"), f.Date, f.Period, f.OperatorId, QString(), f.OriTotal, f.AssetName,
                      f.Hisdep, f.LessFix, f.AssetId, f.DepartmentSelfID, QString(), 0};
    CallMethod(server, FixedAssetCalls::MakeAssetVoucher, args);
    error = args[11].toString();
    return StatusOf(FixedAssetCalls::MakeAssetVoucher, args);
}

int MakeDevaluationVoucher(AppServer& server, const TDevaluationVoucherFigures& f, QString& error)
{
    // The account fills index 4, which the other two kinds leave empty, while the change and the
    // summary take the places where a decrease sends the original total and the asset name.
    QVariantList args{QStringLiteral("V"), f.Date, f.Period, f.OperatorId, f.AccountId, f.Delta, f.Summary,
                      0, 0, 0, f.DepartmentSelfID, QString(), 0};
    CallMethod(server, FixedAssetCalls::MakeAssetVoucher, args);
    error = args[11].toString();
    return StatusOf(FixedAssetCalls::MakeAssetVoucher, args);
}

int ReverseDepreciation(AppServer& server, int period)
{
    return CallForStatus(server, FixedAssetCalls::ReverseDepreciation, {period, 0});
}

int ListAssetWorkload(AppServer& server, const QString& period)
{
    return CallForStatus(server, FixedAssetCalls::ListAssetWorkload, {period, 0});
}

int SaveAssetWorkload(AppServer& server, int assetId, double workload, const QString& period)
{
    return CallForStatus(server, FixedAssetCalls::SaveAssetWorkload, {assetId, workload, period, 0});
}

// The answer is the procedure's return value, not a row, so nothing is loaded or closed here.
int AssetVoucherOfCode(int code)
{
    std::unique_ptr<TQueryDataSet> query = NewProcedureDataSet();
    PrepareProcedure(*query, QString::fromLatin1(FixedAssetCalls::VoucherOfAssetCode.Code));
    query->Params().ParamByName(QStringLiteral("@oldVchcode"))->SetValue(code);
    query->Params().ParamByName(QStringLiteral("@nMode"))->SetValue(2);
    query->Execute();
    return ProcedureReturnValue(*query);
}

}  // namespace FixedAssetServer
