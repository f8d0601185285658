// The operation log (1324): the list windows write one record per editing command ("I"); the
// log window lists the records ("Q", rows for QueryProvider) and deletes them all ("D").
#include "server/methods/Methods.h"

#include "platform/DataPacket.h"
#include "platform/calls/ShellCalls.h"
#include "server/accountset/OperationLog.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kStatusArg = ShellCalls::ProcessWorkLog.StatusArg;
constexpr int kStatusOk = 0;
constexpr int kStatusNoRecords = -2;
constexpr int kStatusFailed = -1;

// The record names the session's own operator, whatever id the client sent.
void WriteRecord(TSession& session, TDatabase& db, const QVariantList& args)
{
    session.RequireOperator(args.value(0).toString());
    WriteOperationRecord(db.Handle(), {session.OperatorID(), args.value(3).toString(), args.value(4).toString(),
                                       args.value(5).toString(), args.value(6).toString(), args.value(7).toString(),
                                       args.value(8).toString()});
}

int ListRecords(TSession& session, TDatabase& db)
{
    TDataPacket packet = OperationRecords(db.Handle());
    const bool none = packet.Rows.isEmpty();
    session.Prepare("QueryProvider", std::move(packet));
    return none ? kStatusNoRecords : kStatusOk;
}

QVariant ProcessWorkLog(TSession& session, QVariantList& args)
{
    TDatabase* db = session.AccountSet();
    if (!db || !session.LoggedIn()) {
        args[kStatusArg] = kStatusFailed;
        return {};
    }
    const QString mode = args.value(2).toString().trimmed().toUpper();
    if (mode == "I") {
        WriteRecord(session, *db, args);
        args[kStatusArg] = kStatusOk;
    } else if (mode == "Q") {
        args[kStatusArg] = ListRecords(session, *db);
    } else if (mode == "D") {
        args[kStatusArg] = ClearOperationRecords(db->Handle());
    } else {
        throw EMethodError("Unknown operation-log mode " + mode);
    }
    return {};
}

}  // namespace

void RegisterWorkLogMethods(TMethodTable& table)
{
    table.Add(ShellCalls::ProcessWorkLog, ProcessWorkLog);
}
