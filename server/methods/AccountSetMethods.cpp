// Server methods of the account-set databases: the backup list (1082), backing up and deleting
// a backup (1216), restoring (1217), creating (1208) and deleting (1055) an account set, and the
// database scripts (1040, folder "Data"). Every folder and name a client sends is checked: only
// plain names, and only the server's own folders.
#include "server/methods/AccountSetMethods.h"

#include "platform/Gbk.h"
#include "platform/calls/MaintenanceCalls.h"
#include "platform/calls/PeriodEndCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/accountset/AccountSetBackup.h"
#include "server/accountset/AccountSetRemoval.h"
#include "server/accountset/AccountSetRestore.h"
#include "server/accountset/AccountSetUpgrade.h"
#include "server/accountset/PasswordStore.h"
#include "server/accountset/ServerAdministrator.h"
#include "server/ledger/Ledger.h"
#include "server/methods/MethodTable.h"
#include "server/methods/Methods.h"
#include "server/session/ClientSql.h"
#include "server/session/Session.h"
#include "server/sql/SqlBatch.h"
#include "server/storage/Storage.h"

#include <QDate>
#include <QDir>
#include <QLoggingCategory>

#include <optional>

// Carries out account-set calls: each method decodes a positional argument list, checks what the
// session may do and writes its outcome into a var slot of that same list. Client paths are
// reduced to one of two known folders before a file is looked up. Creating and deleting ask for
// the server administrator's name and password instead of an operator's right. Deletion and
// scripts first take a hold on the set, and a maintenance statement may keep a reservation in the
// same shared use table after its call ends.
Q_LOGGING_CATEGORY(lcAccountSets, "quill.server.accountsets")

namespace {

constexpr int kBackupModule = 227;
constexpr int kRestoreModule = 228;

const QString kClientVersion = QString::fromLatin1(kDatabaseVersion);
const QString kDeleteMarker = QStringLiteral("[#Delete#]");

// Status codes written straight into the var slot, kept apart so that the client can tell a wrong
// administrator or another version from a general failure.
constexpr int kStatusFailed = -3;
constexpr int kStatusWrongAdministrator = -2;
constexpr int kStatusOtherVersion = -201;

enum class TBackupFolder { None, Backup, Demo };

// A client that named another version in its 1207.
bool OtherClientVersion(const TSession& session)
{
    // An empty version passes, so a session that has named none is not turned away.
    return !session.ClientVersion.isEmpty() && session.ClientVersion.compare(kClientVersion, Qt::CaseInsensitive) != 0;
}

bool HasRight(TSession& session, int module)
{
    // The login test comes first, so the ledger and its operator are not asked for in a session
    // without a login; such a session simply has no right.
    return session.LoggedIn() && session.Ledger().Operator().HasRight(module);
}

// The folder as 1226's path joined with "\" names it.
TBackupFolder FolderNamed(const TSession& session, const QString& path)
{
    // The comparison is exact, case included, against the text ServerPathForClients builds. With a
    // data folder D:\Srv\Data only D:\Srv\Data\Backup and D:\Srv\Data\Demo match; a trailing
    // backslash or a deeper path gives None.
    const QString server = ServerPathForClients(session.Context.Storage.DataDir());
    if (path == server + "\\Backup")
        return TBackupFolder::Backup;
    if (path == server + "\\Demo")
        return TBackupFolder::Demo;
    return TBackupFolder::None;
}

// Everything but Demo maps to the backup folder, None too, so callers must have turned None away
// before they ask.
QString LocalFolder(const TSession& session, TBackupFolder folder)
{
    const QString dataDir = session.Context.Storage.DataDir();
    return folder == TBackupFolder::Demo ? DemoFolder(dataDir) : BackupFolder(dataDir);
}

// Before login only the demonstration backups; after it the backups too, with right 227 or 228.
bool MayReadFolder(TSession& session, TBackupFolder folder)
{
    if (folder == TBackupFolder::Demo)
        return true;
    // None fails this test whatever the operator's rights, which is what keeps unknown paths away
    // from LocalFolder.
    return folder == TBackupFolder::Backup &&
           (HasRight(session, kBackupModule) || HasRight(session, kRestoreModule));
}

TDemoPasswords FirstPasswords(const TSession& session)
{
    return {session.Context.Settings.AdminPassword, session.Context.Settings.DemoPassword};
}

void EnsureDemo(TSession& session)
{
    EnsureDemoBackup(session.Context.Storage.DataDir(), FirstPasswords(session));
}

// 1082 ("CW", folder path, var list).
QVariant GetBackupList(TSession& session, QVariantList& args)
{
    // Cleared before any check, so a refused folder and an empty one both answer an empty variant
    // rather than what the client sent in.
    args[2] = QVariant();
    const TBackupFolder folder = FolderNamed(session, args[1].toString());
    if (!MayReadFolder(session, folder))
        return {};
    // The demonstration backup is ensured before the folder is listed, so that the list can
    // already contain it.
    if (folder == TBackupFolder::Demo)
        EnsureDemo(session);
    QStringList lines;
    // One backup becomes one line "name|date"; lines are joined with CR LF, without one at the
    // end, and converted to GBK as a whole.
    for (const auto& [name, date] : ListBackups(LocalFolder(session, folder)))
        lines << name + "|" + date;
    if (!lines.isEmpty())
        args[2] = ToGbk(lines.join("\r\n"));
    return {};
}

// The automatic backup of an operator without the backup right: only when it is due by the
// set's own values, which then record it.
bool AutomaticBackupDue(sqlite3* set)
{
    bool number = false;
    // A value that is missing, not a number, zero or negative switches the automatic backup off.
    const int days = ReadSystemValue(set, "AutoBackupDay").trimmed().toInt(&number);
    if (!number || days <= 0)
        return false;
    const QDate last = QDate::fromString(ReadSystemValue(set, "LastBakupDate").trimmed(), Qt::ISODate);
    // No readable last date counts as due. With an interval of 7, a last backup 7 days ago is due
    // and one 6 days ago is not; a date in the future gives a negative count and is not due.
    return !last.isValid() || last.daysTo(QDate::currentDate()) >= days;
}

int BackUp(TSession& session, const QString& database, const QString& name)
{
    // Only the set this session has open can be backed up, because the handle below comes from the
    // session's own ledger and not from the name sent.
    if (database.compare(session.DatabaseName(), Qt::CaseInsensitive) != 0)
        return BackupStatus::Failed;
    sqlite3* set = session.Ledger().Database();
    // Lacking the right does not refuse the call by itself; it turns it into an automatic backup,
    // which must then be due.
    const bool automatic = !HasRight(session, kBackupModule);
    if (automatic && !AutomaticBackupDue(set))
        return BackupStatus::Failed;
    QString why;
    const int status = WriteAccountSetBackup(set, session.Context.Storage.DataDir(), name, &why,
                                             PasswordStore::HashesOf(session.Passwords(), session.DatabaseName()));
    if (status == BackupStatus::Failed)
        qCWarning(lcAccountSets) << "backup of" << database << "refused:" << why;
    // The date is recorded only after a finished automatic backup, so a failed one stays due and
    // the next call may try again.
    if (status == BackupStatus::Done && automatic)
        WriteSystemValue(set, "LastBakupDate", QDate::currentDate().toString(Qt::ISODate), "上次备份时间");
    return status;
}

// 1216 ("CW", database or "[#Delete#]", backup name, folder, var status). The backup always goes
// to the server's backup folder, whatever folder the client names.
QVariant BackupAccountSet(TSession& session, QVariantList& args)
{
    if (OtherClientVersion(session)) {
        args[4] = kStatusOtherVersion;
        return {};
    }
    const QString database = args[1].toString().trimmed();
    const QString name = args[2].toString().trimmed();
    // The marker in the database slot turns the call into a deletion, so it must be tested before
    // the text is taken for a database name.
    if (database == kDeleteMarker) {
        const bool allowed = HasRight(session, kBackupModule) || HasRight(session, kRestoreModule);
        // The right is tested first and short-circuits: without 227 or 228 DeleteBackup is not
        // called. A missing right and a failed deletion give the same status.
        args[4] = allowed && DeleteBackup(session.Context.Storage.DataDir(), name) ? 0 : BackupStatus::Failed;
        return {};
    }
    args[4] = BackUp(session, database, name);
    return {};
}

// The local file of a path the client built: a backup of the server's Backup or Demo folder.
QString BackupFileOfPath(TSession& session, const QString& path, TBackupFolder& folder)
{
    // Splits at the last backslash: D:\Srv\Data\Demo\Shop gives the folder D:\Srv\Data\Demo and
    // the name Shop. The folder goes back through the reference, so the caller can tell a folder
    // it must refuse from a backup that does not exist, both of which return an empty string.
    const qsizetype slash = path.lastIndexOf('\\');
    folder = slash < 0 ? TBackupFolder::None : FolderNamed(session, path.left(slash));
    if (folder == TBackupFolder::None)
        return QString();
    const QString name = path.mid(slash + 1).trimmed();
    return ExistingBackupIn(LocalFolder(session, folder), name);
}

// 1217 ("CW", new database, backup path, new caption, folder, var status). A restore never
// replaces a set: it makes a new one.
QVariant RestoreAccountSetMethod(TSession& session, QVariantList& args)
{
    TBackupFolder folder = TBackupFolder::None;
    const QString path = args[2].toString();
    // The demonstration backup must be ensured before the lookup below, which would otherwise
    // report it missing on a server that has not made it yet.
    if (FolderNamed(session, path.left(path.lastIndexOf('\\'))) == TBackupFolder::Demo)
        EnsureDemo(session);
    const QString file = BackupFileOfPath(session, path, folder);
    const bool allowed = folder == TBackupFolder::Demo ||
                         (folder == TBackupFolder::Backup && HasRight(session, kRestoreModule));
    // Permission is judged before the empty file name, so a session without right 228 gets the
    // same answer whether or not the named backup exists.
    if (!allowed) {
        qCWarning(lcAccountSets) << "restore refused: the path" << path << "is not a backup folder this session may read";
        args[5] = kStatusFailed;
        return {};
    }
    if (file.isEmpty()) {
        args[5] = RestoreStatus::Missing;
        return {};
    }
    // The request takes the local file found by the lookup, not the client's path; its last member
    // tells the restore that the source is a demonstration backup.
    TRestoreRequest request{file, args[1].toString().trimmed(), args[3].toString().trimmed(),
                            folder == TBackupFolder::Demo};
    QString why;
    const int status = RestoreAccountSet(session.Master(), session.Passwords(), session.Context.Storage.DataDir(),
                                         request, FirstPasswords(session), &why);
    if (status != RestoreStatus::Done)
        qCWarning(lcAccountSets) << "restore of" << file << "as" << request.DBName << "refused:" << why;
    args[5] = status;
    return {};
}

// The server administrator's name and password, with the delay of failed logins.
bool AdministratorAccepted(TSession& session, const QString& name, const QString& password)
{
    const TServerSettings& settings = session.Context.Settings;
    // Creating and deleting both come through here with this one key, so their failed tries are
    // recorded under it alike.
    const QString key = QStringLiteral("#server");
    TLoginThrottle& throttle = session.Context.LoginThrottle;
    // The wait comes before the password is looked at, and the callback lets it end once the call
    // is abandoned. A wait that yields no turn returns false, which the callers report like a
    // wrong password.
    if (!throttle.WaitForTurn(key, name, session.Peer, [&session] { return session.CallAbandoned(); }))
        return false;
    if (!IsServerAdministrator(session.Passwords(), {settings.ServerAdminName, settings.ServerAdminPassword}, name,
                               password)) {
        const int failures = throttle.Failed(key, name.trimmed(), session.Peer);
        qCWarning(lcAccountSets) << "wrong server administrator name or password from" << session.Peer
                                 << "(failure" << failures << ")";
        return false;
    }
    throttle.Succeeded(key, name.trimmed(), session.Peer);
    return true;
}

// 1208 ("CW", administrator, password, database name, caption, "CW", var status).
QVariant CreateAccountSetMethod(TSession& session, QVariantList& args)
{
    if (OtherClientVersion(session)) {
        args[6] = kStatusOtherVersion;
        return {};
    }
    // The version is settled before this point, so a client of another version gets -201 without
    // its password being tried or counted.
    if (!AdministratorAccepted(session, args[1].toString(), args[2].toString())) {
        args[6] = kStatusWrongAdministrator;
        return {};
    }
    const TServerSettings& settings = session.Context.Settings;
    NewAccountSetOptions options;
    options.dbName = args[3].toString().trimmed();
    options.caption = args[4].toString().trimmed();
    options.companyName = options.caption;
    options.adminPassword = settings.AdminPassword;
    options.operatorPassword = settings.DemoPassword;
    try {
        // Emptiness is tested first because front() needs at least one character. A name such as
        // 1Shop is refused here; the throw leads to the same log line and status as a failure
        // inside CreateAccountSet.
        if (options.dbName.isEmpty() || options.dbName.front().isDigit() || options.caption.isEmpty())
            throw std::runtime_error("The database name must not be empty nor begin with a digit, and the caption "
                                     "must not be empty");
        CreateAccountSet(session.Master().Handle(), session.Context.Storage.DataDir(), options);
        args[6] = 0;
    } catch (const std::exception& e) {
        qCWarning(lcAccountSets) << "account set" << options.dbName << "not created:" << e.what();
        args[6] = kStatusFailed;
    }
    return {};
}

// 1055 (administrator, password, account-set id, var status).
QVariant DeleteAccountSetMethod(TSession& session, QVariantList& args)
{
    if (!AdministratorAccepted(session, args[0].toString(), args[1].toString())) {
        args[3] = kStatusWrongAdministrator;
        return {};
    }
    // The client sends an id, not a name; text that is no number becomes 0. An id without a listed
    // database ends here, before anything is held or removed.
    const QString dbName = TStorage::ListedDatabaseOfId(session.Master(), args[2].toInt());
    if (dbName.isEmpty()) {
        args[3] = kStatusFailed;
        return {};
    }
    // The session steps over to Master if it has the doomed set open itself, so that its own
    // connection is not left on a database about to be removed.
    if (session.DatabaseName().compare(dbName, Qt::CaseInsensitive) == 0)
        session.OpenDatabase(QStringLiteral("Master"));
    // The hold is a local object that lasts until the method returns, so it covers the whole
    // removal below.
    const TAccountSetHold hold(session.Context.SetUse, dbName, &session);
    if (!hold.Held()) {
        qCWarning(lcAccountSets) << "account set" << dbName << "not deleted: other sessions have it open";
        args[3] = kStatusFailed;
        return {};
    }
    try {
        // Opened inside the try, so a session store that cannot be opened also ends in the failed
        // status, with nothing removed yet.
        std::unique_ptr<TDatabase> tokens = session.Context.Storage.OpenSessionStore();
        RemoveAccountSet(session.Context.Storage, session.Master(), session.Passwords(), *tokens, dbName);
        args[3] = 0;
    } catch (const std::exception& e) {
        qCWarning(lcAccountSets) << "account set" << dbName << "not deleted:" << e.what();
        args[3] = kStatusFailed;
    }
    return {};
}

// The upgrade and the creation change the schema under every connection: only the session that
// holds the set alone runs them.
int RunScriptAlone(TSession& session, const QString& script, QString& error)
{
    TDatabase* set = session.AccountSet();
    if (!set)
        return ScriptStatus::Failed;
    // Declared at function level so that it outlives RunDatabaseScript; in a narrower block other
    // sessions could come in while the schema changes.
    const TAccountSetHold hold(session.Context.SetUse, session.DatabaseName(), &session);
    if (!hold.Held()) {
        error = QStringLiteral("其他用户正在使用该账套，请所有其他用户退出后再升级！");
        return ScriptStatus::InUse;
    }
    TScriptRun run;
    run.Script = script;
    run.DBName = session.DatabaseName();
    run.Caption = TStorage::ListedCaption(session.Master(), run.DBName);
    // A set without a listed caption goes by its database name, so the script does not run with an
    // empty caption.
    if (run.Caption.isEmpty())
        run.Caption = run.DBName;
    run.DataDir = session.Context.Storage.DataDir();
    run.Hashes = PasswordStore::HashesOf(session.Passwords(), run.DBName);
    run.AdminPassword = session.Context.Settings.AdminPassword;
    const int status = RunDatabaseScript(*set, session.Passwords(), run, &error);
    session.SetUpgraded();
    return status;
}

}  // namespace

QString ServerPathForClients(const QString& dataDir)
{
    return QDir::toNativeSeparators(QDir(dataDir).absolutePath());
}

bool IsDatabaseScriptFolder(const QVariant& folder)
{
    // The whole text must match, apart from case and outer blanks; a subfolder of Data is not
    // accepted.
    return folder.toString().trimmed().compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0;
}

// 1040 ("CW", "Data", script, "ZIP", var status, var error text). The upgrade needs a logged-in
// operator; the creation, which the login wizard asks for before login, only finds a database
// without these books' tables.
QVariant RunDatabaseScriptMethod(TSession& session, QVariantList& args)
{
    // Emptied first, so the early return for an unknown script leaves no stale error text.
    args[5] = QString();
    const QString script = args[2].toString().trimmed();
    if (!IsDatabaseScript(script) || args[3].toString().compare(QLatin1String("ZIP"), Qt::CaseInsensitive) != 0) {
        args[4] = ScriptStatus::Missing;
        return {};
    }
    // The script's name decides: only one beginning with "Upgrade", in whatever case, needs the
    // login here.
    if (script.startsWith(QLatin1String("Upgrade"), Qt::CaseInsensitive) && !session.LoggedIn()) {
        args[4] = ScriptStatus::Failed;
        args[5] = QStringLiteral("升级账套须先登录");
        return {};
    }
    QString error;
    args[4] = RunScriptAlone(session, script, error);
    args[5] = error;
    return {};
}

namespace {

// The one maintenance node of the text, or null.
std::optional<SqlBatchNode> MaintenanceNode(const QString& text)
{
    try {
        SqlBatch batch = ParseSqlBatch(text);
        // Exactly one node is required, so a maintenance statement sent together with another is
        // not taken here.
        if (batch.Nodes.size() == 1 && batch.Nodes[0].NodeKind == SqlBatchNode::Kind::Maintenance)
            return std::move(batch.Nodes[0]);
    } catch (const std::exception&) {
        // Not ours to judge: the ordinary road reports it.
    }
    return std::nullopt;
}

// Sets the flag only when it returns true. Inner blanks are collapsed before comparing, and a
// value other than "true" or 1 means off.
bool IsSingleUserOption(const SqlBatchNode& node, bool& on)
{
    if (node.Arguments.size() < 3 ||
        node.Arguments[1].toString().simplified().compare(QLatin1String("single user"), Qt::CaseInsensitive) != 0)
        return false;
    const QString value = node.Arguments[2].toString().trimmed();
    on = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
    return true;
}

}  // namespace

bool RunMaintenanceStatement(TSession& session, QVariantList& args)
{
    const std::optional<SqlBatchNode> node = MaintenanceNode(args[0].toString());
    if (!node)
        return false;
    // An empty packet is prepared before the rights check, so refused statements and the
    // single-user option leave one under this provider too.
    session.Prepare("dspExecSQL", TDataPacket());
    const bool administrator = session.LoggedIn() && session.OperatorID().compare("00000") == 0 && session.AccountSet();
    // True means the statement was dealt with, not that it succeeded; false here would hand a
    // refused statement back to the caller as if it were none of this function's.
    if (!administrator) {
        qCWarning(lcAccountSets) << "maintenance statement refused: only the administrator of an open set may run it";
        args[2] = kStatusFailed;
        return true;
    }
    TAccountSetUse& use = session.Context.SetUse;
    bool singleUser = false;
    if (IsSingleUserOption(*node, singleUser)) {
        if (!singleUser)
            use.Release(session.DatabaseName(), &session);
        // Switching off short-circuits to success without reserving. Switching on succeeds only if
        // Reserve does, and the reservation outlasts this call.
        const bool held = !singleUser || use.Reserve(session.DatabaseName(), &session);
        if (!held)
            qCWarning(lcAccountSets) << "single user refused: other sessions have" << session.DatabaseName() << "open";
        args[2] = held ? 0 : kStatusFailed;
        return true;
    }
    const TClientSqlResult result = RunClientSql(session, *session.AccountSet(), args[0].toString());
    // A failed check gives the reservation back, so the set does not stay closed to other
    // sessions; other failed statements leave it in place.
    if (result.Status < 0 && node->Work == SqlMaintenance::Check)
        use.Release(session.DatabaseName(), &session);
    args[2] = result.Status;
    return true;
}

void RegisterAccountSetMethods(TMethodTable& table)
{
    // The four calls marked LoginPath do their own checks: the two on backups by folder and right,
    // creating and deleting by the administrator's password.
    table.Add(MaintenanceCalls::GetBackupList, GetBackupList, TCallAccess::LoginPath);
    table.Add(PeriodEndCalls::BackupAccountSet, BackupAccountSet);
    table.Add(MaintenanceCalls::RestoreAccountSet, RestoreAccountSetMethod, TCallAccess::LoginPath);
    table.Add(MaintenanceCalls::CreateAccountSet, CreateAccountSetMethod, TCallAccess::LoginPath);
    table.Add(MaintenanceCalls::DeleteAccountSet, DeleteAccountSetMethod, TCallAccess::LoginPath);
}
