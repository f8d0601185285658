/*
 * Turns each typed call into a positional argument list, sends it to the application server and
 * reads the answers back from that same list. Values to send and places to be filled share the
 * list, so the order of its elements must match the catalogue row named in the call. Functions
 * that need just the status go through CallForStatus; the others keep the list in args and index
 * it after the call. Rows that a call prepares are not fetched here.
 */
#include "shell/ShellServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/SetupCalls.h"
#include "platform/calls/ShellCalls.h"

namespace ShellServer {

TClientVersionCheck CheckClientVersion(AppServer& server, const QString& systemCode,
                                       const QString& version, const QDateTime& programDate)
{
    QVariantList args{systemCode, version, programDate, 0};
    // One call gives two answers: the return value is the comparison result, and the fourth
    // argument, sent as 0, counts as an upgrade offer when it comes back as 1.
    const int result = CallMethod(server, ShellCalls::CheckClientVersion, args).toInt();
    return {result, args[3].toInt() == 1};
}

int OpenSystem(AppServer& server, const QString& systemCode)
{
    return CallForStatus(server, ShellCalls::OpenSystem, {systemCode, 0});
}

int OpenDatabase(AppServer& server, const QString& dbName, const QString& version)
{
    // The client's version travels after the two arguments every caller sends.
    QVariantList args{dbName, 0, version};
    server.Call(ShellCalls::OpenDatabase.Id, args);
    // The status is taken out of args, so this must follow the call that fills the list.
    return StatusOf(ShellCalls::OpenDatabase, args);
}

int OpenMasterSQLText(AppServer& server, const QString& text)
{
    return CallForStatus(server, ShellCalls::OpenMasterSQLText, {text, 0});
}

int ExecServerSQL(AppServer& server, const QString& sql, bool select)
{
    return CallForStatus(server, ShellCalls::ExecServerSQL, {sql, select, 0});
}

TMobileAccountSet GetMobileAccountSet(AppServer& server)
{
    QVariantList args{0, QString()};
    CallMethod(server, ShellCalls::GetMobileAccountSet, args);
    return {args[0].toInt(), args[1].toString()};
}

TPhoneLogin CheckPhoneLogin(AppServer& server, const QString& phone, const QString& dbName)
{
    QVariantList args{phone, 0, dbName, QString()};
    CallMethod(server, ShellCalls::CheckPhoneLogin, args);
    // The name sent in args[2] is read again from the same place, so DbName is what the list holds
    // after the call and may differ from dbName.
    return {args[1].toInt(), args[2].toString(), args[3].toString()};
}

int GetLoginUserList(AppServer& server)
{
    return CallForStatus(server, ShellCalls::GetLoginUserList, {0});
}

int OpenSQLText(AppServer& server, const QString& text)
{
    return CallForStatus(server, ShellCalls::OpenSQLText, {text, 0});
}

QString GetClientSqlError(AppServer& server)
{
    QVariantList args{QString()};
    CallMethod(server, ShellCalls::GetClientSqlError, args);
    return args[0].toString();
}

QVariant GetSysValue(AppServer& server, const QString& name)
{
    QVariantList args{name, QVariant()};
    CallMethod(server, ShellCalls::GetSysValue, args);
    return args[1];
}

int SetSysValue(AppServer& server, const QString& name, const QString& value,
                const QString& description)
{
    // The last place starts at -1 because 0 means stored.
    return CallForStatus(server, ShellCalls::SetSysValue, {name, value, description, -1});
}

int WriteWorkLog(AppServer& server, const TWorkLogEntry& entry)
{
    // Counted from 0, places 1, 9 and 10 go out as empty strings because TWorkLogEntry has no
    // field for them; place 11 starts as 0. Moving an element would log a value under another
    // heading.
    return CallForStatus(server, ShellCalls::ProcessWorkLog,
                         {entry.OperatorId, QString(), entry.Mode, entry.Computer, entry.Address,
                          entry.Date, entry.Module, entry.Event, entry.Content, QString(), QString(), 0});
}

QString GetServerPath(AppServer& server)
{
    QVariantList args{0, QVariant()};
    CallMethod(server, ShellCalls::GetServerPath, args);
    return args[1].toString();
}

QDateTime GetServerDateTime(AppServer& server, const QDateTime& local)
{
    QVariantList args{local};
    CallMethod(server, ShellCalls::GetServerDateTime, args);
    // The local time went out in this same place; toDateTime gives an invalid value when what is
    // there cannot be converted.
    return args[0].toDateTime();
}

TBasicInfoText GetBasicInfoText(AppServer& server, QChar kind, QChar field, const QString& id)
{
    QVariantList args{QString(kind), QString(field), id, QString(), 0};
    CallMethod(server, SetupCalls::GetBasicInfoText, args);
    return {StatusOf(SetupCalls::GetBasicInfoText, args), args[3].toString()};
}

int GetRecordNames(AppServer& server, const QString& accountId, const QString& unitId,
                   const QString& employeeId)
{
    return CallForStatus(server, SetupCalls::GetRecordNames,
                         {accountId, QString(), unitId, employeeId, QString(), 0});
}

int GetBusinessUnit(AppServer& server, QChar kind, const QString& id)
{
    return CallForStatus(server, SetupCalls::GetBusinessUnit, {QString(kind), id, 0});
}

int MaintainAccountPeriods(AppServer& server, int period, const QString& start, const QString& end,
                           QChar op)
{
    return CallForStatus(server, SetupCalls::MaintainAccountPeriods,
                         {period, start, end, QString(op), -1});
}

}  // namespace ShellServer
