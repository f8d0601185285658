// QuillServerCW as a program: its command line, its single-instance lock and a clean stop, also
// while client SQL runs.
#include "platform/SocketConnection.h"
#include "platform/TlsFingerprint.h"
#include "support/ServerFixture.h"
#include "platform/TransportLocalServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Answers true as soon as a full client connection opens, false when a hundred tries have failed.
// Each try uses a new connection object, so nothing of a failed one carries over. Only
// EConnectionError means "not yet"; another exception reaches the test.
bool WaitUntilListening(quint16 port)
{
    // The pauses alone add up to ten seconds, and tries that run into the 500 ms connect timeout
    // can stretch the wait to about a minute.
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
        // Runs after the initialisers have saved the old state; the other way round the private
        // path itself would be restored.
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
    // Keeps an unset variable apart from one set to an empty text, so that the destructor removes
    // it instead of leaving it behind empty.
    bool WasSet;
    QByteArray Saved;
};

// The program started on a fresh data folder, with a runtime folder of its own.
class ServerProgram : public ::testing::Test {
protected:
    // A skip raised here also keeps the test body from running, so no test tries to start a
    // missing program.
    void SetUp() override
    {
        if (!QFileInfo::exists(ServerProgramPath()))
            GTEST_SKIP() << "QuillServerCW is not built";
        // This process needs the same runtime folder as the server it starts, since
        // IsLocalServerRunning is asked from here.
        PrivateRuntime.emplace(Runtime.path());
        // Environment was copied when the fixture was built, before the variable was changed, so
        // the child's copy has to be given the folder separately.
        Environment.insert("XDG_RUNTIME_DIR", Runtime.path());
    }
    // Only starts the process; the caller waits for it and stops it. Further arguments follow the
    // data folder and the port.
    void Launch(QProcess& process, quint16 port, const QStringList& more = {})
    {
        process.setProcessEnvironment(Environment);
        process.start(ServerProgramPath(), QStringList{"--data", Data.path(), "--port", QString::number(port)} + more);
    }
    // Members are destroyed in reverse order, so the old environment variable is back before the
    // two temporary folders are removed.
    QTemporaryDir Runtime;
    QTemporaryDir Data;
    std::optional<TRuntimeFolder> PrivateRuntime;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(ServerProgram, HoldsItsLockWhileRunningAndRefusesASecondInstance)
{
    const quint16 port = FreeLoopbackPort();
    QProcess server;
    Launch(server, port);
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(WaitUntilListening(port));
    EXPECT_TRUE(IsLocalServerRunning());
    EXPECT_TRUE(QFileInfo::exists(Runtime.path() + "/QUILLSERVERCW_MUTEX"));

    QProcess second;
    // The second instance gets the same folders but another free port, so its exit code 1 cannot
    // come from a port already in use.
    Launch(second, FreeLoopbackPort());
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);

    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    // terminate sends SIGTERM on Unix. NormalExit means that the program caught it and returned by
    // itself; a process killed by the signal would report CrashExit.
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_FALSE(IsLocalServerRunning());
}

TEST_F(ServerProgram, StopsWithinSecondsOfSigtermWhileAStatementRuns)
{
    // Has to be set before Launch, which hands the environment to the process; the login below
    // uses the same password.
    Environment.insert("QUILL_ADMIN_PASSWORD", "stop-test");
    const quint16 port = FreeLoopbackPort();
    QProcess server;
    Launch(server, port);
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(WaitUntilListening(port));

    // Written by the caller's thread and polled by the test, hence atomic.
    std::atomic<bool> running{false};
    std::string outcome;
    QThread* caller = QThread::create([&] {
        TSocketConnection client;
        client.Address = "127.0.0.1";
        client.Port = port;
        try {
            client.Open();
            AppServer& app = *client.GetAppServer();
            QVariantList open{"DEMO", 0, "CW9.31"};
            app.Call(1207, open);
            TParams login = CallProcedure(app, "AAAABDT", {{"@szOperatorID", "00000"}, {"@szPassword", "stop-test"}});
            if (ReturnValue(login) != 0)
                throw std::runtime_error("cannot log in to the demo");
            // Set just before the blocking call, as nothing can be reported from inside it; the
            // 300 ms pause after the poll gives the statement time to get going on the server.
            running = true;
            // A cross join of five copies of the table counts n to the fifth power rows: with 100
            // accounts that is ten thousand million, far more than can be counted during the test.
            QVariantList endless{"SELECT count(*) FROM AAAAAGE a, AAAAAGE b, AAAAAGE c, AAAAAGE d, AAAAAGE e", 0};
            app.Call(5011, endless);
            outcome = "the endless statement ended";
        } catch (const std::exception& e) {
            outcome = e.what();
        }
    });
    caller->start();
    for (int i = 0; i < 100 && !running; ++i)
        QThread::msleep(100);
    ASSERT_TRUE(running) << outcome;
    QThread::msleep(300);

    QElapsedTimer timer;
    timer.start();
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    // This is the actual limit on the stop; the ten seconds above merely keep a hanging server
    // from blocking the test.
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    // The join comes before the final check of outcome, which the thread writes last, and before
    // the delete, as destroying a running QThread aborts the program.
    caller->wait();
    delete caller;
    // The client's call must end with an error that says the work was stopped, not with a result
    // or some other failure.
    EXPECT_NE(outcome.find("stopped"), std::string::npos) << outcome;
}

// Connections that never log in, each sending a hundred distinct texts of about a megabyte: the
// server keeps no more of them than its bounds allow and stays up within a 3 GB address space.
TEST_F(ServerProgram, StaysUpUnderLargeDistinctTextsBeforeLogin)
{
    const quint16 port = FreeLoopbackPort();
    QProcess server;
    server.setProcessEnvironment(Environment);
    // The limit is 3 x 1024^3 bytes. prlimit sets it and then replaces itself with the server, so
    // state and terminate below act on the server process.
    server.start("prlimit", {"--as=3221225472", "--", ServerProgramPath(), "--data", Data.path(), "--port",
                             QString::number(port)});
    if (!server.waitForStarted(5000))
        GTEST_SKIP() << "prlimit is not installed";
    ASSERT_TRUE(WaitUntilListening(port));

    constexpr int kConnections = 8, kTexts = 100;
    std::atomic<int> answered{0};
    QList<QThread*> senders;
    for (int c = 0; c < kConnections; ++c)
        senders << QThread::create([&, c] {
            TSocketConnection client;
            client.Address = "127.0.0.1";
            client.Port = port;
            const QString filler(1000 * 1000 - 100, QLatin1Char('x'));
            try {
                client.Open();
                for (int n = 0; n < kTexts; ++n) {
                    // The number makes each text distinct: sender 2 sends 200 to 299, and all
                    // eight together 0 to 799. The condition is false for any row, so the load
                    // lies in the text and not in the answer.
                    QVariantList args{QStringLiteral("SELECT %1 AS N, '%2' AS T WHERE 1 = 0").arg(c * kTexts + n).arg(filler), 0};
                    client.GetAppServer()->Call(5011, args);
                    // Counts a call once it has returned. An exception ends that sender quietly,
                    // since it must not leave the thread, and the loss shows as a total below 800.
                    ++answered;
                }
            } catch (const std::exception&) {
            }
        });
    // All senders start before the first is waited for, so that their texts arrive side by side.
    for (QThread* sender : senders)
        sender->start();
    for (QThread* sender : senders) {
        sender->wait();
        delete sender;
    }
    EXPECT_EQ(answered, kConnections * kTexts);
    EXPECT_EQ(server.state(), QProcess::Running);
    EXPECT_TRUE(WaitUntilListening(port));
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

TEST_F(ServerProgram, RefusesABadPortOrLimit)
{
    // Exit code 2 marks a refused command line, as opposed to 1 for a second instance. The values
    // cover both ends of the port range (0, and 70000 above 65535), text in place of a number, a
    // number too large for 32 bits and an address that does not parse.
    for (const QStringList& bad : {QStringList{"--port", "0"}, QStringList{"--port", "70000"},
                                   QStringList{"--port", "abc"}, QStringList{"--max-sessions", "0"},
                                   QStringList{"--statement-seconds", "9999999999"},
                                   QStringList{"--listen", "no-such-address"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        QProcess server;
        server.start(ServerProgramPath(), QStringList{"--data", Data.path()} + bad);
        // A server that accepted the value would keep running and fail here after ten seconds.
        ASSERT_TRUE(server.waitForFinished(10000));
        EXPECT_EQ(server.exitCode(), 2);
    }
}

// The administrator learns the fingerprint the clients will ask about from the start's log, and
// where the certificate lies from the help.
TEST_F(ServerProgram, PrintsItsCertificatesFingerprintAtStart)
{
    QProcess help;
    help.start(ServerProgramPath(), {"--help"});
    ASSERT_TRUE(help.waitForFinished(10000));
    EXPECT_TRUE(help.readAllStandardOutput().simplified().contains("DIR/server-certificate.pem"));

    QProcess server;
    // Joins both output streams, so the log is found whichever one it is written to.
    server.setProcessChannelMode(QProcess::MergedChannels);
    Launch(server, FreeLoopbackPort(), {"--tls"});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray output;
    // Output arrives in pieces and is gathered until the line about listening appears, for at most
    // a hundred waits of 100 ms. The fingerprint is looked for in what was read up to then.
    for (int i = 0; i < 100 && !output.contains("listening on"); ++i) {
        server.waitForReadyRead(100);
        output += server.readAll();
    }
    // The data folder began empty, so this certificate is the one the server made during this
    // start; it is read only after the wait above.
    const QList<QSslCertificate> made = QSslCertificate::fromPath(Data.path() + "/server-certificate.pem");
    ASSERT_EQ(made.size(), 1) << output.constData();
    EXPECT_TRUE(output.contains("SHA-256 fingerprint " + CertificateFingerprint(made.first()).toLatin1()))
        << output.constData();
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

}  // namespace
