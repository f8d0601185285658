/*
 * Turns a backup file into a new listed account set, and makes the demonstration backup when there
 * is none. RestoreAccountSet works on a private copy in the data folder: PrepareCopy checks and
 * upgrades it and takes out its password hashes, then ListAndMove inserts the master row, renames
 * the copy to its final name and stores the passwords before it commits. A check that fails throws
 * ERestoreRefused, which RestoreAccountSet turns into a status and a text after deleting the copy.
 * The backup itself is only read.
 */
#include "server/accountset/AccountSetRestore.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/AccountSetBackup.h"
#include "server/accountset/AccountSetFiles.h"
#include "server/accountset/PasswordStore.h"
#include "server/schema/Schema.h"
#include "server/storage/Storage.h"
#include "server/storage/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Raised by a check; its text goes to the log, the client gets the general refusal.
struct ERestoreRefused {
    // Returned to the caller of RestoreAccountSet unchanged. The struct does not derive from
    // std::exception, so a handler for that type does not catch it.
    int Status;
    QString Why;
};

[[noreturn]] void Refuse(const QString& why, int status = RestoreStatus::Refused)
{
    throw ERestoreRefused{status, why};
}

void CheckNewName(TDatabase& master, const QString& dataDir, const QString& dbName)
{
    try {
        ValidateDatabaseName(dbName);
    } catch (const std::exception& e) {
        Refuse(QString::fromUtf8(e.what()));
    }
    // ValidateDatabaseName has refused an empty name by now, so front() has a character to read.
    if (dbName.front().isDigit())
        Refuse("The database name " + dbName + " begins with a digit");
    // A file of that name counts as taken even when the master list does not name it, because the
    // restored copy is to be moved there.
    if (IsListedSet(master, dbName) || QFile::exists(AccountSetFilePath(dataDir, dbName)))
        Refuse("The database name " + dbName + " exists", RestoreStatus::NameTaken);
}

bool HasTable(sqlite3* db, const char* name)
{
    TStatement select(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    select.Bind(QString::fromLatin1(name));
    return select.Scalar().toInt() > 0;
}

void CheckIntegrity(sqlite3* db)
{
    // The check answers with the single row "ok" or with rows describing problems, so the first
    // row decides.
    TStatement integrity(db, "PRAGMA integrity_check");
    if (!integrity.Step() || integrity.Text(0) != QLatin1String("ok"))
        Refuse("The backup fails the integrity check");
}

// What a restored file must hold: an account set of a version this server knows and none of the
// server's own stores; the file is open on db.
void CheckHoldsAccountSet(sqlite3* db)
{
    for (const char* foreign : {"QuillDataBaseCW", "QuillOperatorPassword", "QuillSessionToken"})
        if (HasTable(db, foreign))
            Refuse(QString("The file is a store of the server (it holds %1), not an account set").arg(foreign));
    // An older version passes here and is upgraded later; a newer one is refused, since this
    // server has no steps for its schema.
    const int version = StoredSchemaVersion(db);
    if (version > AccountSetSchemaVersion())
        Refuse(QString("The backup has schema version %1, newer than this server's %2")
                   .arg(version).arg(AccountSetSchemaVersion()));
    for (const char* own : {"AAAAAHJ", "AAAAAHA", "AAAAAHR", "AAAAAGE"})
        if (version < 1 || !HasTable(db, own))
            Refuse("The file holds no account set");
}

TOperatorHashes TakeCarriedHashes(sqlite3* db)
{
    TOperatorHashes hashes;
    if (!HasTable(db, kBackupPasswordTable))
        return hashes;
    TStatement select(db, QString("SELECT OperatorID, Hash FROM %1").arg(kBackupPasswordTable));
    // Read to the end before the DROP below, because SQLite refuses to drop a table while a read
    // of it is still open.
    while (select.Step())
        hashes.append({select.Text(0), select.Text(1)});
    ExecSql(db, (std::string("DROP TABLE ") + kBackupPasswordTable).c_str());
    return hashes;
}

QStringList OperatorsOf(sqlite3* db)
{
    QStringList ids;
    TStatement select(db, "SELECT PersonID FROM AAAAAHA ORDER BY PersonID");
    while (select.Step())
        ids << select.Text(0).trimmed();
    return ids;
}

// The copy checked, its carried hashes taken out, its schema brought up to date and synced; the
// hashes come back.
TOperatorHashes PrepareCopy(const QString& copy, QStringList& operators)
{
    std::unique_ptr<TDatabase> db;
    try {
        db = TDatabase::Open(copy, false);
    } catch (const std::exception& e) {
        Refuse(QString::fromUtf8(e.what()));
    }
    try {
        PrepareStoredAccountSetConnection(db->Handle());
        CheckIntegrity(db->Handle());
        CheckHoldsAccountSet(db->Handle());
        TOperatorHashes hashes = TakeCarriedHashes(db->Handle());
        // The upgrade is one unit of work on the checked file: what it leaves needs no second
        // integrity check, only the schema it was to reach.
        if (StoredSchemaVersion(db->Handle()) < AccountSetSchemaVersion())
            UpgradeAccountSetSchema(db->Handle());
        // Asked a second time because the upgrade may have changed version and tables: what gets
        // listed must pass the same test as what came in.
        CheckHoldsAccountSet(db->Handle());
        operators = OperatorsOf(db->Handle());
        // Moves whatever a write-ahead log still holds into the main file. Only the main file is
        // renamed later, so changes left in the log would be lost.
        ExecSql(db->Handle(), "PRAGMA wal_checkpoint(TRUNCATE)");
        // The connection is closed before the sync and the rename, so nothing has the file open
        // under its temporary name.
        db.reset();
        if (!SyncFile(copy))
            Refuse("Cannot sync the restored file " + copy);
        return hashes;
    } catch (const ERestoreRefused&) {
        throw;
    } catch (const std::exception& e) {
        // A file that is not SQLite, or damaged past what the check reads, fails here.
        Refuse(QString::fromUtf8(e.what()));
    }
}

void StorePasswords(TDatabase& passwords, const QString& dbName, const TOperatorHashes& hashes,
                    const QStringList& operators, bool demo, const TDemoPasswords& first)
{
    // Clears hashes an earlier set of the same name may have left, so that none of them opens the
    // new one.
    PasswordStore::Forget(passwords, dbName);
    // A demonstration set gets the configured first passwords even if its backup carries hashes.
    // Any other set gets them only when no hash was carried.
    if (demo || hashes.isEmpty()) {
        PasswordStore::GiveFirstPasswords(passwords, dbName, operators, first.Admin, first.Operators);
        return;
    }
    TUnitOfWork unit(passwords.Handle(), "store the restored password hashes");
    for (const auto& [id, hash] : hashes)
        PasswordStore::SetHash(passwords, dbName, id, hash);
    unit.Commit();
}

void ListAndMove(TDatabase& master, TDatabase& passwords, const QString& copy, const QString& file,
                 const TRestoreRequest& request, const TOperatorHashes& hashes, const QStringList& operators,
                 const TDemoPasswords& first)
{
    // The row is inserted first but becomes visible to others only at the commit, after file and
    // passwords are in place.
    TUnitOfWork unit(master.Handle(), "list the restored account set");
    master.Query("INSERT INTO QuillDataBaseCW (DBCaption, DBName) VALUES (?, ?)",
                 {request.Caption.trimmed(), request.DBName});
    // Declared after unit and so destroyed before it: on success the marker goes once the row is
    // committed, on failure once the handler below has removed the file.
    const TPendingSetFile marker(file);
    // Tested again because the name may have been taken while the copy was being prepared. This
    // refusal stands outside the try block below, so a file that belongs to someone else is not
    // deleted.
    if (QFile::exists(file) || !QFile::rename(copy, file))
        Refuse("Cannot move the restored file to " + file, RestoreStatus::NameTaken);
    try {
        SyncFolder(QFileInfo(file).absolutePath());
        // The passwords are in a database of their own, outside this transaction. Storing them
        // before the commit means the set is not listed until its operators have their hashes.
        StorePasswords(passwords, request.DBName, hashes, operators, request.Demo, first);
        unit.Commit();
    } catch (...) {
        RemoveDatabaseFileSet(file);
        throw;
    }
}

}  // namespace

int RestoreAccountSet(TDatabase& master, TDatabase& passwords, const QString& dataDir,
                      const TRestoreRequest& request, const TDemoPasswords& firstPasswords, QString* why)
{
    // The random part keeps two restores to the same name apart, and the ".restoring" in it lets
    // the next start find a copy left behind.
    const QString copy = QStringLiteral("%1/%2.db.restoring-%3")
                             .arg(dataDir, request.DBName)
                             .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    try {
        // The tests that need no copy come first, so a missing file, an empty caption or a taken
        // name is refused before anything is written.
        if (!QFileInfo(request.BackupFile).isFile())
            Refuse("No backup file " + request.BackupFile, RestoreStatus::Missing);
        if (request.Caption.trimmed().isEmpty())
            Refuse("The account set needs a caption");
        CheckNewName(master, dataDir, request.DBName);
        if (!QFile::copy(request.BackupFile, copy))
            Refuse("Cannot copy " + request.BackupFile + " to " + copy);
        QStringList operators;
        const TOperatorHashes hashes = PrepareCopy(copy, operators);
        ListAndMove(master, passwords, copy, AccountSetFilePath(dataDir, request.DBName), request, hashes,
                    operators, firstPasswords);
        return RestoreStatus::Done;
    } catch (const ERestoreRefused& refusal) {
        RemoveDatabaseFileSet(copy);
        if (why)
            *why = refusal.Why;
        return refusal.Status;
    } catch (const std::exception& e) {
        RemoveDatabaseFileSet(copy);
        if (why)
            *why = QString::fromUtf8(e.what());
        return RestoreStatus::Refused;
    }
}

void EnsureDemoBackup(const QString& dataDir, const TDemoPasswords& passwords)
{
    // Shared by all calls in the process. The folder is looked at under the lock, so a second
    // caller waits and then finds the backup the first one made.
    static QMutex writing;
    QMutexLocker locked(&writing);
    if (!ListBackups(DemoFolder(dataDir)).isEmpty())
        return;
    // The generator lists what it makes: it makes it in a data folder of its own.
    QTemporaryDir scratch(dataDir + "/demo-XXXXXX");
    if (!scratch.isValid())
        throw EStorageError("Cannot make a folder for the demonstration backup");
    // The storage, master list and set opened from here on all lie in the scratch folder. They are
    // declared after scratch, so their connections close before its destructor deletes the folder.
    const TStorage storage(scratch.path());
    std::unique_ptr<TDatabase> master = storage.OpenMaster();
    const CreatedAccountSet demo = CreateDemoAccountSet(master->Handle(), scratch.path(), passwords);
    const QString caption =
        master->Scalar("SELECT DBCaption FROM QuillDataBaseCW WHERE DBName = ?", {demo.dbName}).toString();
    std::unique_ptr<TDatabase> set = TDatabase::Open(demo.filePath, false);
    QString why;
    // No hashes are carried, so a restore gives the operators first passwords. The caption becomes
    // the backup's name, or the database name when it is empty. Exists is accepted below, because
    // then a demonstration backup is there too.
    const int status = WriteBackupInto(set->Handle(), DemoFolder(dataDir), caption.isEmpty() ? demo.dbName : caption,
                                       {}, &why);
    if (status != BackupStatus::Done && status != BackupStatus::Exists)
        throw EStorageError(("Cannot write the demonstration backup: " + why).toStdString());
}
