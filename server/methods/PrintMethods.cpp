// Server methods that print jobs call by name: system values for the company details, one
// business unit or employee record, and the goods details of a document.
#include "server/methods/Methods.h"

#include "platform/calls/ShellCalls.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusNotFound = -1;
constexpr int kStatusNoDatabase = -2;

struct TColumn {
    const char* Name;
    TFieldType Type;
};

// A one-record (or empty) packet of the named columns from the rows of a query.
TDataPacket PacketOf(const QList<TColumn>& columns, const QList<QVariantList>& rows)
{
    TDataPacket packet;
    for (const TColumn& c : columns)
        packet.Fields.append({QString::fromLatin1(c.Name), c.Type, 0});
    for (const QVariantList& row : rows) {
        QVector<QVariant> cells;
        for (int i = 0; i < columns.size(); ++i) {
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

const QList<TColumn> kEmployeeColumns = {
    {"LongName", TFieldType::ftString},   {"CodeName", TFieldType::ftString},
    {"Sex", TFieldType::ftString},        {"Learning", TFieldType::ftString},
    {"WorkDate", TFieldType::ftString},   {"Birthday", TFieldType::ftString},
    {"BranchName", TFieldType::ftString}, {"SaleBounty", TFieldType::ftFloat},
    {"Telephone", TFieldType::ftString},  {"MovePhone", TFieldType::ftString},
    {"EMail", TFieldType::ftString},      {"IdentityNumber", TFieldType::ftString},
    {"Address", TFieldType::ftString},    {"Memo", TFieldType::ftString},
};

// The record of kind "B" (business unit) or "E" (employee) with that id into BasicProvider;
// the status of the lookup.
int PrepareSingleBasicInfo(TSession& session, const QString& kind, const QString& id)
{
    TDatabase* set = session.AccountSet();
    if (!set) {
        session.Prepare("BasicProvider", TDataPacket());
        return kStatusNoDatabase;
    }
    TDataPacket packet;
    if (kind.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) {
        packet = PacketOf(kUnitColumns, set->Query(
            "SELECT u.CodeName, u.LongName, u.ShortName, u.Linkman, u.Telephone, u.MovePhone, "
            "u.Faxes, u.Postalcode, a.LongName, u.TaxNumber, u.EMail, u.HTTP, u.BankAcount, "
            "u.Address, u.Memo, u.ReceiveSumTo, u.PayableSumTo "
            "FROM AAAAABY u LEFT JOIN AAAAAAJ a ON a.SelfID = u.AreaID WHERE u.SelfID = ?",
            {id.trimmed()}));
    } else if (kind.trimmed().compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
        packet = PacketOf(kEmployeeColumns, set->Query(
            "SELECT e.LongName, e.CodeName, e.Sex, e.Learning, e.WorkDate, e.Birthday, "
            "b.LongName, e.SaleBounty, e.Telephone, e.MovePhone, e.EMail, e.IdentityNumber, "
            "e.Address, e.Memo "
            "FROM AAAAADG e LEFT JOIN AAAAABS b ON b.SelfID = e.BranchID WHERE e.SelfID = ?",
            {id.trimmed()}));
    }
    const int status = packet.Rows.isEmpty() ? kStatusNotFound : kStatusOk;
    session.Prepare("BasicProvider", std::move(packet));
    return status;
}

// AccGetSystemValue / GetSystemValue (var name, var value): the value as text, "" when absent.
QVariant GetSystemValue(TSession& session, QVariantList& args)
{
    TDatabase* set = session.AccountSet();
    const QVariant value = set ? set->Scalar(
        "SELECT SysValue FROM AAAAAHJ WHERE lower(trim(SysName)) = lower(trim(?))",
        {args[0].toString()}) : QVariant();
    args[1] = value.isNull() ? QString() : value.toString();
    return QVariant();
}

// AccQuerySingleBasicInfo (kind, var id, var status).
QVariant AccQuerySingleBasicInfo(TSession& session, QVariantList& args)
{
    args[2] = PrepareSingleBasicInfo(session, args[0].toString(), args[1].toString());
    return QVariant();
}

// QuerySingleBasicInfo ("00000", "", kind, var id, var status).
QVariant QuerySingleBasicInfo(TSession& session, QVariantList& args)
{
    args[4] = PrepareSingleBasicInfo(session, args[2].toString(), args[3].toString());
    return QVariant();
}

// PrintQueryBasicInfo ("00000", "00000", "P", var goods ids, var status). Goods belong to the
// inventory product, which this server does not keep: no goods details.
QVariant PrintQueryBasicInfo(TSession& session, QVariantList& args)
{
    session.Prepare("BasicProvider", TDataPacket());
    args[4] = kStatusNotFound;
    return QVariant();
}

}  // namespace

void RegisterPrintMethods(TMethodTable& table)
{
    table.Add(ShellCalls::AccGetSystemValue, GetSystemValue);
    table.Add(ShellCalls::GetSystemValue, GetSystemValue);
    table.Add(ShellCalls::AccQuerySingleBasicInfo, AccQuerySingleBasicInfo);
    table.Add(ShellCalls::QuerySingleBasicInfo, QuerySingleBasicInfo);
    table.Add(ShellCalls::PrintQueryBasicInfo, PrintQueryBasicInfo);
}
