/*
 * Keeps the account mappings of the voucher exchange and builds the rows an export writes.
 * AddAccountMapping and DeleteAccountMappings change the AccountMapping table inside a unit of
 * work, and ExportVoucherLines looks each line's account up in that table by type. For the way in,
 * ImportedVoucherType picks a default voucher type and CompleteImportedHeader fills the gaps of a
 * header with it.
 */
#include "server/ledger/VoucherExchange.h"

#include "platform/Gbk.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/VoucherSearch.h"
#include "server/ledger/VoucherViewer.h"
#include "server/schema/VoucherSideTables.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <sqlite3.h>

#include <QDate>

#include <stdexcept>

namespace {

// Asked only when a record is added. Listing, deleting and exporting accept another type and find
// no record that AddAccountMapping made for it.
bool IsMappingType(const QString& type)
{
    return type == QLatin1String("1") || type == QLatin1String("2");
}

}  // namespace

TDataPacket AccountMappings(sqlite3* db, const QString& type)
{
    // The outer join still lists a mapping whose own account has no record, with NULL for its code
    // and name.
    TStatement list(db, "SELECT m.ID, m.AtypeID1, m.AtypeID2, a.CodeName, a.LongName"
                        " FROM AccountMapping m LEFT JOIN AAAAAGE a ON a.SelfID = m.AtypeID1"
                        " WHERE m.Type = ? ORDER BY m.ID");
    return list.Bind(type.trimmed()).Packet();
}

int DeleteAccountMappings(sqlite3* db, const QString& type)
{
    TUnitOfWork unit(db, "Deleting the account mapping");
    TStatement remove(db, "DELETE FROM AccountMapping WHERE Type = ?");
    remove.Bind(type.trimmed()).Run();
    // SQLite reports the rows of the latest change on the connection, so the count is taken right
    // after the delete, before anything else can write.
    const int removed = sqlite3_changes(db);
    unit.Commit();
    return removed;
}

void AddAccountMapping(sqlite3* db, const QString& ownSelfId, const QString& fileCode,
                       const QString& type)
{
    const QString code = fileCode.trimmed();
    if (!IsMappingType(type.trimmed()))
        throw std::invalid_argument("no account mapping is kept for type " + type.toStdString());
    // The limit is in GBK bytes, not characters: "现金01" has 4 characters but takes 6 bytes.
    if (code.isEmpty() || GbkByteLength(code) > kMappedCodeBytes)
        throw std::invalid_argument("the mapped code \"" + code.toStdString()
                                    + "\" is empty or too long");
    // An account already mapped for the type is not refused; the export then uses the record with
    // the lowest ID.
    TStatement account(db, "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND deleted = 0");
    if (!account.Bind(ownSelfId.trimmed()).Step())
        throw std::invalid_argument("the account " + ownSelfId.toStdString()
                                    + " is not in the chart");
    TUnitOfWork unit(db, "Adding an account mapping");
    TStatement insert(db, "INSERT INTO AccountMapping (AtypeID1, AtypeID2, Type) VALUES (?, ?, ?)");
    insert.Bind(ownSelfId.trimmed()).Bind(code).Bind(type.trimmed()).Run();
    unit.Commit();
}

TDataPacket ExportVoucherLines(sqlite3* db, const TVoucherViewer& viewer, const QString& type,
                               const QString& from, const QString& to)
{
    // With a type that has no records the subquery yields NULL and COALESCE falls back to the
    // account's own code. A line whose account has no record is left out by the inner join, while
    // a missing department, employee or partner only gives empty texts. IsClient is '1' for
    // isClient = 1 alone, and '0' also when the line has no partner.
    const QString sql = QStringLiteral(
        "SELECT h.Date AS BillDate, COALESCE(t.vtShortName, '') AS pzlbz, h.VoucherNo AS PZH,"
        " h.AdjunctCount AS FJZS, l.Comment AS ZY,"
        " COALESCE((SELECT m.AtypeID2 FROM AccountMapping m WHERE m.Type = ? AND"
        " m.AtypeID1 = l.AccountID ORDER BY m.ID LIMIT 1), a.CodeName) AS KMCODE,"
        " l.DebitTotal AS JFTOTAL, l.LendTotal AS DFTOTAL, COALESCE(o.LongName, '') AS zd_efullname,"
        " COALESCE(d.CodeName, '') AS dCodeName, COALESCE(d.LongName, '') AS dFullName,"
        " COALESCE(e.CodeName, '') AS eCodeName, COALESCE(e.LongName, '') AS eFullName,"
        " COALESCE(b.CodeName, '') AS bCodeName, COALESCE(b.LongName, '') AS bFullName,"
        " CASE WHEN b.isClient = 1 THEN '1' ELSE '0' END AS IsClient, l.Quantity AS QTY"
        " FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID"
        " JOIN AAAAAGE a ON a.SelfID = l.AccountID"
        " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
        " LEFT JOIN AAAAAHA o ON o.PersonID = h.AuditingMan"
        " LEFT JOIN AAAAABS d ON d.SelfID = l.ProjectID AND l.ProjectID <> ''"
        " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID AND l.PersonID <> ''"
        " LEFT JOIN AAAAABY b ON b.SelfID = l.ClientID AND l.ClientID <> ''"
        " WHERE h.Date >= ? AND h.Date <= ? AND %1"
        " ORDER BY h.Date, h.CountType, h.VoucherNo, h.BillID, l.BillSerial")
        .arg(VisibleVoucherCondition(QStringLiteral("h")));
    TStatement lines(db, sql);
    // The values follow the question marks in the text: the type in the subquery, then the two
    // dates, both included. The visibility condition stands after them, so the viewer is bound
    // last.
    lines.Bind(type.trimmed()).Bind(from.trimmed()).Bind(to.trimmed());
    return BindVoucherViewer(lines, viewer).Packet();
}

int ImportedVoucherType(sqlite3* db)
{
    const TDataPacket types = VoucherTypesInUse(db);
    // The first column of the first row is the type id; 0 means there is no type to offer, and
    // CompleteImportedHeader then leaves a missing type at 0.
    return types.Rows.isEmpty() ? 0 : types.Rows.front().front().toInt();
}

void CompleteImportedHeader(TVoucherHeaderInput& header, int defaultType)
{
    header.Date = header.Date.trimmed();
    if (header.Date.isEmpty())
        header.Date = QDate::currentDate().toString(Qt::ISODate);
    if (header.VoucherTypeID == 0)
        header.VoucherTypeID = defaultType;
}
