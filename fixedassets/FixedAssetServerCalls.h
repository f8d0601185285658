#pragma once
// The typed calls of the server methods that the fixed-asset windows make: each takes its values,
// fills the argument list of its catalogue row and answers the status.

#include <QString>

class AppServer;

namespace FixedAssetServer {

// The items of a kind ('C', 'A', 'U') for a dataset on BasicProvider.
int ListAssetItems(AppServer& server, QChar kind);
int DeleteAssetItem(AppServer& server, int indexId);
// The equipment of a card for a dataset on QueryProvider; -1 when it has none.
int ListAssetEquipment(AppServer& server, int billId);
int DeleteAssetEquipment(AppServer& server, int billId);
struct TEquipmentRow {
    QString Name, Stand, Unit;
    double Quantity = 0, Amount = 0;
    int UseDate = 0;  // whole days since 1899-12-30
    QString Comment;
};
int InsertAssetEquipment(AppServer& server, int billId, const TEquipmentRow& row);
int CancelNewAssetCard(AppServer& server, int voucherCode);
int CancelNewAssetItems(AppServer& server, int voucherCode);

}  // namespace FixedAssetServer
