#pragma once
// The client's socket connection to the application server: one blocking TCP connection, used
// from the caller's thread without an event loop. It is the RemoteServer of every client dataset
// and hands out the server's dispatch interface (AppServer). A server that is not on loopback is
// spoken to over TLS: its certificate must be trusted by the system, or be the one whose
// fingerprint the user chose to trust; nothing is sent before it is.

#include "platform/AppServer.h"
#include "platform/CallsInFlight.h"
#include "platform/Frame.h"

#include <QHash>
#include <QString>
#include <memory>

class QSslCertificate;
class QSslSocket;

// Raised by Open when the TLS connection cannot be trusted or does not come about. Seen is the
// fingerprint of the certificate the server presented (empty when none arrived).
class ETlsRefused : public EConnectionError {
public:
    enum TReason {
        Untrusted,        // neither the system nor the kept fingerprint vouches for it: ask the user
        Changed,          // another certificate than the kept one
        Expired,          // outside its validity dates
        ServerWantsTls,   // this connection was plain and the server accepts TLS only
        NoTls,            // the server answered the handshake without TLS
        HandshakeFailed,  // any other failure of the handshake
    };
    ETlsRefused(TReason reason, const QString& seen, const QString& kept, const QString& text)
        : EConnectionError(text.toStdString()), Reason(reason), Seen(seen), Kept(kept)
    {
    }
    TReason Reason;
    QString Seen;
    QString Kept;
};

class TSocketConnection : public TCustomRemoteServer, private AppServer, private TRequestPipe {
public:
    TSocketConnection();
    ~TSocketConnection() override;
    TSocketConnection(const TSocketConnection&) = delete;
    TSocketConnection& operator=(const TSocketConnection&) = delete;

    // Where to connect: Address wins when both are set (a host name is resolved).
    QString Host;
    QString Address;
    int Port = 211;
    QString ServerGUID;  // the remote data module's class id
    QString ServerName;  // "VelaServerAll.DataModuleServer"
    int Tag = 0;
    int ConnectTimeoutMs = 10000;  // connecting and the handshake
    int CallTimeoutMs = 300000;    // waiting for the answer of one call
    quint32 MaxFrameBytes = Frame::kDefaultMaxFrameBytes;
    // TLS for every server not on loopback; Always asks for it on loopback too.
    enum TEncryption { TlsUnlessLoopback, TlsAlways };
    TEncryption Encryption = TlsUnlessLoopback;
    // The SHA-256 fingerprint of a certificate the user trusts for this server (empty: none).
    QString TrustedFingerprint;

    // Connects and checks the remote data module. Raises EConnectionError on failure.
    void Open();
    // Closes the socket; the session token is kept for the next Open.
    void Close();
    bool Connected() const;

    AppServer* GetAppServer() override;

    // The token the server gave at login; presented by every Open so that a reconnected
    // session keeps its operator.
    QString SessionToken() const { return Token; }
    void SetSessionToken(const QString& token) { Token = token; }

private:
    QVariant Call(int dispId, QVariantList& args) override;
    QVariant CallByName(const QString& name, QVariantList& args) override;
    QVariant AS_GetParams(const QString& providerName, QVariant& ownerData) override;
    QVariant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                           const QString& commandText, QVariant& params,
                           QVariant& ownerData) override;
    QVariant AS_DataRequest(const QString& providerName, const QVariant& data) override;
    QVariant AS_Execute(const QString& providerName, const QString& commandText, QVariant& params,
                        QVariant& ownerData) override;
    QVariant AS_RowRequest(const QString& providerName, const QVariant& row, int requestType,
                           QVariant& ownerData) override;
    TRequestPipe* RequestPipe() override { return this; }
    void Send(const Frame::TRequest& request) override;
    Frame::TReply Receive() override;

    // Sends one request and returns the reply's result; by-reference arguments come back in args.
    QVariant Request(Frame::TRequestKind kind, int dispId, const QString& name, QVariantList& args,
                     int timeoutMs);
    // Reads and decodes the next answer (error answers included), keeping a new session token.
    Frame::TReply ReadReply(int timeoutMs);
    // One provider call on the named provider; by-reference arguments come back in args.
    QVariant ProviderRequest(Frame::TProviderOp op, const QString& providerName, QVariantList& args);
    [[noreturn]] void Broken(const QString& why);
    // The TLS handshake on the connected socket, then the check of the server's certificate.
    void StartTls();
    void CheckCertificate(const QSslCertificate& certificate, bool systemTrusted);
    [[noreturn]] void Refuse(ETlsRefused::TReason reason, const QString& seen, const QString& text);

    std::unique_ptr<QSslSocket> Socket;  // plain TCP until StartTls
    QString Token;
    // A stored procedure's parameter list stays what it is while a connection lasts, and every
    // dataset that prepares a procedure asks for it: each is fetched once per connection. The
    // server still converts and checks every value an execution sends.
    QHash<QString, QVariant> ProcedureParams;
    // Requests sent through the pipe whose answers are not read yet; no other call may be made
    // meanwhile, since its answer would come after theirs.
    int InFlight = 0;
};
