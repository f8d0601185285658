#pragma once
// The local application server's single-instance lock. While QuillServerCW runs it holds an
// exclusive lock (flock) on a file named after its program file + "_Mutex", upper-cased
// ("QUILLSERVERCW_MUTEX"), in the runtime folder ($XDG_RUNTIME_DIR, else /tmp). The client tests
// that lock before it starts the local server.

#include <QString>

inline const QString kLocalServerProgram = QStringLiteral("QuillServerCW");

// Full path of the lock file for a program name (the server's by default).
QString LocalServerLockPath(const QString& programName = kLocalServerProgram);

// True while a process holds the lock of that program.
bool IsLocalServerRunning(const QString& programName = kLocalServerProgram);

// Held by the server for as long as the object lives.
class TLocalServerLock {
public:
    explicit TLocalServerLock(const QString& programName = kLocalServerProgram);
    ~TLocalServerLock();
    TLocalServerLock(const TLocalServerLock&) = delete;
    TLocalServerLock& operator=(const TLocalServerLock&) = delete;

    // False when another process holds it already (or the file cannot be made).
    bool Acquired() const { return Fd >= 0; }

private:
    int Fd = -1;
};
