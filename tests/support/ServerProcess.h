#pragma once
// The server program in a process of its own on a free loopback port with a private runtime
// folder, for the tests that kill it and start it again on the same data folder.

#include "platform/SocketConnection.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <thread>

class TServerProcess {
public:
    explicit TServerProcess(const QString& dataDir);
    // Stops a server still running.
    ~TServerProcess();
    TServerProcess(const TServerProcess&) = delete;
    TServerProcess& operator=(const TServerProcess&) = delete;

    // A setting the program reads from its environment, for the starts that follow.
    void SetEnvironment(const QString& name, const QString& value);
    // Starts the program and waits until it takes connections; false when it does not.
    bool Start();
    // A new connection to it; raises EConnectionError when it does not answer.
    std::unique_ptr<TSocketConnection> Connect() const;
    qint64 ProcessId() const { return Process.processId(); }
    // A thread that kills the program (SIGKILL, no chance to clean up) after the delay; the
    // caller joins it. A negative delay kills nothing.
    std::thread KillAfter(std::chrono::microseconds delay) const;
    // Waits for the program to end (after it was killed).
    void WaitForEnd() { Process.waitForFinished(10000); }
    void Stop();

private:
    QString DataDir;
    QTemporaryDir Runtime;
    QProcess Process;
    quint16 Port = 0;
};
