#include "server/transport/QuillServer.h"

#include "server/methods/Methods.h"
#include "server/procedures/Procedures.h"
#include "server/transport/SessionConnection.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QThread>
#include <future>

Q_LOGGING_CATEGORY(lcServer, "quill.server")

namespace {

constexpr int kAcceptPollMs = 100;

// Hands every accepted descriptor to a callback instead of queueing a QTcpSocket.
class TAcceptor : public QTcpServer {
public:
    explicit TAcceptor(std::function<void(qintptr)> accept) : OnAccept(std::move(accept)) {}

protected:
    void incomingConnection(qintptr descriptor) override { OnAccept(descriptor); }

private:
    std::function<void(qintptr)> OnAccept;
};

}  // namespace

TQuillServer::TQuillServer(const TServerSettings& settings)
    : Shared(std::make_unique<TServerContext>(settings))
{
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
    if (Shared->Storage.Initialise(settings.CreateDemoOnFirstStart, settings.AdminPassword))
        qCInfo(lcServer) << "first start: created the demo account set DEMO";
    if (Shared->Methods.Count() == 0) {
        RegisterAllMethods(Shared->Methods);
        RegisterAllProcedures(Shared->Procedures);
    }

    Stopping = false;
    std::promise<QString> listening;  // empty text = listening, else the error
    std::future<QString> listened = listening.get_future();
    Listener = QThread::create([this, &listening, settings] {
        TAcceptor acceptor([this](qintptr descriptor) { Accept(descriptor); });
        if (!acceptor.listen(QHostAddress(settings.ListenAddress), quint16(settings.Port))) {
            listening.set_value(QString("Cannot listen on %1:%2: %3")
                                    .arg(settings.ListenAddress).arg(settings.Port)
                                    .arg(acceptor.errorString()));
            return;
        }
        BoundPort = acceptor.serverPort();
        listening.set_value(QString());
        while (!Stopping)
            acceptor.waitForNewConnection(kAcceptPollMs);
    });
    Listener->start();
    const QString error = listened.get();
    if (!error.isEmpty()) {
        Listener->wait();
        delete Listener;
        Listener = nullptr;
        throw std::runtime_error(error.toStdString());
    }
    qCInfo(lcServer) << "listening on" << settings.ListenAddress << BoundPort << "data"
                     << Shared->Storage.DataDir();
}

void TQuillServer::Stop()
{
    if (!Listener)
        return;
    Stopping = true;
    Listener->wait();
    delete Listener;
    Listener = nullptr;
    QList<QThread*> sessions;
    {
        QMutexLocker lock(&SessionsLock);
        sessions.swap(Sessions);
    }
    for (QThread* thread : sessions) {
        thread->wait();
        delete thread;
    }
}

void TQuillServer::Accept(qintptr descriptor)
{
    ReapFinishedSessions();
    QThread* thread = QThread::create([this, descriptor] {
        RunSessionConnection(*Shared, descriptor, Stopping);
    });
    {
        QMutexLocker lock(&SessionsLock);
        Sessions.append(thread);
    }
    thread->start();
}

void TQuillServer::ReapFinishedSessions()
{
    QMutexLocker lock(&SessionsLock);
    for (auto it = Sessions.begin(); it != Sessions.end();) {
        if ((*it)->isFinished()) {
            (*it)->wait();
            delete *it;
            it = Sessions.erase(it);
        } else {
            ++it;
        }
    }
}
