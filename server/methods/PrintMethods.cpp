// Server methods that print jobs call by name: system values for the company details, one
// business unit or employee record, and the goods details of a document.
#include "server/methods/Methods.h"

#include "platform/calls/ShellCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/methods/MethodTable.h"
#include "server/setupdata/PrintRecords.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusNotFound = -1;
constexpr int kStatusNoDatabase = -2;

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
    if (kind.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
        packet = SetupData::UnitForPrint(*set, id.trimmed());
    else if (kind.trimmed().compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        packet = SetupData::EmployeeForPrint(*set, id.trimmed());
    const int status = packet.Rows.isEmpty() ? kStatusNotFound : kStatusOk;
    session.Prepare("BasicProvider", std::move(packet));
    return status;
}

// AccGetSystemValue / GetSystemValue (var name, var value): the value as text, "" when absent.
QVariant GetSystemValue(TSession& session, QVariantList& args)
{
    TDatabase* set = session.AccountSet();
    args[1] = set ? ReadSystemValue(set->Handle(), args[0].toString().trimmed()) : QString();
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
