// QuillServerCW as a program: its command line, its single-instance lock and a clean stop.
#include "platform/SocketConnection.h"
#include "platform/TransportLocalServer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString ServerProgram()
{
    return QCoreApplication::applicationDirPath() + "/" + kLocalServerProgram;
}

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

bool WaitUntilListening(quint16 port)
{
    for (int i = 0; i < 100; ++i) {
        TSocketConnection connection;
        connection.Address = "127.0.0.1";
        connection.Port = port;
        connection.ConnectTimeoutMs = 500;
        try {
            connection.Open();
            return true;
        } catch (const EConnectionError&) {
            QThread::msleep(100);
        }
    }
    return false;
}

// Points the runtime folder of this process somewhere private for the test's length.
class TRuntimeFolder {
public:
    explicit TRuntimeFolder(const QString& path)
        : WasSet(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), Saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", path.toUtf8());
    }
    ~TRuntimeFolder()
    {
        if (WasSet)
            qputenv("XDG_RUNTIME_DIR", Saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool WasSet;
    QByteArray Saved;
};

TEST(ServerProgram, HoldsItsLockWhileRunningAndRefusesASecondInstance)
{
    if (!QFileInfo::exists(ServerProgram()))
        GTEST_SKIP() << "QuillServerCW is not built";
    QTemporaryDir runtime;
    QTemporaryDir data;
    const TRuntimeFolder privateRuntime(runtime.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());

    const quint16 port = FreePort();
    QProcess server;
    server.setProcessEnvironment(environment);
    server.start(ServerProgram(), {"--data", data.path(), "--port", QString::number(port)});
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(WaitUntilListening(port));
    EXPECT_TRUE(IsLocalServerRunning());
    EXPECT_TRUE(QFileInfo::exists(runtime.path() + "/QUILLSERVERCW_MUTEX"));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(ServerProgram(), {"--data", data.path(), "--port", QString::number(FreePort())});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_FALSE(IsLocalServerRunning());
}

TEST(ServerProgram, RefusesABadPort)
{
    if (!QFileInfo::exists(ServerProgram()))
        GTEST_SKIP() << "QuillServerCW is not built";
    QTemporaryDir data;
    for (const char* port : {"0", "70000", "abc"}) {
        SCOPED_TRACE(port);
        QProcess server;
        server.start(ServerProgram(), {"--data", data.path(), "--port", port});
        ASSERT_TRUE(server.waitForFinished(10000));
        EXPECT_EQ(server.exitCode(), 2);
    }
}

}  // namespace
