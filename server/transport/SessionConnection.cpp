#include "server/transport/SessionConnection.h"

#include "server/session/Session.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpSocket>

#include <poll.h>

Q_LOGGING_CATEGORY(lcConnection, "quill.server.connection")

namespace {

constexpr int kStopPollMs = 100;
constexpr int kReplyWriteTimeoutMs = 60000;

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

}  // namespace

void RunSessionConnection(TServerContext& context, qintptr descriptor,
                          const std::atomic<bool>& stopping)
{
    QTcpSocket socket;
    if (!socket.setSocketDescriptor(descriptor)) {
        qCWarning(lcConnection) << "cannot take over a connection:" << socket.errorString();
        return;
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const TServerSettings& settings = context.Settings;
    const QString peer = socket.peerAddress().toString() + ":" + QString::number(socket.peerPort());
    TSession session(context);
    session.Peer = socket.peerAddress().toString();
    session.Abandoned = [&stopping, descriptor] { return stopping || PeerHungUp(descriptor); };
    for (;;) {
        const TWait wait = WaitForRequest(socket, stopping,
                                          session.LoggedIn() ? -1 : settings.IdleBeforeLoginMs);
        if (wait == TWait::IdleTooLong)
            qCInfo(lcConnection) << "closing session of" << peer << ": no login within"
                                 << settings.IdleBeforeLoginMs / 1000 << "s";
        if (wait != TWait::Request)
            break;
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
        const TSession::TAnswer answer = session.Handle(request);
        const bool sent = Frame::WriteFrame(socket, EncodeWithinLimit(answer.Reply, settings.MaxReplyBytes),
                                            kReplyWriteTimeoutMs, &stopping);
        session.ReleaseReplacedResults();
        if (!sent)
            break;
        if (answer.CloseSession) {
            qCWarning(lcConnection) << "closing session of" << peer << ":" << answer.Reply.Error;
            break;
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}
