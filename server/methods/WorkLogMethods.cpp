// The operation log (1324): the list windows write one record per editing command ("I"); the
// log window lists the records ("Q", rows for QueryProvider) and deletes them all ("D").
#include "server/methods/Methods.h"

#include <QDateTime>

#include "platform/DataPacket.h"
#include "platform/calls/ShellCalls.h"
#include "server/methods/MethodTable.h"
#include "server/schema/WorkLogTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kStatusArg = ShellCalls::ProcessWorkLog.StatusArg;
constexpr int kStatusOk = 0;
constexpr int kStatusNoRecords = -2;
constexpr int kStatusFailed = -1;

const QString kTable = QString::fromLatin1(kWorkLogTable);
const QStringList kListedColumns{"Operator",   "Company",     "ComputerName", "ComputerIP", "LoginDate",
                                 "DateTime",   "ModuleName",  "ModuleEvent",  "WorkContent"};

QVariant ScalarText(TDatabase& db, const QString& sql, const QVariantList& binds)
{
    const QVariant v = db.Scalar(sql, binds);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// The record names the session's own operator, whatever id the client sent.
void WriteRecord(TSession& session, TDatabase& db, const QVariantList& args)
{
    session.RequireOperator(args.value(0).toString());
    const QString operatorId = session.OperatorID();
    const QVariant name = ScalarText(db, "SELECT [LongName] FROM [AAAAAHA] WHERE [PersonID] = ?", {operatorId});
    const QVariant company = ScalarText(db, "SELECT [SysValue] FROM [AAAAAHJ] WHERE [SysName] = 'CO_LongName'", {});
    db.Query("INSERT INTO [" + kTable + "] ([OperatorID], [Operator], [Company], [ComputerName], [ComputerIP], "
             "[LoginDate], [DateTime], [ModuleName], [ModuleEvent], [WorkContent]) VALUES (?,?,?,?,?,?,?,?,?,?)",
             {operatorId, name, company, args.value(3).toString(), args.value(4).toString(), args.value(5).toString(),
              QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"), args.value(6).toString(),
              args.value(7).toString(), args.value(8).toString()});
}

int ListRecords(TSession& session, TDatabase& db)
{
    const QList<QVariantList> rows =
        db.Query("SELECT [" + kListedColumns.join("], [") + "] FROM [" + kTable + "] ORDER BY [ID]");
    TDataPacket packet;
    for (const QString& column : kListedColumns)
        packet.Fields.append({column, TFieldType::ftString, 255});
    for (const QVariantList& row : rows) {
        QVector<QVariant> cells;
        for (const QVariant& v : row)
            cells.append(QVariant(v.toString()));
        packet.Rows.append(cells);
    }
    session.Prepare("QueryProvider", std::move(packet));
    return rows.isEmpty() ? kStatusNoRecords : kStatusOk;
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
        db->Exec("DELETE FROM [" + kTable + "]");
        args[kStatusArg] = db->Changes();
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
