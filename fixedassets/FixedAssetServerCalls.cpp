#include "fixedassets/FixedAssetServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/FixedAssetCalls.h"

namespace FixedAssetServer {

int ListAssetItems(AppServer& server, QChar kind)
{
    return CallForStatus(server, FixedAssetCalls::ListAssetItems, {QString(kind), 0});
}

int DeleteAssetItem(AppServer& server, int indexId)
{
    return CallForStatus(server, FixedAssetCalls::DeleteAssetItem, {indexId, 0});
}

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

}  // namespace FixedAssetServer
