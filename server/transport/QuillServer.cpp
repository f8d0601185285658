/*
 * Accepts connections on one listener thread and gives each a session thread of its own, up to a
 * limit worked out from the process's descriptor limit. Start readies the data folder, TLS and the
 * dispatch tables before the port is bound, and waits for the listener thread to report whether
 * binding worked. From then on Accept runs on that thread, starting a session or a short-lived
 * refusal and collecting threads that have ended. Stop sets the shared Stopping flag and joins the
 * listener before the others, so the context and TLS configuration they refer to outlive them.
 */
#include "server/transport/QuillServer.h"

#include "server/accountset/AccountSetBackup.h"
#include "server/accountset/AccountSetFiles.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/methods/Methods.h"
#include "server/procedures/Procedures.h"
#include "platform/TlsFingerprint.h"
#include "server/transport/SessionConnection.h"
#include "server/transport/TlsCredentials.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>

#include <sys/resource.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServer, "quill.server")

namespace {

constexpr int kAcceptPollMs = 100;

// Hands every accepted descriptor to a callback instead of queueing a QTcpSocket.
class TAcceptor : public QTcpServer {
public:
    explicit TAcceptor(std::function<void(qintptr)> accept) : OnAccept(std::move(accept)) {}

protected:
    // Runs inside waitForNewConnection on the listener thread. The base version is not called, so
    // the callback takes over the descriptor and has to see that it gets closed.
    void incomingConnection(qintptr descriptor) override { OnAccept(descriptor); }

private:
    std::function<void(qintptr)> OnAccept;
};

// Descriptors one session may hold: its socket and up to four databases of three files each
// (database, write-ahead log, shared memory), with room to spare.
constexpr rlim_t kDescriptorsPerSession = 16;
constexpr rlim_t kDescriptorsReserved = 64;
// Refusals being answered at once; a connection beyond them is closed without a word.
constexpr int kMaxRefusing = 16;
constexpr int kRefusalWaitMs = 2000;

// A server holds many sockets and database files: the soft descriptor limit (often 1024) is
// raised to the hard one. Returns the limit in force.
rlim_t RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // When raising fails, limit keeps the old soft value and the server runs with fewer
        // sessions.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur;
}

// The sessions the descriptor limit leaves room for, at most the setting.
int SessionsWithin(rlim_t descriptors, int wanted)
{
    // Handled before the subtraction below, which is unsigned and would wrap round for a limit
    // under the reserve.
    if (descriptors == RLIM_INFINITY || descriptors <= kDescriptorsReserved)
        return descriptors == RLIM_INFINITY ? wanted : 1;
    // With 1024 descriptors, (1024 - 64) / 16 leaves room for 60 sessions: a setting of 100
    // becomes 60, a setting of 20 stays 20.
    return int(qMin<rlim_t>(rlim_t(wanted), (descriptors - kDescriptorsReserved) / kDescriptorsPerSession));
}

// Answers a connection over the session limit: its hello gets an error reply, then it is closed.
void RefuseConnection(qintptr descriptor, const QString& why, const std::atomic<bool>& stopping,
                      const QSslConfiguration* tls)
{
    const std::unique_ptr<QTcpSocket> connection = TakeConnection(descriptor, tls, kRefusalWaitMs, stopping);
    if (!connection)
        return;
    QTcpSocket& socket = *connection;
    QByteArray hello;
    // The result is ignored on purpose: the refusal goes out even when no complete hello arrived
    // in time.
    Frame::ReadFrame(socket, hello, 4096, kRefusalWaitMs, &stopping);
    Frame::TReply refusal;
    refusal.Ok = false;
    refusal.Error = why;
    Frame::WriteFrame(socket, Frame::EncodeReply(refusal), kRefusalWaitMs, &stopping);
    socket.disconnectFromHost();
    // Gives the peer time to take the reply before the socket is destroyed; a stopping server does
    // not wait.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(stopping ? 0 : kRefusalWaitMs);
}

// The demo set of the first start; its failure stops the start with the reason.
void CreateDemo(const TServerSettings& settings, const TStorage& storage)
{
    try {
        CreateDemoOnFirstStart(storage.OpenMaster()->Handle(), storage.DataDir(),
                               {settings.AdminPassword, settings.DemoPassword});
    } catch (const std::exception& e) {
        throw EStorageError(std::string("Cannot create the demo account set: ") + e.what());
    }
    qCInfo(lcServer) << "first start: created the demo account set DEMO";
}

}  // namespace

TQuillServer::TQuillServer(const TServerSettings& settings)
    : Shared(std::make_unique<TServerContext>(settings))
{
}

// Loads (or makes) the certificate when the settings call for TLS, and says which one it is: the
// administrator gives the fingerprint to the users, whose clients ask them to compare it.
void TQuillServer::PrepareTls()
{
    const TServerSettings& settings = Shared->Settings;
    // Start may run again after Stop, so the earlier state is cleared first: a null Tls is what
    // makes connections plain TCP.
    Tls.reset();
    Fingerprint.clear();
    // Plain TCP needs both the setting off and a loopback address; any other listen address gets
    // TLS even with the setting off.
    if (!settings.Tls && QHostAddress(settings.ListenAddress).isLoopback())
        return;
    if (!QSslSocket::supportsSsl())
        throw std::runtime_error("TLS is not available: the OpenSSL library or Qt's TLS plugin is missing");
    const TTlsCredentials credentials =
        LoadTlsCredentials(settings.TlsCertificateFile, settings.TlsKeyFile, Shared->Storage.DataDir());
    const QSslCertificate& certificate = credentials.Chain.first();
    // The leading :: picks the free function; the member of the same name would hide it here.
    Fingerprint = ::CertificateFingerprint(certificate);
    Tls = std::make_unique<QSslConfiguration>(ServerTlsConfiguration(credentials));
    if (credentials.Generated)
        qCInfo(lcServer).noquote() << "made a self-signed TLS certificate" << credentials.CertificateFile;
    qCInfo(lcServer).noquote() << "TLS certificate" << credentials.CertificateFile << "SHA-256 fingerprint"
                               << Fingerprint;
    if (certificate.expiryDate() < QDateTime::currentDateTimeUtc())
        qCWarning(lcServer) << "the TLS certificate expired on" << certificate.expiryDate()
                            << "; clients will refuse it";
}

TQuillServer::~TQuillServer()
{
    Stop();
}

void TQuillServer::Start()
{
    if (Listener)
        return;
    const TServerSettings& settings = Shared->Settings;
    if (Shared->Storage.Initialise() && settings.CreateDemoOnFirstStart)
        CreateDemo(settings, Shared->Storage);
    // Leftovers are dealt with before the port opens, while no session of this server can be using
    // the files.
    RemoveUnfinishedBackups(Shared->Storage.DataDir());
    SettleUnfinishedSetFiles(Shared->Storage);
    PrepareTls();
    // The context outlives Stop, so a second Start finds the tables filled and must not register
    // everything again.
    if (Shared->Methods.Count() == 0) {
        RegisterAllMethods(Shared->Methods);
        RegisterAllProcedures(Shared->Procedures);
    }

    const rlim_t descriptors = RaiseDescriptorLimit();
    SessionLimit = SessionsWithin(descriptors, settings.MaxSessions);
    if (SessionLimit < settings.MaxSessions)
        qCWarning(lcServer) << "the descriptor limit of" << descriptors << "leaves room for"
                            << SessionLimit << "sessions, not" << settings.MaxSessions;

    // Reset before the listener thread exists, since an earlier Stop leaves it true and the accept
    // loop would end at once.
    Stopping = false;
    std::promise<QString> listening;  // empty text = listening, else the error
    std::future<QString> listened = listening.get_future();
    // The acceptor is made inside the thread that polls it, as Qt sockets belong to their creating
    // thread. The promise is captured by reference, which works because Start blocks on the future
    // until it is set.
    Listener = QThread::create([this, &listening, settings] {
        TAcceptor acceptor([this](qintptr descriptor) { Accept(descriptor); });
        if (!acceptor.listen(QHostAddress(settings.ListenAddress), quint16(settings.Port))) {
            listening.set_value(QString("Cannot listen on %1:%2: %3")
                                    .arg(settings.ListenAddress).arg(settings.Port)
                                    .arg(acceptor.errorString()));
            return;
        }
        // Stored before the promise is fulfilled, so Port() is right once Start returns, also when
        // port 0 let the system choose.
        BoundPort = acceptor.serverPort();
        listening.set_value(QString());
        while (!Stopping)
            acceptor.waitForNewConnection(kAcceptPollMs);
    });
    Listener->start();
    const QString error = listened.get();
    if (!error.isEmpty()) {
        // The thread is already returning after a failed listen. Clearing Listener lets Start be
        // tried again and makes Stop do nothing.
        Listener->wait();
        delete Listener;
        Listener = nullptr;
        throw std::runtime_error(error.toStdString());
    }
    qCInfo(lcServer) << "listening on" << settings.ListenAddress << BoundPort << (Tls ? "with TLS" : "without TLS")
                     << "data" << Shared->Storage.DataDir();
}

void TQuillServer::Stop()
{
    if (!Listener)
        return;
    Stopping = true;
    // Once the listener has ended, no Accept can add a thread to the lists taken below.
    Listener->wait();
    delete Listener;
    Listener = nullptr;
    QList<QThread*> sessions;
    {
        QMutexLocker lock(&SessionsLock);
        sessions.swap(Sessions);
        sessions.append(Refusals);
        Refusals.clear();
    }
    for (QThread* thread : sessions) {
        thread->wait();
        delete thread;
    }
}

void TQuillServer::Accept(qintptr descriptor)
{
    QMutexLocker lock(&SessionsLock);
    // Ended sessions are collected only here and in Stop, so this must come before the count, or
    // they would still take up places.
    ReapFinished(Sessions);
    ReapFinished(Refusals);
    if (Sessions.size() < SessionLimit) {
        Sessions.append(QThread::create([this, descriptor] {
            RunSessionConnection(*Shared, descriptor, Stopping, Tls.get());
        }));
        Sessions.last()->start();
        return;
    }
    qCWarning(lcServer) << "refusing a connection: all" << SessionLimit << "sessions are in use";
    if (Refusals.size() >= kMaxRefusing) {
        ::close(int(descriptor));
        return;
    }
    const QString why = QString("The server is serving its limit of %1 sessions; try again later")
                            .arg(SessionLimit);
    // Refusing can wait seconds for a slow client, so it gets its own thread and the listener goes
    // on accepting.
    Refusals.append(QThread::create([this, descriptor, why] { RefuseConnection(descriptor, why, Stopping, Tls.get()); }));
    Refusals.last()->start();
}

void TQuillServer::ReapFinished(QList<QThread*>& threads)
{
    for (auto it = threads.begin(); it != threads.end();) {
        if ((*it)->isFinished()) {
            (*it)->wait();
            // A QThread must not be destroyed while running, hence the wait just before, which is
            // brief for a finished thread.
            delete *it;
            it = threads.erase(it);
        } else {
            ++it;
        }
    }
}
