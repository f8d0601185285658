/*
 * Carries calls and provider requests as frames over one blocking socket. Open connects, starts
 * TLS where the address or the setting asks for it, judges the certificate and only then sends the
 * hello with the session token. Calls and provider requests funnel into Request, which writes one
 * frame and waits for its answer in ReadReply. Send and Receive split that exchange so that
 * several requests can travel before their answers are read, and InFlight keeps the two styles
 * apart. A broken transport ends in Broken, which drops the socket and throws; an error the server
 * answers to a call leaves the connection open.
 */
#include "platform/SocketConnection.h"

#include "platform/TlsFingerprint.h"
#include "platform/calls/CallCatalogue.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <stdexcept>

using Frame::TProviderOp;
using Frame::TRequestKind;

namespace {

// What the socket buffers of an answer before the frame reader takes it. A large answer then
// passes through the same megabyte, warm in the cache, instead of megabytes of fresh memory the
// system must hand out and clear for each answer; the rest waits in the kernel meanwhile.
constexpr qint64 kReadBufferBytes = 1 << 20;
// Longest time Refuse blocks for an orderly disconnect before Close aborts the socket.
constexpr int kGoodbyeMs = 200;

// The key of a procedure's parameter list: the procedure provider and owner data naming the
// dataset class and the procedure; empty for every other parameter request.
QString ProcedureParamsKey(const QString& providerName, const QVariant& ownerData)
{
    if (providerName.compare(QLatin1String(Providers::DataSetProvider), Qt::CaseInsensitive) != 0
        || ownerData.typeId() != QMetaType::QVariantList)
        return QString();
    const QVariantList owner = ownerData.toList();
    if (owner.size() != 2)
        return QString();
    // The procedure name is trimmed and upper-cased so that its spellings share one entry:
    // ("TProc", " get_item ") gives "TProc\nGET_ITEM". The newline keeps the two parts from
    // running together.
    return owner[0].toString() + QLatin1Char('\n') + owner[1].toString().trimmed().toUpper();
}

// A fingerprint as people copy it: the hex digits alone, whatever separators and case.
QString FingerprintDigits(const QString& fingerprint)
{
    // "ab:cd 01" becomes "ABCD01". Letters beyond F are kept as well, so a mistyped fingerprint
    // fails the comparison instead of being quietly repaired.
    QString digits;
    for (const QChar c : fingerprint)
        if (c.isLetterOrNumber())
            digits += c.toUpper();
    return digits;
}

}  // namespace

TSocketConnection::TSocketConnection()
    : ServerGUID(Frame::kServerClassId), ServerName(Frame::kServerName)
{
}

// Defined here because the header only forward-declares QSslSocket, and unique_ptr needs the
// complete type to delete it.
TSocketConnection::~TSocketConnection() = default;

void TSocketConnection::Open()
{
    // A second Open starts afresh: the old socket, the kept parameter lists and the in-flight
    // count go, while Token stays for the hello below.
    Close();
    // Blank text counts as not set, so an Address of spaces falls through to Host and then to this
    // computer.
    const QString host = !Address.trimmed().isEmpty() ? Address.trimmed()
                         : !Host.trimmed().isEmpty()  ? Host.trimmed()
                                                      : QStringLiteral("127.0.0.1");
    Socket = std::make_unique<QSslSocket>();
    Socket->connectToHost(host, quint16(Port));
    if (!Socket->waitForConnected(ConnectTimeoutMs))
        Broken(QString("Cannot connect to the application server %1:%2 (%3)")
                   .arg(host).arg(Port).arg(Socket->errorString()));
    // Turns off the delay that gathers small writes; each request is awaited, so holding back its
    // last bytes would slow every call.
    Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    Socket->setReadBufferSize(kReadBufferBytes);
    // Decided by the address connected to, so that a name the system resolves to this computer
    // counts as loopback and any other as the network.
    if (Encryption == TlsAlways || !Socket->peerAddress().isLoopback())
        StartTls();

    // A named list, not a temporary, because Request writes the by-reference arguments of the
    // reply back into it.
    QVariantList hello{ServerGUID, Token, Frame::kProtocolVersion};
    try {
        Request(TRequestKind::Hello, 0, ServerName, hello, ConnectTimeoutMs);
    } catch (const EServerError& e) {
        // The server's refusal is recognised by its exact text. Refuse throws, so the general
        // refusal below is reached only for other errors.
        if (QString::fromStdString(e.what()) == Frame::kTlsRequired)
            Refuse(ETlsRefused::ServerWantsTls, QString(),
                   "The application server accepts encrypted (TLS) connections only");
        Close();
        throw EConnectionError(std::string("The application server refused the connection: ") +
                               e.what());
    }
}

void TSocketConnection::StartTls()
{
    // This reference dies when Refuse resets Socket. That is harmless to the calls below because
    // their arguments are built first and Refuse does not return.
    QSslSocket& socket = *Socket;
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // The handshake verifies the certificate against the system's trust store and the host name
    // but goes on whatever it finds: the certificate is judged below, before anything is sent.
    configuration.setPeerVerifyMode(QSslSocket::QueryPeer);
    socket.setSslConfiguration(configuration);
    socket.startClientEncryption();
    if (!socket.waitForEncrypted(ConnectTimeoutMs)) {
        // Taken before Refuse closes the socket; stays empty when the handshake failed before a
        // certificate arrived.
        const QString seen = socket.peerCertificate().isNull() ? QString() : CertificateFingerprint(socket.peerCertificate());
        if (socket.error() == QAbstractSocket::SocketTimeoutError)
            Refuse(ETlsRefused::HandshakeFailed, seen,
                   "The application server did not finish the TLS handshake in time");
        // With no certificate seen, a hang-up or handshake error is read as a peer that does not
        // speak TLS. Once a certificate has arrived the peer evidently does, so the same errors
        // count as a failed handshake.
        if (seen.isEmpty() && (socket.error() == QAbstractSocket::RemoteHostClosedError ||
                               socket.error() == QAbstractSocket::SslHandshakeFailedError))
            Refuse(ETlsRefused::NoTls, seen,
                   "The application server did not answer with TLS: " + socket.errorString());
        Refuse(ETlsRefused::HandshakeFailed, seen, "The TLS handshake failed: " + socket.errorString());
    }
    CheckCertificate(socket.peerCertificate(), socket.sslHandshakeErrors().isEmpty());
}

// Returns only when the certificate is accepted. The dates are checked before either kind of
// trust, so an expired certificate is refused even when its fingerprint is the one the user chose.
void TSocketConnection::CheckCertificate(const QSslCertificate& certificate, bool systemTrusted)
{
    if (certificate.isNull())
        Refuse(ETlsRefused::NoTls, QString(), "The application server presented no certificate");
    const QString seen = CertificateFingerprint(certificate);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (now < certificate.effectiveDate() || now > certificate.expiryDate())
        Refuse(ETlsRefused::Expired, seen,
               QString("The application server's certificate is valid from %1 to %2 only")
                   .arg(certificate.effectiveDate().toString(Qt::ISODate),
                        certificate.expiryDate().toString(Qt::ISODate)));
    if (systemTrusted)
        return;
    // The exception carries the seen fingerprint, so a caller can show it, store it in
    // TrustedFingerprint and call Open again.
    if (TrustedFingerprint.trimmed().isEmpty())
        Refuse(ETlsRefused::Untrusted, seen,
               "The application server's certificate is not trusted by this computer; its SHA-256 fingerprint is " + seen);
    if (FingerprintDigits(TrustedFingerprint) != FingerprintDigits(seen))
        Refuse(ETlsRefused::Changed, seen,
               QString("The application server's certificate has changed: the trusted one has the SHA-256 "
                       "fingerprint %1, the server now presents %2")
                   .arg(TrustedFingerprint, seen));
}

// Ends every TLS refusal: closes the connection, then throws with both the seen and the kept
// fingerprint.
void TSocketConnection::Refuse(ETlsRefused::TReason reason, const QString& seen, const QString& text)
{
    // Said goodbye rather than cut, so that the server sees a client that left, not a broken line.
    if (Socket && Socket->state() == QAbstractSocket::ConnectedState) {
        Socket->disconnectFromHost();
        // disconnectFromHost may finish at once when nothing is left to write, and waiting on an
        // unconnected socket is an error in Qt.
        if (Socket->state() != QAbstractSocket::UnconnectedState)
            Socket->waitForDisconnected(kGoodbyeMs);
    }
    Close();
    throw ETlsRefused(reason, seen, TrustedFingerprint, text);
}

// Works without a socket too: the per-connection state is cleared before the null check. Token is
// left alone.
void TSocketConnection::Close()
{
    ProcedureParams.clear();
    InFlight = 0;
    if (!Socket)
        return;
    Socket->abort();
    Socket.reset();
}

bool TSocketConnection::Connected() const
{
    if (!Socket || Socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // Without an event loop the socket learns of a peer's close only when it looks: a poll
    // without waiting lets a closed or reset connection show itself here.
    Socket->waitForReadyRead(0);
    // Read again because the poll above may have changed the state.
    return Socket->state() == QAbstractSocket::ConnectedState;
}

// The caller gets this object itself, not a new one: it must not delete the pointer, which stays
// the same across a reconnect.
AppServer* TSocketConnection::GetAppServer()
{
    if (!Connected())
        throw EConnectionError("Not connected to the application server");
    return this;
}

// Gives up the connection after a transport failure. Part of a frame may have been sent or read,
// so the next frame boundary is unknown and the socket cannot be reused.
void TSocketConnection::Broken(const QString& why)
{
    ProcedureParams.clear();
    InFlight = 0;
    if (Socket)
        Socket->abort();
    Socket.reset();
    throw EConnectionError(why.toStdString());
}

QVariant TSocketConnection::Request(TRequestKind kind, int dispId, const QString& name,
                                    QVariantList& args, int timeoutMs)
{
    if (InFlight > 0)
        throw std::logic_error("A call was made while the answers of calls in flight are still unread");
    if (!Socket || Socket->state() != QAbstractSocket::ConnectedState)
        throw EConnectionError("Not connected to the application server");
    // Nothing may be pending between calls; stale bytes would desynchronise. Asked first: readAll
    // on an empty socket still allocates a buffer the size of the largest answer read so far.
    if (Socket->bytesAvailable() > 0)
        Socket->readAll();
    const QByteArray payload = Frame::EncodeRequest({kind, dispId, name, args});
    if (!Frame::WriteFrame(*Socket, payload, timeoutMs))
        Broken("The connection to the application server is broken (sending)");
    const Frame::TReply reply = ReadReply(timeoutMs);
    // The answer was read whole, so the stream is still in step: the connection stays open, and
    // args keep the values they were sent with.
    if (!reply.Ok)
        throw EServerError(reply.Error.toStdString());
    // Copies up to the shorter list and never resizes args: six arguments and a reply with two
    // replace only the first two. Callers can therefore read back by fixed position.
    for (int i = 0; i < args.size() && i < reply.Args.size(); ++i)
        args[i] = reply.Args[i];
    return reply.Result;
}

Frame::TReply TSocketConnection::ReadReply(int timeoutMs)
{
    QByteArray answer;
    // Broken does not return, so the failing cases cannot run into each other. A timeout also ends
    // the connection, since a late answer would otherwise be taken for that of the next call.
    switch (Frame::ReadFrame(*Socket, answer, MaxFrameBytes, timeoutMs)) {
    case Frame::TReadResult::Ok: break;
    case Frame::TReadResult::Timeout: Broken("The application server did not answer in time");
    case Frame::TReadResult::TooLarge: Broken("The application server's answer is too large");
    case Frame::TReadResult::Closed: Broken("The connection to the application server is broken");
    }
    Frame::TReply reply;
    QString why;
    if (!Frame::DecodeReply(std::move(answer), reply, &why))
        Broken("Malformed answer from the application server: " + why);
    // Replies without a token leave the current one in place.
    if (!reply.SessionToken.isEmpty())
        Token = reply.SessionToken;
    return reply;
}

// Writes a request without waiting for its answer; each successful Send needs a matching Receive
// before Request can be used again.
void TSocketConnection::Send(const Frame::TRequest& request)
{
    if (!Socket || Socket->state() != QAbstractSocket::ConnectedState)
        throw EConnectionError("Not connected to the application server");
    // Bytes are stale only when no answer is due. With requests in flight they may be the start of
    // an earlier answer and must stay.
    if (InFlight == 0 && Socket->bytesAvailable() > 0)
        Socket->readAll();
    if (!Frame::SendFrame(*Socket, Frame::EncodeRequest(request)))
        Broken("The connection to the application server is broken (sending)");
    ++InFlight;
}

// Reads the next answer in the stream. Unlike Request it hands back an error answer as a reply
// with Ok false instead of throwing.
Frame::TReply TSocketConnection::Receive()
{
    if (InFlight == 0)
        throw std::logic_error("No call is in flight");
    if (!Socket)
        throw EConnectionError("Not connected to the application server");
    // If this throws, Broken has already set InFlight to 0 and the decrement is skipped.
    Frame::TReply reply = ReadReply(CallTimeoutMs);
    --InFlight;
    return reply;
}

QVariant TSocketConnection::Call(int dispId, QVariantList& args)
{
    return Request(TRequestKind::CallById, dispId, QString(), args, CallTimeoutMs);
}

QVariant TSocketConnection::CallByName(const QString& name, QVariantList& args)
{
    return Request(TRequestKind::CallByName, 0, name, args, CallTimeoutMs);
}

// The operation number travels in the field that holds the dispatch id of a call, and the provider
// name in the field for the method name.
QVariant TSocketConnection::ProviderRequest(TProviderOp op, const QString& providerName,
                                            QVariantList& args)
{
    return Request(TRequestKind::Provider, int(op), providerName, args, CallTimeoutMs);
}

QVariant TSocketConnection::AS_GetParams(const QString& providerName, QVariant& ownerData)
{
    const QString key = ProcedureParamsKey(providerName, ownerData);
    if (!key.isEmpty()) {
        const auto kept = ProcedureParams.constFind(key);
        // A kept list is returned without asking the server, and ownerData then stays as the
        // caller passed it.
        if (kept != ProcedureParams.constEnd())
            return *kept;
    }
    QVariantList args{ownerData};
    const QVariant result = ProviderRequest(TProviderOp::GetParams, providerName, args);
    ownerData = args.value(0);
    // A failed request has thrown before this point, so only lists the server really answered are
    // kept.
    if (!key.isEmpty())
        ProcedureParams.insert(key, result);
    return result;
}

QVariant TSocketConnection::AS_GetRecords(const QString& providerName, int count, int& recsOut,
                                          int options, const QString& commandText,
                                          QVariant& params, QVariant& ownerData)
{
    // The order is the one the server expects. The 0 at position 1 is a placeholder for the record
    // count, read back below together with positions 4 and 5.
    QVariantList args{count, 0, options, commandText, params, ownerData};
    const QVariant result = ProviderRequest(TProviderOp::GetRecords, providerName, args);
    recsOut = args.value(1).toInt();
    params = args.value(4);
    ownerData = args.value(5);
    return result;
}

QVariant TSocketConnection::AS_DataRequest(const QString& providerName, const QVariant& data)
{
    QVariantList args{data};
    return ProviderRequest(TProviderOp::DataRequest, providerName, args);
}

QVariant TSocketConnection::AS_Execute(const QString& providerName, const QString& commandText,
                                       QVariant& params, QVariant& ownerData)
{
    // Positions 1 and 2 come back changed; the command text only goes out.
    QVariantList args{commandText, params, ownerData};
    const QVariant result = ProviderRequest(TProviderOp::Execute, providerName, args);
    params = args.value(1);
    ownerData = args.value(2);
    return result;
}

QVariant TSocketConnection::AS_RowRequest(const QString& providerName, const QVariant& row,
                                          int requestType, QVariant& ownerData)
{
    QVariantList args{row, requestType, ownerData};
    const QVariant result = ProviderRequest(TProviderOp::RowRequest, providerName, args);
    ownerData = args.value(2);
    return result;
}
