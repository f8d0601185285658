#include "server/transport/SessionConnection.h"

#include "server/session/Session.h"

#include <QLoggingCategory>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcConnection, "quill.server.connection")

namespace {

constexpr int kStopPollMs = 100;
constexpr int kReplyWriteTimeoutMs = 60000;

// Waits for the first byte of the next request; false when the connection ended or the server
// is stopping.
bool WaitForRequest(QTcpSocket& socket, const std::atomic<bool>& stopping)
{
    while (socket.bytesAvailable() == 0) {
        if (stopping || socket.state() != QAbstractSocket::ConnectedState)
            return false;
        if (!socket.waitForReadyRead(kStopPollMs) &&
            socket.error() != QAbstractSocket::SocketTimeoutError)
            return false;
    }
    return !stopping;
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
    const QString peer = socket.peerAddress().toString() + ":" + QString::number(socket.peerPort());
    TSession session(context);
    while (WaitForRequest(socket, stopping)) {
        QByteArray payload;
        const Frame::TReadResult read = Frame::ReadFrame(socket, payload,
                                                         context.Settings.MaxFrameBytes,
                                                         context.Settings.FrameReadTimeoutMs);
        if (read == Frame::TReadResult::TooLarge) {
            qCWarning(lcConnection) << "closing session of" << peer
                                    << ": frame over the size limit of"
                                    << context.Settings.MaxFrameBytes << "bytes";
            break;
        }
        if (read != Frame::TReadResult::Ok)
            break;
        Frame::TRequest request;
        QString why;
        if (!Frame::DecodeRequest(payload, request, &why)) {
            qCWarning(lcConnection) << "closing session of" << peer << ": malformed frame (" << why
                                    << ")";
            break;
        }
        const TSession::TAnswer answer = session.Handle(request);
        if (!Frame::WriteFrame(socket, Frame::EncodeReply(answer.Reply), kReplyWriteTimeoutMs))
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
