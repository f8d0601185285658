#pragma once
// The application server object: listens on its address and port and runs one thread per
// connection. QuillServerCW's main() runs one; tests run one inside the test process.

#include "server/session/ServerContext.h"

#include <QList>
#include <QMutex>
#include <atomic>
#include <memory>

class QSslConfiguration;
class QThread;

class TQuillServer {
public:
    explicit TQuillServer(const TServerSettings& settings);
    ~TQuillServer();
    TQuillServer(const TQuillServer&) = delete;
    TQuillServer& operator=(const TQuillServer&) = delete;

    // Prepares the data folder, fills the dispatch tables and starts listening. Throws
    // std::runtime_error when the folder cannot be prepared or the port cannot be bound.
    void Start();
    // Stops listening and ends every session: each finishes the request it is answering, and
    // client SQL still running is interrupted.
    void Stop();

    // The port listened on (the one chosen when the settings asked for port 0).
    quint16 Port() const { return BoundPort; }
    TServerContext& Context() { return *Shared; }
    // Whether connections speak TLS, and the SHA-256 fingerprint of the certificate then.
    bool UsesTls() const { return bool(Tls); }
    QString CertificateFingerprint() const { return Fingerprint; }

private:
    void Accept(qintptr descriptor);
    void PrepareTls();
    static void ReapFinished(QList<QThread*>& threads);  // under SessionsLock

    std::unique_ptr<TServerContext> Shared;
    std::unique_ptr<QSslConfiguration> Tls;  // null: plain TCP
    QString Fingerprint;
    QThread* Listener = nullptr;
    quint16 BoundPort = 0;
    std::atomic<bool> Stopping{false};
    QMutex SessionsLock;
    QList<QThread*> Sessions;
    QList<QThread*> Refusals;  // connections over the limit being told so
    int SessionLimit = 0;
};
