// Server methods of the connection path (login wizard, reconnection, start-up).
#include "server/methods/Methods.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/AccountSetUpgrade.h"
#include "server/accountset/LoginOperators.h"
#include "server/ledger/LedgerSystemValues.h"
#include "server/payroll/Payroll.h"
#include "platform/calls/ShellCalls.h"
#include "server/methods/AccountSetMethods.h"
#include "server/methods/MethodTable.h"
#include "server/session/ClientSql.h"
#include "server/session/Session.h"
#include "server/schema/Schema.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMethods, "quill.server.methods")

namespace {

const QString kSystemCode = QStringLiteral("CW");
const QString kServerVersion = QStringLiteral("9.31");

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = -1;
constexpr int kStatusNoDatabase = -2;

bool IsOurSystem(const QVariant& code)
{
    return code.toString().trimmed().compare(kSystemCode, Qt::CaseInsensitive) == 0;
}

// 1224 CheckClientVersion (system, version, program date, var upgrade flag) -> 1 refuses.
// This server offers no automatic upgrade, so the flag stays 0.
QVariant CheckClientVersion(TSession&, QVariantList& args)
{
    args[3] = 0;
    const bool accepted = IsOurSystem(args[0]) && args[1].toString().trimmed() == kServerVersion;
    return accepted ? 0 : 1;
}

// 1206 OpenSystem (system code, var status).
QVariant OpenSystem(TSession&, QVariantList& args)
{
    args[1] = IsOurSystem(args[0]) ? kStatusOk : kStatusFailed;
    return QVariant();
}

// 1207 OpenDatabase (name, var status, client version): "Master" or a listed DBName.
QVariant OpenDatabase(TSession& session, QVariantList& args)
{
    session.ClientVersion = args.value(2).toString().trimmed();
    try {
        args[1] = session.OpenDatabase(args[0].toString()) ? kStatusOk : kStatusNoDatabase;
    } catch (const EStorageError& e) {
        // A listed set whose file is missing or damaged: the client reports it as not opened.
        qCWarning(lcMethods) << "cannot open account set" << args[0].toString() << ":" << e.what();
        args[1] = kStatusNoDatabase;
    }
    return QVariant();
}

// 1108 OpenMasterSQLText (list text without "SELECT * FROM", var status) -> QueryProvider.
QVariant OpenMasterSQLText(TSession& session, QVariantList& args)
{
    const TClientSqlResult result = RunClientSql(session, session.Master(),
                                                 "SELECT * FROM " + args[0].toString(),
                                                 TClientSqlAccess::ReadOnly);
    session.Prepare("QueryProvider", result.Rows);
    args[1] = result.Status;
    return QVariant();
}

// 1225 ExecServerSQL (text, rows wanted, var status) -> dspExecSQL when rows are wanted. Before
// login (the wizard's existence tests) the text may only read.
QVariant ExecServerSQL(TSession& session, QVariantList& args)
{
    if (RunMaintenanceStatement(session, args))
        return QVariant();
    const TClientSqlAccess access = session.LoggedIn() ? TClientSqlAccess::ReadWrite
                                                       : TClientSqlAccess::ReadOnly;
    const TClientSqlResult result = RunClientSql(session, session.CurrentDatabase(),
                                                 args[0].toString(), access);
    session.Prepare("dspExecSQL", args[1].toBool() ? result.Rows : TDataPacket());
    args[2] = result.Status;
    return QVariant();
}

// 3063 GetMobileAccountSet (var restriction flag, var database name). This server ties no login
// to one account set: flag 0, the operator chooses the set.
QVariant GetMobileAccountSet(TSession&, QVariantList& args)
{
    args[0] = 0;
    args[1] = QString("");
    return QVariant();
}

// 3068 CheckPhoneLogin (phone, var flag, var database name, var operator name). No phone-number
// login rule: flag 0, the names stay as sent.
QVariant CheckPhoneLogin(TSession&, QVariantList& args)
{
    args[1] = 0;
    return QVariant();
}

// 5011 OpenSQLText (text, var status) -> QueryProvider and QueryProvider2.
QVariant OpenSQLText(TSession& session, QVariantList& args)
{
    const TClientSqlResult result = RunClientSql(session, session.CurrentDatabase(),
                                                 args[0].toString());
    session.Prepare("QueryProvider", result.Rows);
    session.Prepare("QueryProvider2", result.Rows);
    args[1] = result.Status;
    return QVariant();
}

// GetClientSqlError (var text): why the last SQL text of this session failed.
QVariant GetClientSqlError(TSession& session, QVariantList& args)
{
    args[0] = session.ClientSqlError;
    return QVariant();
}

// 5043 GetLoginUserList (var status) -> QueryProvider: the open account set's operators.
QVariant GetLoginUserList(TSession& session, QVariantList& args)
{
    TDatabase* set = session.AccountSet();
    if (!set) {
        session.Prepare("QueryProvider", TDataPacket());
        args[0] = kStatusNoDatabase;
        return QVariant();
    }
    try {
        session.Prepare("QueryProvider", LoginOperatorList(*set));
        args[0] = kStatusOk;
    } catch (const std::exception& e) {
        qCWarning(lcMethods) << "cannot list the operators of" << session.DatabaseName() << ":" << e.what();
        session.Prepare("QueryProvider", TDataPacket());
        args[0] = kStatusFailed;
    }
    return QVariant();
}

// 5060 GetSysValue (name, var value): the value as text, "" when absent; before login only the
// versions, which the conversion of a linked product's set checks. A set of an older
// schema gives the older version for its tables, so the client offers the upgrade; a database
// without these books' tables (a linked product's) has no values.
QVariant GetSysValue(TSession& session, QVariantList& args)
{
    const QString name = args[0].toString().trimmed();
    const bool versionValue = name.compare(QLatin1String("TabVersion"), Qt::CaseInsensitive) == 0 ||
                              name.compare(QLatin1String("ProVersion"), Qt::CaseInsensitive) == 0;
    if (!session.LoggedIn() && !versionValue)
        throw EMethodError(QString("GetSysValue needs a logged-in operator for any value but the versions"));
    if (!session.AccountSet()) {
        args[1] = QString();
        return QVariant();
    }
    sqlite3* set = session.AccountSet()->Handle();
    if (session.SetOutdated() && StoredSchemaVersion(set) == 0)
        args[1] = QString();
    else if (session.SetOutdated() && name.compare(QLatin1String("TabVersion"), Qt::CaseInsensitive) == 0)
        args[1] = QString::fromLatin1(kOlderDatabaseVersion);
    else
        args[1] = ReadSystemValue(set, name);
    return QVariant();
}

// 5061 SetSysValue (name, value, description, var status). The values the ledger's rules read are
// refused where only the ledger may change them.
QVariant SetSysValue(TSession& session, QVariantList& args)
{
    const QString name = args[0].toString().trimmed();
    if (name.isEmpty()) {
        args[3] = kStatusFailed;
        return QVariant();
    }
    sqlite3* set = session.AccountSet()->Handle();
    QString refusal = SystemValueRefusal(set, name, args[1].toString());
    if (refusal.isEmpty())
        refusal = PayrollSystemValueRefusal(session.OperatorRights(), name);
    if (!refusal.isEmpty()) {
        qCWarning(lcMethods) << "SetSysValue refused:" << refusal;
        args[3] = kStatusFailed;
        return QVariant();
    }
    WriteSystemValue(set, name, args[1].toString(), args[2].toString());
    args[3] = kStatusOk;
    return QVariant();
}

}  // namespace

void RegisterConnectionMethods(TMethodTable& table)
{
    table.Add(ShellCalls::CheckClientVersion, CheckClientVersion, TCallAccess::LoginPath);
    table.Add(ShellCalls::OpenSystem, OpenSystem, TCallAccess::LoginPath);
    table.Add(ShellCalls::OpenDatabase, OpenDatabase, TCallAccess::LoginPath);
    table.Add(ShellCalls::OpenMasterSQLText, OpenMasterSQLText, TCallAccess::LoginPath);
    table.Add(ShellCalls::ExecServerSQL, ExecServerSQL, TCallAccess::LoginPath);
    table.Add(ShellCalls::GetMobileAccountSet, GetMobileAccountSet, TCallAccess::LoginPath);
    table.Add(ShellCalls::CheckPhoneLogin, CheckPhoneLogin, TCallAccess::LoginPath);
    table.Add(ShellCalls::GetLoginUserList, GetLoginUserList, TCallAccess::LoginPath);
    table.Add(ShellCalls::OpenSQLText, OpenSQLText);
    table.Add(ShellCalls::GetClientSqlError, GetClientSqlError);
    table.Add(ShellCalls::GetSysValue, GetSysValue, TCallAccess::LoginPath);
    table.Add(ShellCalls::SetSysValue, SetSysValue);
}
