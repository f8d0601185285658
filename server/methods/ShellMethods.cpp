// Server methods of the client's shared utilities: the server's folder and its clock.
#include "server/methods/Methods.h"

#include "platform/calls/ShellCalls.h"
#include "server/methods/AccountSetMethods.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

#include <QDateTime>
#include <QDir>

namespace {

// 1226 (kind, var value): the folder on this computer below which the client's backup window
// places its backup and demo folders: the server's data folder. The login wizard's restore of
// the demonstration set asks for it before login.
QVariant GetServerPath(TSession& session, QVariantList& args)
{
    args[1] = ServerPathForClients(session.Context.Storage.DataDir());
    return QVariant();
}

// 1078 (var date-time): the server's date and time.
QVariant GetServerDateTime(TSession&, QVariantList& args)
{
    args[0] = QDateTime::currentDateTime();
    return QVariant();
}

}  // namespace

void RegisterShellMethods(TMethodTable& table)
{
    table.Add(ShellCalls::GetServerPath, GetServerPath, TCallAccess::LoginPath);
    table.Add(ShellCalls::GetServerDateTime, GetServerDateTime);
}
