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

// The operations list of the mode for a dataset on QueryProvider (dates as whole-day numbers, 0
// for none); -1 failed.
int ListAssetsForOperation(AppServer& server, QChar mode, int period, int dateFrom, int dateTo);
int DeleteAssetCard(AppServer& server, QChar mode, int id, QString& error);
// The voucher of a depreciation run: its code, or the refusal.
int MakeRunVoucher(AppServer& server, const QString& date, int batch, const QString& operatorId, double lastAmount,
                   const QString& lastDepartment, QString& error);
// The voucher of a decrease of the asset: its code, or -1.
struct TDecreaseVoucherFigures {
    QString Date;
    int Period = 0;
    QString OperatorId;
    double OriTotal = 0;
    QString AssetName;
    double Hisdep = 0, LessFix = 0;
    int AssetId = 0;
    QString DepartmentSelfID;
};
int MakeDecreaseVoucher(AppServer& server, const TDecreaseVoucherFigures& figures, QString& error);
// The voucher of a devaluation (5085 "V"): its code, or -1.
struct TDevaluationVoucherFigures {
    QString Date;
    int Period = 0;
    QString OperatorId, AccountId;
    double Delta = 0;  // the signed change of the reserve
    QString Summary, DepartmentSelfID;
};
int MakeDevaluationVoucher(AppServer& server, const TDevaluationVoucherFigures& figures, QString& error);
int ReverseDepreciation(AppServer& server, int period);
// The workload-method cards for a dataset on QueryProvider: their count.
int ListAssetWorkload(AppServer& server, const QString& period);
int SaveAssetWorkload(AppServer& server, int assetId, double workload, const QString& period);

// The finished voucher of an asset voucher code (stored procedure AAAABFS): its BillID, 0 when none.
int AssetVoucherOfCode(int code);
// What 5082 answers for a card that has depreciation lines.
inline constexpr int kDeleteRefusedDepreciated = -102;

}  // namespace FixedAssetServer
