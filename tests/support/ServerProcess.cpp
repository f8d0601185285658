/*
 * Runs the server program as a child process and reaches it over loopback. The constructor fixes
 * the port and environment, so a server started again on the same object keeps both. Start
 * launches the program and polls through Connect until a connection opens; Stop asks it to end,
 * while KillAfter ends it by SIGKILL from another thread.
 */
#include "support/ServerProcess.h"

#include "support/ServerFixture.h"

#include <QProcessEnvironment>
#include <QThread>

#include <signal.h>

TServerProcess::TServerProcess(const QString& dataDir) : DataDir(dataDir), Port(FreeLoopbackPort())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", Runtime.path());
    Process.setProcessEnvironment(environment);
}

void TServerProcess::SetEnvironment(const QString& name, const QString& value)
{
    QProcessEnvironment environment = Process.processEnvironment();
    environment.insert(name, value);
    Process.setProcessEnvironment(environment);
}

TServerProcess::~TServerProcess()
{
    Stop();
}

bool TServerProcess::Start()
{
    Process.start(ServerProgramPath(), {"--data", DataDir, "--port", QString::number(Port)});
    if (!Process.waitForStarted(5000))
        return false;
    // Up to 100 tries, 50 ms apart: the process exists before it listens, so early refusals are
    // normal. The probing connection is dropped at once.
    for (int i = 0; i < 100; ++i) {
        try {
            Connect();
            return true;
        } catch (const EConnectionError&) {
            QThread::msleep(50);
        }
    }
    return false;
}

std::unique_ptr<TSocketConnection> TServerProcess::Connect() const
{
    auto connection = std::make_unique<TSocketConnection>();
    connection->Address = "127.0.0.1";
    connection->Port = Port;
    connection->ConnectTimeoutMs = 5000;  // a loaded machine may take a while to greet
    connection->Open();
    return connection;
}

void TServerProcess::Stop()
{
    if (Process.state() == QProcess::NotRunning)
        return;
    Process.terminate();
    Process.waitForFinished(10000);
}

std::thread TServerProcess::KillAfter(std::chrono::microseconds delay) const
{
    // The empty thread is not joinable, so test joinable() before join().
    if (delay.count() < 0)
        return {};
    // Read in the caller's thread, so the new thread never touches Process.
    const qint64 pid = ProcessId();
    return std::thread([pid, delay] {
        std::this_thread::sleep_for(delay);
        ::kill(pid_t(pid), SIGKILL);
    });
}
