#include "server/transport/SessionConnection.h"

#include "server/session/Session.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <chrono>
#include <future>
#include <memory>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcConnection, "quill.server.connection")

namespace {

constexpr int kStopPollMs = 100;
constexpr int kReplyWriteTimeoutMs = 60000;
// The bounds of a group of commits synced together: its answers wait about as long as this for
// its sync to begin.
constexpr int kMaxGroupAnswers = 256;
constexpr qint64 kMaxGroupMs = 20;

// True once the peer has closed its end (or the connection failed); data it sent meanwhile does
// not count. Asks the kernel without reading, so the socket object is left alone.
bool PeerHungUp(qintptr descriptor)
{
    pollfd entry{int(descriptor), POLLRDHUP, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

enum class TWait { Request, Closed, IdleTooLong };

// Waits for the first byte of the next request. Before login the wait is bounded, so that a
// connection that never logs in does not hold a session for ever.
TWait WaitForRequest(QTcpSocket& socket, const std::atomic<bool>& stopping, int idleLimitMs)
{
    const QDeadlineTimer idle(idleLimitMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                              : QDeadlineTimer(idleLimitMs));
    // A client working through calls sends the next one soon after the last answer.
    if (socket.bytesAvailable() == 0)
        Frame::AwaitBriefly(socket);
    while (socket.bytesAvailable() == 0) {
        if (stopping || socket.state() != QAbstractSocket::ConnectedState)
            return TWait::Closed;
        if (idle.hasExpired())
            return TWait::IdleTooLong;
        if (!socket.waitForReadyRead(kStopPollMs) &&
            socket.error() != QAbstractSocket::SocketTimeoutError)
            return TWait::Closed;
    }
    return stopping ? TWait::Closed : TWait::Request;
}

// The reply as it goes on the wire; one larger than a client accepts becomes an error saying so.
QByteArray EncodeWithinLimit(const Frame::TReply& reply, quint32 maxBytes)
{
    QByteArray payload = Frame::EncodeReply(reply);
    if (payload.size() <= qsizetype(maxBytes))
        return payload;
    Frame::TReply refusal;
    refusal.Ok = false;
    refusal.Error = QString("The answer of %1 KB is larger than the %2 KB a client accepts; ask for fewer rows")
                        .arg(payload.size() / 1024).arg(maxBytes / 1024);
    return Frame::EncodeReply(refusal);
}

// The answers a connection holds back until their commits are durable, sent in the order of
// their requests: the open group, whose deferred commits are not synced yet, and at most one
// group before it whose sync runs on another thread while the connection handles the next
// requests. No answer goes before the sync that covers its commits has returned; after a failed
// sync none of them goes (SyncFailed), and the connection closes.
class THeldAnswers {
public:
    THeldAnswers(QTcpSocket& socket, TSession& session, const std::atomic<bool>& stopping)
        : Socket(socket), Session(session), Stopping(stopping)
    {
    }

    void Add(const QByteArray& answer)
    {
        if (OpenCount++ == 0)
            OpenSince.start();
        Frame::AppendFrame(Open, answer);
    }

    // After each request: collects a finished sync, sends what no sync holds, and starts a full
    // group's sync aside.
    bool AfterRequest()
    {
        if (Syncing.valid() && SyncDone() && !Collect())
            return false;
        if (!Session.HasUnsyncedCommits())
            return Syncing.valid() || SendOpen();
        return !GroupFull() || SealOpen();
    }

    // Before the connection waits for the client's next request: while none is waiting,
    // everything held is synced and sent, so that no answer waits for the client.
    bool SendBeforeWaiting()
    {
        while ((Syncing.valid() || OpenCount > 0) && !Frame::FrameWaiting(Socket)) {
            if (Syncing.valid()) {
                if (!AwaitSyncOrRequest())
                    return false;
                if (SyncDone() && !Collect())
                    return false;
            } else if (!(Session.HasUnsyncedCommits() ? SealOpen() : SendOpen())) {
                return false;
            }
        }
        return true;
    }

    // Syncs and sends everything held, waiting here.
    bool Flush() { return (!Syncing.valid() || Collect()) && SendOpen(); }

    bool SyncFailed() const { return FailedSync; }

private:
    bool GroupFull() const { return OpenCount >= kMaxGroupAnswers || OpenSince.elapsed() >= kMaxGroupMs; }
    bool SyncDone() const { return Syncing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    // Starts the open group's sync aside, once the group before it has gone.
    bool SealOpen()
    {
        if (Syncing.valid() && !Collect())
            return false;
        Syncing = Session.SyncDeferredCommitsAside();
        SyncingAnswers = std::exchange(Open, QByteArray());
        OpenCount = 0;
        return true;
    }

    // Waits for the sync aside to end, then sends its group.
    bool Collect()
    {
        if (!Syncing.get())
            return Fail();
        return Send(std::exchange(SyncingAnswers, QByteArray()));
    }

    // Sends the open group once its deferred commits, if any, are synced here.
    bool SendOpen()
    {
        if (!Session.SyncDeferredCommits())
            return Fail();
        OpenCount = 0;
        return Send(std::exchange(Open, QByteArray()));
    }

    // The answers of a group in one write.
    bool Send(const QByteArray& answers)
    {
        const bool sent = answers.isEmpty() || Frame::WriteFrames(Socket, answers, kReplyWriteTimeoutMs, &Stopping);
        Session.ReleaseReplacedResults();
        return sent;
    }

    bool Fail()
    {
        FailedSync = true;
        return false;
    }

    // Until the sync aside has ended or the next request is there; false when the connection
    // closes meanwhile.
    bool AwaitSyncOrRequest()
    {
        constexpr timespec kSlice{0, 250'000};
        while (!SyncDone() && !Frame::FrameWaiting(Socket)) {
            if (Stopping || Socket.state() != QAbstractSocket::ConnectedState)
                return false;
            pollfd entry{int(Socket.socketDescriptor()), POLLIN, 0};
            ::ppoll(&entry, 1, &kSlice, nullptr);
        }
        return true;
    }

    QTcpSocket& Socket;
    TSession& Session;
    const std::atomic<bool>& Stopping;
    QByteArray Open;  // the framed answers of the open group
    int OpenCount = 0;
    QElapsedTimer OpenSince;
    std::future<bool> Syncing;
    QByteArray SyncingAnswers;
    bool FailedSync = false;
};

// The peer as the log names it, read before any socket object owns the descriptor.
QString PeerText(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return QStringLiteral("?");
    const QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
    const quint16 port = address.ss_family == AF_INET6
                             ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                             : ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    return host.toString() + ":" + QString::number(port);
}

enum class TFirstByte { Arrived, Closed, TooLate };

// Waits for the connection's first byte without reading it, so that the TLS layer still finds it.
TFirstByte PeekFirstByte(qintptr descriptor, char& first, const QDeadlineTimer& deadline,
                         const std::atomic<bool>& stopping)
{
    for (;;) {
        if (stopping)
            return TFirstByte::Closed;
        if (deadline.hasExpired())
            return TFirstByte::TooLate;
        pollfd entry{int(descriptor), POLLIN, 0};
        const int ready = ::poll(&entry, 1, int(qMin<qint64>(kStopPollMs, deadline.remainingTime())));
        if (ready < 0 && errno != EINTR)
            return TFirstByte::Closed;
        if (ready > 0)
            return ::recv(int(descriptor), &first, 1, MSG_PEEK) == 1 ? TFirstByte::Arrived : TFirstByte::Closed;
    }
}

// Tells a client that greeted without TLS why it is refused, in the frames it speaks.
void RefusePlainClient(qintptr descriptor)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor))
        return;
    Frame::TReply refusal;
    refusal.Ok = false;
    refusal.Error = Frame::kTlsRequired;
    Frame::WriteFrame(socket, Frame::EncodeReply(refusal), 1000);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

// The connection after its TLS handshake, or null (logged, and the connection closed) when the
// first bytes are no TLS handshake or the handshake fails or does not end within the frame time.
std::unique_ptr<QTcpSocket> AcceptTls(qintptr descriptor, const QSslConfiguration& tls, int limitMs,
                                      const std::atomic<bool>& stopping, const QString& peer)
{
    const QDeadlineTimer deadline(limitMs);
    char first = 0;
    const TFirstByte arrival = PeekFirstByte(descriptor, first, deadline, stopping);
    if (arrival != TFirstByte::Arrived) {
        if (arrival == TFirstByte::TooLate)
            qCWarning(lcConnection) << "closing connection of" << peer << ": no TLS handshake within"
                                    << limitMs / 1000 << "s";
        ::close(int(descriptor));
        return nullptr;
    }
    if (first != Frame::kTlsHandshakeRecord) {
        qCWarning(lcConnection) << "closing connection of" << peer
                                << ": it does not begin with a TLS handshake (a client without TLS?)";
        RefusePlainClient(descriptor);
        return nullptr;
    }
    auto socket = std::make_unique<QSslSocket>();
    socket->setSslConfiguration(tls);
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcConnection) << "cannot take over a connection:" << socket->errorString();
        ::close(int(descriptor));
        return nullptr;
    }
    // Set on the TLS socket itself: it passes the option on to the connection underneath.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->startServerEncryption();
    while (!socket->isEncrypted()) {
        if (stopping)
            return nullptr;
        if (deadline.hasExpired()) {
            qCWarning(lcConnection) << "closing connection of" << peer << ": TLS handshake not complete within"
                                    << limitMs / 1000 << "s";
            return nullptr;
        }
        if (!socket->waitForEncrypted(int(qMin<qint64>(kStopPollMs, deadline.remainingTime()))) &&
            (socket->state() != QAbstractSocket::ConnectedState ||
             socket->error() != QAbstractSocket::SocketTimeoutError)) {
            qCWarning(lcConnection) << "closing connection of" << peer << ": TLS handshake failed ("
                                    << socket->errorString() << ")";
            return nullptr;
        }
    }
    return socket;
}

std::unique_ptr<QTcpSocket> AcceptPlain(qintptr descriptor)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->setSocketDescriptor(descriptor)) {
        qCWarning(lcConnection) << "cannot take over a connection:" << socket->errorString();
        ::close(int(descriptor));
        return nullptr;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return socket;
}

// True when a connection to a server without TLS begins with a TLS handshake.
bool BeginsWithTlsHandshake(QTcpSocket& socket)
{
    char first = 0;
    return socket.peek(&first, 1) == 1 && first == Frame::kTlsHandshakeRecord;
}

}  // namespace

std::unique_ptr<QTcpSocket> TakeConnection(qintptr descriptor, const QSslConfiguration* tls,
                                           int limitMs, const std::atomic<bool>& stopping)
{
    return tls ? AcceptTls(descriptor, *tls, limitMs, stopping, PeerText(descriptor)) : AcceptPlain(descriptor);
}

void RunSessionConnection(TServerContext& context, qintptr descriptor,
                          const std::atomic<bool>& stopping, const QSslConfiguration* tls)
{
    const TServerSettings& settings = context.Settings;
    const std::unique_ptr<QTcpSocket> connection =
        TakeConnection(descriptor, tls, settings.FrameReadTimeoutMs, stopping);
    if (!connection)
        return;
    QTcpSocket& socket = *connection;
    const QString peer = socket.peerAddress().toString() + ":" + QString::number(socket.peerPort());
    TSession session(context);
    THeldAnswers held(socket, session, stopping);
    session.Peer = socket.peerAddress().toString();
    session.Abandoned = [&stopping, descriptor] { return stopping || PeerHungUp(descriptor); };
    const auto syncFailed = [&] {
        if (held.SyncFailed())
            qCWarning(lcConnection) << "closing session of" << peer
                                    << ": its commits could not be made durable, so they are not answered as done";
    };
    for (bool first = true;; first = false) {
        if (!held.SendBeforeWaiting()) {
            syncFailed();
            break;
        }
        if (!Frame::FrameWaiting(socket))
            session.RunDueCheckpoints();
        const TWait wait = WaitForRequest(socket, stopping,
                                          session.LoggedIn() ? -1 : settings.IdleBeforeLoginMs);
        if (wait == TWait::IdleTooLong)
            qCInfo(lcConnection) << "closing session of" << peer << ": no login within"
                                 << settings.IdleBeforeLoginMs / 1000 << "s";
        // A client that does not trust the server's certificate leaves before it says anything.
        if (wait == TWait::Closed && first && !stopping)
            qCInfo(lcConnection) << "connection of" << peer << "closed by the client before its first request";
        if (wait != TWait::Request)
            break;
        if (first && !tls && BeginsWithTlsHandshake(socket)) {
            qCWarning(lcConnection) << "closing session of" << peer
                                    << ": it begins a TLS handshake, but this server listens without TLS";
            break;
        }
        QByteArray payload;
        const Frame::TReadResult read = Frame::ReadFrame(socket, payload, settings.MaxFrameBytes,
                                                         settings.FrameReadTimeoutMs, &stopping);
        if (read == Frame::TReadResult::TooLarge) {
            qCWarning(lcConnection) << "closing session of" << peer
                                    << ": frame over the size limit of" << settings.MaxFrameBytes
                                    << "bytes";
            break;
        }
        if (read != Frame::TReadResult::Ok) {
            if (!stopping && socket.state() == QAbstractSocket::ConnectedState)
                qCWarning(lcConnection) << "closing session of" << peer << ": frame not complete within"
                                        << settings.FrameReadTimeoutMs / 1000 << "s";
            break;
        }
        Frame::TRequest request;
        QString why;
        if (!Frame::DecodeRequest(payload, request, &why)) {
            qCWarning(lcConnection) << "closing session of" << peer << ": malformed frame (" << why
                                    << ")";
            break;
        }
        payload = QByteArray();
        // Group commit: while the next request of a run already waits, this one's commits may
        // share the sync of its group, and its answer waits for that sync with the group's.
        session.DeferCommitSync(Frame::FrameWaiting(socket));
        const TSession::TAnswer answer = session.Handle(request);
        held.Add(EncodeWithinLimit(answer.Reply, settings.MaxReplyBytes));
        if (answer.CloseSession) {
            if (held.Flush())
                qCWarning(lcConnection) << "closing session of" << peer << ":" << answer.Reply.Error;
            syncFailed();
            break;
        }
        if (!held.AfterRequest()) {
            syncFailed();
            break;
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}
