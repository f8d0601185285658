/*
 * Uses an flock on a per-program file as the sign of a running server. TLocalServerLock keeps the
 * descriptor open for its lifetime, while IsLocalServerRunning tries the same lock and lets go at
 * once. The kernel drops the lock when its holder exits, so a leftover file alone does not count
 * as running.
 */
#include "platform/TransportLocalServer.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QStringLiteral("/tmp");
}

int OpenLockFile(const QString& path)
{
    // O_CLOEXEC keeps programs started by the holder from inheriting the descriptor, and with it
    // the lock.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

QString LocalServerLockPath(const QString& programName)
{
    return RuntimeFolder() + "/" + (programName + "_Mutex").toUpper();
}

bool IsLocalServerRunning(const QString& programName)
{
    const int fd = OpenLockFile(LocalServerLockPath(programName));
    if (fd < 0)
        return false;
    // Only EWOULDBLOCK proves another holder; other flock failures count as not running.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // closing drops a lock we may just have taken
    return held;
}

TLocalServerLock::TLocalServerLock(const QString& programName)
{
    const int fd = OpenLockFile(LocalServerLockPath(programName));
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    Fd = fd;
}

TLocalServerLock::~TLocalServerLock()
{
    if (Fd >= 0)
        ::close(Fd);
}
