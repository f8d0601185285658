#pragma once
// The application server's interface as the client sees it: server methods by dispatch id or by
// name, and the provider calls of the remote datasets. TSocketConnection implements it over TCP.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

// Raised by every call that cannot reach the server or gets no valid answer.
class EConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when the server answers a call with an error (unknown dispatch id, unknown procedure,
// refused before login, ...). The message is the server's text.
class EServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRequestPipe;

class AppServer {
public:
    virtual ~AppServer() = default;

    // Calls a server method. Every element of args is sent; the server writes by-reference
    // arguments back into args. Returns the method's function result (invalid when it has none).
    virtual QVariant Call(int dispId, QVariantList& args) = 0;
    virtual QVariant CallByName(const QString& name, QVariantList& args) = 0;

    // Provider calls. Packets are EncodeDataPacket bytes in a QByteArray; parameter lists are
    // TParams::ToVariant() forms. ownerData goes to the server and comes back possibly changed.
    virtual QVariant AS_GetParams(const QString& providerName, QVariant& ownerData) = 0;
    virtual QVariant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                                   const QString& commandText, QVariant& params,
                                   QVariant& ownerData) = 0;
    virtual QVariant AS_DataRequest(const QString& providerName, const QVariant& data) = 0;
    virtual QVariant AS_Execute(const QString& providerName, const QString& commandText,
                                QVariant& params, QVariant& ownerData) = 0;
    virtual QVariant AS_RowRequest(const QString& providerName, const QVariant& row,
                                   int requestType, QVariant& ownerData) = 0;

    // The connection underneath when it can take requests without waiting for each answer
    // (TCallsInFlight); null when every call waits for its answer.
    virtual TRequestPipe* RequestPipe() { return nullptr; }
};

// What a TClientDataSet names as its RemoteServer.
class TCustomRemoteServer {
public:
    virtual ~TCustomRemoteServer() = default;
    // The server interface; raises EConnectionError when not connected.
    virtual AppServer* GetAppServer() = 0;
};
