/*
 * Keeps the files of an account set in step with its row in the master list, across a sudden stop.
 * Code that changes both holds a TPendingSetFile meanwhile, and SettleUnfinishedSetFiles later
 * lets the master list decide what happens to each file whose marker is still there.
 */
#include "server/accountset/AccountSetFiles.h"

#include "server/accountset/PasswordStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kMarkerSuffix = QStringLiteral(".pending");

// Opening for reading is enough for fsync, and a folder can be opened in no other way.
bool SyncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

void RemoveDatabaseFileSet(const QString& file)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

bool SyncFile(const QString& file)
{
    return SyncPath(file, O_RDONLY);
}

bool SyncFolder(const QString& folder)
{
    return SyncPath(folder, O_RDONLY | O_DIRECTORY);
}

// The marker is an empty file; its name alone says which set is meant. It is synced together with
// its folder so that it is on disk before the caller's change begins.
TPendingSetFile::TPendingSetFile(const QString& file) : Marker(file + kMarkerSuffix)
{
    QFile marker(Marker);
    if (!marker.open(QIODevice::WriteOnly))
        throw EStorageError(("Cannot write the marker " + Marker).toStdString());
    marker.close();
    SyncFile(Marker);
    SyncFolder(QFileInfo(Marker).absolutePath());
}

TPendingSetFile::~TPendingSetFile()
{
    QFile::remove(Marker);
}

bool IsListedSet(TDatabase& master, const QString& dbName)
{
    return master.Scalar("SELECT count(*) FROM QuillDataBaseCW WHERE lower(trim(DBName)) = lower(trim(?))",
                         {dbName})
               .toInt() > 0;
}

void SettleUnfinishedSetFiles(const TStorage& storage)
{
    QDir folder(storage.DataDir());
    const QStringList markers = folder.entryList({"*.db" + kMarkerSuffix}, QDir::Files);
    if (!markers.isEmpty()) {
        std::unique_ptr<TDatabase> master = storage.OpenMaster();
        std::unique_ptr<TDatabase> passwords = PasswordStore::Open(storage.DataDir());
        for (const QString& name : markers) {
            // Books.db.pending gives the file Books.db and the set name Books.
            const QString file = folder.filePath(name.chopped(kMarkerSuffix.size()));
            const QString dbName = QFileInfo(file).completeBaseName();
            if (!IsListedSet(*master, dbName)) {
                RemoveDatabaseFileSet(file);
                PasswordStore::Forget(*passwords, dbName);
            }
            // The marker goes last, so a stop during this clean-up leaves it for another try.
            folder.remove(name);
        }
    }
    for (const QString& name : folder.entryList({"*.creating*", "*.restoring*"}, QDir::Files))
        folder.remove(name);
}
