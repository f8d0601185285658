/*
 * Builds the two queries that load a voucher, one for the header and one for the lines, and runs
 * both through VisibleVoucherRows, which applies the viewer's restriction. The names beside the
 * ids come from joins and subqueries in the SQL itself. Only the account path is added afterwards:
 * AddAccountPaths appends it to each line row, with TAccountPaths looking up the name of each
 * level.
 */
#include "server/ledger/VoucherLoading.h"

#include "platform/RecordIds.h"
#include "server/storage/Statement.h"

#include <QHash>

namespace {

const char* kHeaderColumns =
    "h.Draft, h.CashFlowLock AS CASHFLOWLOCK, h.Abolish, h.OldAbolish, h.VchType AS VCHTYPE,"
    " h.AuditingMan, h.CheckE AS CHECKE, h.CasherID AS CASHERID, h.AccountE AS ACCOUNTE,"
    " h.CheckError AS CHECKERROR, h.VoucherNo, h.AdjunctCount, h.Date AS DATE,"
    " h.Summary AS SUMMARY, h.CountType AS COUNTTYPE, h.OriginVchcode, h.ModeNo,"
    " t.vtShortName, t.vtName, h.BillID, h.Period, h.RedVchCode";

// The name the window shows for an operator id of the header: the employee's, else the login
// operator's; empty when there is no id or no such record.
QString OperatorNameColumn(const char* idColumn, const char* alias)
{
    // The single id column fills every %1. COALESCE goes on to the operator table when the
    // employee has no record or its name is NULL, and ends in an empty text.
    return QStringLiteral(", CASE WHEN trim(%1) = '' THEN '' ELSE COALESCE("
                          "(SELECT LongName FROM AAAAADG WHERE SelfID = trim(%1)),"
                          " (SELECT LongName FROM AAAAAHA WHERE PersonID = trim(%1)), '') END AS %2")
        .arg(QLatin1String(idColumn), QLatin1String(alias));
}

QString HeaderColumns()
{
    return QLatin1String(kHeaderColumns) + OperatorNameColumn("h.AuditingMan", "MAKERNAME")
           + OperatorNameColumn("h.CheckE", "CHECKENAME") + OperatorNameColumn("h.CasherID", "CASHERNAME")
           + OperatorNameColumn("h.AccountE", "ACCOUNTENAME") + OperatorNameColumn("h.CheckError", "CHECKERRORNAME");
}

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
    " l.DebitForeignTotal, l.LendForeignTotal, l.ReadOnly AS READONLY, l.BillSerial,"
    // The account's foreign currency, when it keeps one: its rate and currency sign.
    " fw.ForeignID IS NOT NULL AS HASFOREIGN, fr.Rate AS FOREIGNRATEVALUE, fw.Flat AS FOREIGNFLAT";

// The names of an account's levels below the class roots, joined by "→" ("银行存款→工商银行");
// a level without a record leaves its place empty.
class TAccountPaths {
public:
    // The statement is prepared once and run again for each new id, so one object should serve a
    // whole packet.
    explicit TAccountPaths(sqlite3* db) : name_(db, "SELECT LongName FROM AAAAAGE WHERE SelfID = ?") {}

    QString Of(const QString& accountId)
    {
        QString path;
        // Ids shorter than two segments are the class roots and are skipped. Each remaining level
        // adds an arrow and its name, giving "→银行存款→工商银行", and the final mid(1) drops the leading
        // arrow; an id with no level below the roots gives an empty path.
        for (const QString& id : PathOf(accountId.trimmed()))
            if (id.size() >= 2 * kIdSegmentLength)
                path += QStringLiteral("→") + NameOf(id);
        return path.mid(1);
    }

private:
    QString NameOf(const QString& id)
    {
        // Lines of a voucher often share accounts or upper levels, so names are kept by id. An id
        // without a record is kept too, as an empty name, and is not queried again.
        auto known = names_.constFind(id);
        if (known != names_.constEnd())
            return *known;
        // The statement still holds the state of its previous run and must be reset before it is
        // bound again.
        name_.Reset();
        name_.Bind(id);
        const QVariant value = name_.Scalar();
        return names_[id] = value.isNull() ? QString() : value.toString();
    }

    TStatement name_;
    QHash<QString, QString> names_;
};

void AddAccountPaths(sqlite3* db, TDataPacket& lines)
{
    // Found by name, so the order of kLineColumns may change. Without such a field the index stays
    // -1, row.value then yields an empty variant and the path is empty.
    int account = -1;
    for (int f = 0; f < lines.Fields.size() && account < 0; ++f)
        if (lines.Fields[f].Name == QLatin1String("AccountID"))
            account = f;
    // The field and the row values are appended together because values belong to fields by
    // position. The field is added even when there are no rows, so the packet has the same columns
    // either way.
    lines.Fields.append({QStringLiteral("APATHNAME"), TFieldType::ftString, 0});
    TAccountPaths paths(db);
    for (QVector<QVariant>& row : lines.Rows)
        row.append(paths.Of(row.value(account).toString()));
}

}  // namespace

TDataPacket VoucherHeaderRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId)
{
    // The text has two markers but only %2 is to be filled here. Putting "%1" in place of %1 keeps
    // that marker for VisibleVoucherRows, which needs it for the visibility condition; a plain arg
    // with the columns alone would fill %1 instead.
    return VisibleVoucherRows(db, viewer,
                              QStringLiteral("SELECT %2 FROM AAAAAHR h LEFT JOIN AAAAAHS t"
                                             " ON t.vtid = h.CountType WHERE h.BillID = ? AND %1")
                                  .arg(QStringLiteral("%1"), HeaderColumns()),
                              billId);
}

TDataPacket VoucherLineRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId)
{
    // The outer joins keep a line when one of its ids is blank or has no record. The rate and its
    // currency are joined to each other first, so a rate without a currency counts as none;
    // HASFOREIGN is then 0, as it is for an account whose CheckWaiBi is not 1.
    TDataPacket lines = VisibleVoucherRows(
        db, viewer,
        QStringLiteral("SELECT %2 FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID"
                       " LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID"
                       " LEFT JOIN AAAAABY b ON b.SelfID = l.ClientID"
                       " LEFT JOIN AAAAABS d ON d.SelfID = l.ProjectID"
                       " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID"
                       " LEFT JOIN AAAAAIJ m ON m.SelfID = l.ItemsID"
                       " LEFT JOIN AAAAAIK j ON j.SelfID = l.SettleID"
                       " LEFT JOIN AAAAAHM c ON c.BillSerial = l.BillSerial"
                       " LEFT JOIN (AAAAAGW fr JOIN AAAAAGV fw ON fw.ForeignID = fr.ForeignID)"
                       " ON fr.SelfID = a.foreignRateID AND a.CheckWaiBi = 1"
                       " WHERE h.BillID = ? AND %1 ORDER BY l.BillSerial")
            .arg(QStringLiteral("%1"), QLatin1String(kLineColumns)),
        billId);
    AddAccountPaths(db, lines);
    return lines;
}
