/*
 * Builds the packets from which a business unit's or an employee's card is printed. Each query
 * selects its columns in the order of a matching column list, and PacketOf joins the two by
 * position, giving the values the names and types of the list. The SQL column names never reach
 * the packet, so a column added, removed or moved in a list needs the same change in its SELECT.
 */
#include "server/setupdata/PrintRecords.h"

#include "server/setupdata/SetupStore.h"

namespace SetupData {

namespace {

// A packet column: the name the print template uses and the type its values are converted to.
struct TColumn {
    const char* Name;
    TFieldType Type;
};

// A one-record (or empty) packet of the named columns from the rows of a query.
TDataPacket PacketOf(const QList<TColumn>& columns, const QList<QVariantList>& rows)
{
    TDataPacket packet;
    // The fields are added even when the query finds no row, so an unknown id still gives a packet
    // with its full set of columns.
    for (const TColumn& c : columns)
        packet.Fields.append({QString::fromLatin1(c.Name), c.Type, 0});
    for (const QVariantList& row : rows) {
        QVector<QVariant> cells;
        for (int i = 0; i < columns.size(); ++i) {
            // value(i) gives a null variant beyond the end of the row, where an index would be out
            // of bounds.
            const QVariant v = row.value(i);
            const TFieldType type = columns[i].Type;
            cells.append(v.isNull() ? NullFieldValue(type)
                         : type == TFieldType::ftFloat ? QVariant(v.toDouble())
                                                       : QVariant(v.toString()));
        }
        packet.Rows.append(cells);
    }
    return packet;
}

// AreaName is the ninth entry and takes the ninth selected column, a.LongName, the area's name.
// The two sums at the end are the only numbers.
const QList<TColumn> kUnitColumns = {
    {"CodeName", TFieldType::ftString},  {"LongName", TFieldType::ftString},
    {"ShortName", TFieldType::ftString}, {"Linkman", TFieldType::ftString},
    {"Telephone", TFieldType::ftString}, {"MovePhone", TFieldType::ftString},
    {"Faxes", TFieldType::ftString},     {"Postalcode", TFieldType::ftString},
    {"AreaName", TFieldType::ftString},  {"TaxNumber", TFieldType::ftString},
    {"EMail", TFieldType::ftString},     {"HTTP", TFieldType::ftString},
    {"BankACount", TFieldType::ftString}, {"Address", TFieldType::ftString},
    {"Memo", TFieldType::ftString},      {"ReceiveSumTo", TFieldType::ftFloat},
    {"PayableSumTo", TFieldType::ftFloat},
};

// Here the full name comes before the code, the reverse of the unit list, and the SELECT follows
// suit. BranchName takes the department's LongName.
const QList<TColumn> kEmployeeColumns = {
    {"LongName", TFieldType::ftString},   {"CodeName", TFieldType::ftString},
    {"Sex", TFieldType::ftString},        {"Learning", TFieldType::ftString},
    {"WorkDate", TFieldType::ftString},   {"Birthday", TFieldType::ftString},
    {"BranchName", TFieldType::ftString}, {"SaleBounty", TFieldType::ftFloat},
    {"Telephone", TFieldType::ftString},  {"MovePhone", TFieldType::ftString},
    {"EMail", TFieldType::ftString},      {"IdentityNumber", TFieldType::ftString},
    {"Address", TFieldType::ftString},    {"Memo", TFieldType::ftString},
};

}  // namespace

TDataPacket UnitForPrint(TDatabase& set, const QString& id)
{
    // The LEFT JOIN keeps a unit whose AreaID matches no area: it still prints, with a null
    // AreaName. An inner join would return no row for it.
    return PacketOf(kUnitColumns,
                    Rows(set,
                         QStringLiteral("SELECT u.CodeName, u.LongName, u.ShortName, u.Linkman, u.Telephone, "
                                        "u.MovePhone, u.Faxes, u.Postalcode, a.LongName, u.TaxNumber, u.EMail, "
                                        "u.HTTP, u.BankAcount, u.Address, u.Memo, u.ReceiveSumTo, u.PayableSumTo "
                                        "FROM AAAAABY u LEFT JOIN AAAAAAJ a ON a.SelfID = u.AreaID "
                                        "WHERE u.SelfID = ?"),
                         {id}));
}

TDataPacket EmployeeForPrint(TDatabase& set, const QString& id)
{
    // An employee without a matching department is kept in the same way, with BranchName null.
    return PacketOf(kEmployeeColumns,
                    Rows(set,
                         QStringLiteral("SELECT e.LongName, e.CodeName, e.Sex, e.Learning, e.WorkDate, e.Birthday, "
                                        "b.LongName, e.SaleBounty, e.Telephone, e.MovePhone, e.EMail, "
                                        "e.IdentityNumber, e.Address, e.Memo "
                                        "FROM AAAAADG e LEFT JOIN AAAAABS b ON b.SelfID = e.BranchID "
                                        "WHERE e.SelfID = ?"),
                         {id}));
}

}  // namespace SetupData
