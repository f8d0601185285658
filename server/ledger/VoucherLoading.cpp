#include "server/ledger/VoucherLoading.h"

#include "server/storage/Statement.h"

namespace {

const char* kHeaderColumns =
    "h.Draft, h.CashFlowLock AS CASHFLOWLOCK, h.Abolish, h.OldAbolish, h.VchType AS VCHTYPE,"
    " h.AuditingMan, h.CheckE AS CHECKE, h.CasherID AS CASHERID, h.AccountE AS ACCOUNTE,"
    " h.CheckError AS CHECKERROR, h.VoucherNo, h.AdjunctCount, h.Date AS DATE,"
    " h.Summary AS SUMMARY, h.CountType AS COUNTTYPE, h.OriginVchcode, h.ModeNo,"
    " t.vtShortName, t.vtName, h.BillID, h.Period, h.RedVchCode";

// The names beside each id: the line's department is kept in ProjectID, its project in ItemsID.
const char* kLineColumns =
    "l.AccountID, a.LongName AS AFULLNAME, a.CodeName AS AUSERCODE, l.DebitTotal AS DEBITTOTAL,"
    " l.LendTotal AS LENDTOTAL, b.LongName AS BFULLNAME, b.isClient AS ISCLIENT, l.Quantity,"
    " l.debitqty AS DEBITQTY, l.lendqty AS LENDQTY, l.Price AS PRICE, l.ClientID,"
    " l.ProjectID AS PROJECTID, l.PersonID, a.QtyUnit AS QTYUNIT, l.Comment AS COMMENT,"
    " d.LongName AS DFULLNAME, e.LongName AS EFULLNAME, m.LongName AS MFullName, l.ItemsID,"
    " l.SettleID, l.JBillNo, l.JDate, c.CustomItem1, c.CustomItem2, c.CustomItem3, c.CustomItem4,"
    " c.CustomItem5, c.CustomItem6, c.CustomItem7, c.CustomItem8, c.CustomItem9, c.CustomItem10,"
    " c.CustomItem11, c.CustomItem12, c.CustomItem13, c.CustomItem14, c.CustomItem15,"
    " c.CustomItem16, j.LongName AS jFullName, l.Orientation, l.ForeignRate,"
    " l.DebitForeignTotal, l.LendForeignTotal, l.ReadOnly AS READONLY, l.BillSerial";

}  // namespace

TDataPacket VoucherHeaderRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId)
{
    return VisibleVoucherRows(db, viewer,
                              QStringLiteral("SELECT %2 FROM AAAAAHR h LEFT JOIN AAAAAHS t"
                                             " ON t.vtid = h.CountType WHERE h.BillID = ? AND %1")
                                  .arg(QStringLiteral("%1"), QLatin1String(kHeaderColumns)),
                              billId);
}

TDataPacket VoucherLineRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId)
{
    return VisibleVoucherRows(
        db, viewer,
        QStringLiteral("SELECT %2 FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID"
                       " LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID"
                       " LEFT JOIN AAAAABY b ON b.SelfID = l.ClientID"
                       " LEFT JOIN AAAAABS d ON d.SelfID = l.ProjectID"
                       " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID"
                       " LEFT JOIN AAAAAIJ m ON m.SelfID = l.ItemsID"
                       " LEFT JOIN AAAAAIK j ON j.SelfID = l.SettleID"
                       " LEFT JOIN AAAAAHM c ON c.BillSerial = l.BillSerial"
                       " WHERE h.BillID = ? AND %1 ORDER BY l.BillSerial")
            .arg(QStringLiteral("%1"), QLatin1String(kLineColumns)),
        billId);
}
