// The asset list: the live cards with their names and the year's figures, for the list window and
// the lists of assets to change or devalue.
#include "server/ledger/FixedAssets.h"

#include "server/storage/Statement.h"

TDataPacket TFixedAssets::AssetList(int period, const QString& departmentSelfId) const
{
    // The year's depreciation is the card's done lines: this year's file holds this year's only.
    TStatement rows(Db, "SELECT c.CodeName, c.LongName, c.Stand AS stand, coalesce(d.LongName, '') AS dname,"
                        " coalesce(m.LongName, '') AS AddType, coalesce(u.LongName, '') AS UseState,"
                        " c.Deptype AS deptype, c.Date AS date, c.OriTotal AS oritotal,"
                        " round(coalesce(y.YearDep, 0), 2) AS YearDep, c.LessFix,"
                        " round(c.Netvalue + coalesce(y.YearDep, 0), 2) AS YearNetvalue, c.Pmonth AS pmonth,"
                        " c.Pvalue, c.Hisdep AS hisdep, c.Netvalue AS netvalue, c.BillID"
                        " FROM AAAAAID c LEFT JOIN AAAAABS d ON d.IndexID = c.DepartmentID"
                        " LEFT JOIN AAAAAIA m ON m.IndexID = c.Addminus LEFT JOIN AAAAAIA u ON u.IndexID = c.StateID"
                        " LEFT JOIN (SELECT FixCode, sum(SumTo) AS YearDep FROM AAAAAIC GROUP BY FixCode) y"
                        " ON y.FixCode = c.BillID"
                        " WHERE c.IsBaseInfo = 0 AND c.Deleted = 0 AND (?1 = 0 OR (c.Period = ?1 AND c.isStart = 1))"
                        " AND (?2 = '0' OR substr(d.SelfID, 1, length(?2)) = ?2)"
                        " ORDER BY c.CodeName, c.BillID");
    const QString department = departmentSelfId.trimmed();
    rows.Bind(period).Bind(department.isEmpty() ? QStringLiteral("0") : department);
    return rows.Packet();
}
