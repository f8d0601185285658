// TLS on the wire: the server's certificate (made once and kept, or given), the client's trust in
// it, and connections that are not TLS where TLS is expected or whose handshake never ends.
#include "support/ServerFixture.h"

#include "platform/Frame.h"
#include "platform/SocketConnection.h"
#include "platform/TlsFingerprint.h"
#include "server/transport/TlsCredentials.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QtEndian>

#include <sys/stat.h>

namespace {

// Collects what the server logs, from every thread, while it lives.
class TLogCapture {
public:
    // qInstallMessageHandler returns the handler it replaces, which is kept for the destructor to
    // put back. Handle can already be called before Lock and Lines are built; it drops messages
    // until the body sets Active, so none reaches an unbuilt member. Active holds one pointer, so
    // captures must not overlap.
    TLogCapture() : Previous(qInstallMessageHandler(&TLogCapture::Handle)) { Active = this; }
    ~TLogCapture()
    {
        // The former handler comes back before Active is cleared, so messages logged from here on
        // take their usual way again.
        qInstallMessageHandler(Previous);
        Active = nullptr;
    }
    // True once a line holding the text was logged, waiting for it up to the time.
    bool Logged(const QString& text, int waitMs = 3000)
    {
        // The lines are searched at least once before the time is looked at, so a wait of 0 still
        // finds what was already logged.
        QElapsedTimer timer;
        timer.start();
        do {
            {
                // The lock covers the search only and is released before the sleep; held through
                // it, it would block the threads whose lines are being waited for.
                QMutexLocker lock(&Lock);
                for (const QString& line : Lines)
                    if (line.contains(text))
                        return true;
            }
            QThread::msleep(20);
        } while (timer.elapsed() < waitMs);
        return false;
    }
    // Forgets what was logged so far, so that a later Logged can match only lines that came after
    // this call.
    void Clear()
    {
        QMutexLocker lock(&Lock);
        Lines.clear();
    }

private:
    // Qt takes a plain function here, so the instance is reached through Active. It runs on
    // whichever thread logs, hence the lock, and the message is stored without being passed on to
    // the previous handler.
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (!Active)
            return;
        QMutexLocker lock(&Active->Lock);
        Active->Lines.append(message);
    }
    static inline TLogCapture* Active = nullptr;
    QtMessageHandler Previous;
    QMutex Lock;
    QStringList Lines;
};

// Fingerprint of the first certificate in a PEM file. fromPath gives an empty list for a file it
// can't read or that holds no certificate; the result is then a null string, which equals no real
// fingerprint.
QString FingerprintOfFile(const QString& path)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(path);
    return chain.isEmpty() ? QString() : CertificateFingerprint(chain.first());
}

// Connects and logs in once, with 0 as the status of success. A refused connection and a failed
// login both come out as false, so the caller can put the question in one EXPECT. The connection
// is a temporary and ends with the statement.
bool CanLogIn(TServerFixture& server)
{
    try {
        return server.Login(*server.Connect()) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Ties four views of one certificate together: the file in the data folder, the fingerprint the
// server reports, the one it logs, and the same fingerprint after a restart on the same folder.
TEST(TlsServer, MakesItsCertificateOnceAndKeepsIt)
{
    TLogCapture log;
    TServerFixture server;
    server.Settings().Tls = true;
    server.Start();
    ASSERT_TRUE(server.Server().UsesTls());
    const QString certificate = GeneratedCertificatePath(server.DataDir());
    const QString fingerprint = server.Server().CertificateFingerprint();
    EXPECT_EQ(FingerprintOfFile(certificate), fingerprint);
    // 32 bytes give two hex digits and a colon each, less the colon after the last: 32 * 3 - 1 =
    // 95 characters.
    EXPECT_EQ(fingerprint.size(), 32 * 3 - 1) << "SHA-256 in colon-joined pairs";
    EXPECT_TRUE(log.Logged(fingerprint)) << "printed at start";
    struct stat key{};
    ASSERT_EQ(::stat(QFile::encodeName(GeneratedKeyPath(server.DataDir())).constData(), &key), 0);
    // The mask keeps the permission bits and drops the file type; 0600 lets the owner read and
    // write the key and gives group and others nothing.
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    // Without this the lines of the first start would satisfy the search for the fingerprint
    // below, and would spoil the check that no certificate was made again.
    log.Clear();
    server.Restart();
    EXPECT_EQ(server.Server().CertificateFingerprint(), fingerprint);
    EXPECT_TRUE(log.Logged(fingerprint));
    EXPECT_FALSE(log.Logged("made a self-signed", 0));
    server.CreateAccountSet();
    EXPECT_TRUE(CanLogIn(server));
}

// Neither fixture sets Tls, so the listen address alone decides. The first keeps the fixture's own
// address, and no certificate file may appear for it.
TEST(TlsServer, SpeaksTlsOffLoopbackWithoutBeingAsked)
{
    TServerFixture loopback;
    loopback.Start();
    EXPECT_FALSE(loopback.Server().UsesTls());
    EXPECT_FALSE(QFile::exists(GeneratedCertificatePath(loopback.DataDir())));

    TServerFixture network;
    // This address binds every interface, so the server can be reached from other machines.
    network.Settings().ListenAddress = "0.0.0.0";
    network.Start();
    EXPECT_TRUE(network.Server().UsesTls());
}

TEST(TlsServer, UsesTheGivenCertificateAndRefusesFilesItCannotUse)
{
    QTemporaryDir folder;
    const QString certificate = folder.filePath("given.pem");
    const QString key = folder.filePath("given.key");
    const QString otherCertificate = folder.filePath("other.pem");
    const QString otherKey = folder.filePath("other.key");
    // The braces hold a name and the two ends of the validity; both dates are left unset here,
    // while the expired certificate of a later test sets them.
    MakeSelfSignedPair(certificate, key, {"quill.example", {}, {}});
    MakeSelfSignedPair(otherCertificate, otherKey);
    const QString garbage = folder.filePath("garbage.pem");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The PEM markers are there but the body does not decode, so the file can be read and still
    // yields no certificate. The same file also stands in for a key that is none.
    file.write("-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
    file.close();

    struct Case {
        const char* name;
        QString certificate, key;
        const char* said;
    };
    // Each case spoils one thing about an otherwise usable pair, and the expected words differ
    // from case to case, so a refusal for another reason does not pass.
    const QList<Case> cases{
        {"certificate without key", certificate, QString(), "both --tls-cert and --tls-key"},
        {"key of another certificate", certificate, otherKey, "does not belong"},
        {"no such file", folder.filePath("missing.pem"), key, "Cannot read"},
        {"not a certificate", garbage, key, "no PEM certificate"},
        {"not a key", certificate, garbage, "no PEM private key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps a start that threw from affecting the next one.
        TServerFixture server;
        server.Settings().Tls = true;
        server.Settings().TlsCertificateFile = c.certificate;
        server.Settings().TlsKeyFile = c.key;
        try {
            server.Start();
            // Records the failure and goes on, so the remaining cases still run; FAIL would leave
            // the test here.
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }

    // The counterpart of the cases above: the same certificate with its own key starts, is the one
    // served, and leaves no generated certificate in the data folder.
    TServerFixture server;
    server.Settings().Tls = true;
    server.Settings().TlsCertificateFile = certificate;
    server.Settings().TlsKeyFile = key;
    server.Start();
    EXPECT_EQ(server.Server().CertificateFingerprint(), FingerprintOfFile(certificate));
    EXPECT_FALSE(QFile::exists(GeneratedCertificatePath(server.DataDir())));
    server.CreateAccountSet();
    EXPECT_TRUE(CanLogIn(server));
}

// A connection the client refuses says why; the server logs it, stays up and opened nothing.
TEST(TlsClient, RefusesWhatItCannotTrustOrThatIsNoTls)
{
    TLogCapture log;
    QTemporaryDir folder;
    const QString expiredCertificate = folder.filePath("expired.pem");
    const QString expiredKey = folder.filePath("expired.key");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Valid from two years ago until yesterday, so the period is wholly past while the certificate
    // and key still belong together.
    MakeSelfSignedPair(expiredCertificate, expiredKey, {QString(), now.addYears(-2), now.addDays(-1)});

    TServerFixture tls;
    tls.Settings().Tls = true;
    tls.Start();
    tls.CreateAccountSet();
    TServerFixture plain;
    plain.Start();
    plain.CreateAccountSet();
    TServerFixture expired;
    expired.Settings().Tls = true;
    expired.Settings().TlsCertificateFile = expiredCertificate;
    expired.Settings().TlsKeyFile = expiredKey;
    expired.Start();
    expired.CreateAccountSet();
    // An expired certificate does not keep the server from starting; it is only logged. The
    // refusal is left to the client.
    EXPECT_TRUE(log.Logged("expired on"));
    QTcpServer silent;  // takes the connection and never answers the handshake
    // The test never takes the connection from this listener. The system completes the TCP
    // connection from the listen queue, so the client gets as far as its handshake and then waits.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

    // The second fingerprint has two uses below: for the first server it is an outdated one that
    // no longer matches, and for the expired server it is the right one, which shows that trust
    // does not outweigh the dates.
    const QString fingerprint = tls.Server().CertificateFingerprint();
    const QString otherFingerprint = expired.Server().CertificateFingerprint();
    struct Case {
        const char* name;
        TServerFixture* server;
        quint16 port;  // of a server that is no fixture
        TSocketConnection::TEncryption encryption;
        QString trusted;
        ETlsRefused::TReason reason;
        QString seen;
        QStringList said;
        const char* logged;
    };
    const QList<Case> cases{
        {"first connection, nothing trusted yet", &tls, 0, TSocketConnection::TlsAlways, QString(),
         ETlsRefused::Untrusted, fingerprint, {fingerprint}, "before its first request"},
        {"changed certificate", &tls, 0, TSocketConnection::TlsAlways, otherFingerprint,
         ETlsRefused::Changed, fingerprint, {otherFingerprint, fingerprint}, "before its first request"},
        {"expired certificate, though trusted", &expired, 0, TSocketConnection::TlsAlways, otherFingerprint,
         ETlsRefused::Expired, otherFingerprint, {"valid from"}, "before its first request"},
        {"plain client to a TLS server", &tls, 0, TSocketConnection::TlsUnlessLoopback, fingerprint,
         ETlsRefused::ServerWantsTls, QString(), {"TLS"}, "does not begin with a TLS handshake"},
        {"TLS client to a plain server", &plain, 0, TSocketConnection::TlsAlways, fingerprint,
         ETlsRefused::NoTls, QString(), {"did not answer with TLS"}, "this server listens without TLS"},
        {"server that never answers the handshake", nullptr, silent.serverPort(), TSocketConnection::TlsAlways,
         fingerprint, ETlsRefused::HandshakeFailed, QString(), {"in time"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three cases expect the same logged text, so a line left from the case before would hide
        // a missing one.
        log.Clear();
        TSocketConnection connection;
        connection.Address = "127.0.0.1";
        connection.Port = c.server ? c.server->Port() : c.port;
        connection.Encryption = c.encryption;
        connection.TrustedFingerprint = c.trusted;
        // Bounds the case of the silent listener, where nothing but this limit ends the wait.
        connection.ConnectTimeoutMs = 1000;
        try {
            connection.Open();
            ADD_FAILURE() << "opened";
        } catch (const ETlsRefused& e) {
            EXPECT_EQ(e.Reason, c.reason) << e.what();
            EXPECT_EQ(e.Seen, c.seen);
            // The error carries the fingerprint the client trusted in every case, also when no
            // certificate was seen to compare it with.
            EXPECT_EQ(e.Kept, c.trusted);
            for (const QString& text : c.said)
                EXPECT_TRUE(QString(e.what()).contains(text)) << e.what();
        }
        // A refused Open must leave the object as if never opened: no connection and no session
        // token.
        EXPECT_FALSE(connection.Connected());
        EXPECT_TRUE(connection.SessionToken().isEmpty());
        // The silent listener has no server behind it that could log, so its case leaves the text
        // null.
        if (c.logged) {
            EXPECT_TRUE(log.Logged(c.logged));
        }
        // The expired server is left out because its certificate is refused even when trusted, so
        // a failed login there would say nothing about whether it is up.
        if (c.server && c.reason != ETlsRefused::Expired) {
            EXPECT_TRUE(CanLogIn(*c.server)) << "the server is up";
        }
    }
}

// A certificate that the system's trust store vouches for needs no fingerprint, for the name it
// was made for only.
TEST(TlsClient, NeedsNoFingerprintForACertificateTheSystemTrusts)
{
    QTemporaryDir folder;
    const QString certificate = folder.filePath("localhost.pem");
    const QString key = folder.filePath("localhost.key");
    MakeSelfSignedPair(certificate, key, {"localhost", {}, {}});
    // The default configuration belongs to the process. It is saved here and set back at the end,
    // or later tests would trust this certificate too.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    // A self-signed certificate is its own issuer, so adding it to the CA list is enough for the
    // chain to verify.
    trusting.addCaCertificates(QSslCertificate::fromPath(certificate));
    QSslConfiguration::setDefaultConfiguration(trusting);

    TServerFixture server;
    server.Settings().Tls = true;
    server.Settings().TlsCertificateFile = certificate;
    server.Settings().TlsKeyFile = key;
    server.Start();
    server.CreateAccountSet();
    // Only Host is set and no fingerprint is given, so the name in the certificate and the CA list
    // have to carry the trust.
    TSocketConnection byName;
    byName.Host = "localhost";
    byName.Port = server.Port();
    byName.Encryption = TSocketConnection::TlsAlways;
    EXPECT_NO_THROW(byName.Open());
    EXPECT_EQ(server.Login(byName), 0);

    TSocketConnection byAddress;
    byAddress.Address = "127.0.0.1";
    byAddress.Port = server.Port();
    byAddress.Encryption = TSocketConnection::TlsAlways;
    try {
        byAddress.Open();
        ADD_FAILURE() << "a certificate for another name was trusted";
    } catch (const ETlsRefused& e) {
        EXPECT_EQ(e.Reason, ETlsRefused::Untrusted) << e.what();
    }
    QSslConfiguration::setDefaultConfiguration(before);
}

// Each case holds a connection as a hostile or broken client would; the server closes it within
// the frame time limit (or at once), logs why, and serves the others meanwhile.
TEST(TlsServer, ClosesHandshakesThatAreNotTlsOrDoNotEndInTime)
{
    TLogCapture log;
    TServerFixture server;
    server.Settings().Tls = true;
    server.Settings().FrameReadTimeoutMs = 600;
    server.Start();
    server.CreateAccountSet();
    // Logged in before the bad connections start, so its call at the end shows that a session
    // already open outlives them.
    auto bystander = server.LoggedInClient();

    struct Case {
        const char* name;
        QByteArray sent;
        bool hangUp;  // the client closes its end after sending
        const char* logged;
    };
    // The bytes 16 03 01 begin a TLS handshake record. In the third case the length 00 80
    // announces 128 bytes and only 6 follow. The explicit lengths 3 and 11 matter: taken as a C
    // string, the third would end at its first zero byte.
    const QList<Case> cases{
        {"nothing sent", QByteArray(), false, "no TLS handshake within"},
        {"handshake begun, never finished", QByteArray("\x16\x03\x01", 3), false, "TLS handshake not complete within"},
        {"handshake cut short", QByteArray("\x16\x03\x01\x00\x80\x01\x00\x00\x7c\x03\x03", 11), true,
         "TLS handshake failed"},
        {"garbage before the handshake", "GET / HTTP/1.1\r\nHost: quill\r\n\r\n", false,
         "does not begin with a TLS handshake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        QTcpSocket raw;
        raw.connectToHost("127.0.0.1", server.Port());
        ASSERT_TRUE(raw.waitForConnected(2000));
        QElapsedTimer timer;
        timer.start();
        raw.write(c.sent);
        raw.waitForBytesWritten(1000);
        if (c.hangUp)
            raw.disconnectFromHost();
        QByteArray answer;
        // The test has no event loop, so the waiting calls are what let the socket notice data and
        // the server's close. The 5000 ms only keep a server that never closes from hanging the
        // test.
        while (raw.state() == QAbstractSocket::ConnectedState && timer.elapsed() < 5000) {
            raw.waitForReadyRead(100);
            answer += raw.readAll();
        }
        // The limit is set to 600 ms; the rest up to 2000 is room for a slow machine.
        EXPECT_LT(timer.elapsed(), 2000) << "held no longer than the frame time limit";
        EXPECT_TRUE(log.Logged(c.logged));
        // Only this case is answered before the close: a plain frame of four length bytes and then
        // the reply, so the size is checked before mid(4) skips them.
        if (c.sent.startsWith("GET")) {
            Frame::TReply refusal;
            ASSERT_GE(answer.size(), 4);
            ASSERT_TRUE(Frame::DecodeReply(answer.mid(4), refusal));
            EXPECT_EQ(refusal.Error, Frame::kTlsRequired) << "told in the frames a plain client reads";
        }
    }
    // The 99 is a value the server must overwrite; it tells an answered status of 0 from an
    // argument that never came back.
    QVariantList args{"SELECT 1 AS One", 99};
    bystander->GetAppServer()->Call(5011, args);
    EXPECT_EQ(args[1].toInt(), 0);
}

}  // namespace
