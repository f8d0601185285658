// The transport's figures: a dispatch round trip against a bare socket echo of a frame of the
// same size (run side by side), a 100,000 x 10 result from SQL text into a client dataset, and
// 32 sessions calling SQL text at once, alone and beside calls the server refuses or stops.
#include "support/ServerFixture.h"

#include "platform/ClientDataSet.h"
#include "platform/Frame.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

TServerFixture* NewServer(int statementTimeLimitMs)
{
    auto* f = new TServerFixture;
    f->Settings().StatementTimeLimitMs = statementTimeLimitMs;
    f->Start();
    f->CreateAccountSet();
    f->CreateSampleLines("Wide", 100000);
    return f;
}

// One server for the whole run, with the test account set and a 100,000-row table.
TServerFixture& SharedServer()
{
    static TServerFixture* fixture = NewServer(TServerSettings().StatementTimeLimitMs);
    return *fixture;
}

// The same with a statement time limit of a quarter of a second.
TServerFixture& QuickLimitServer()
{
    static TServerFixture* fixture = NewServer(250);
    return *fixture;
}

const QVariantList kSmallArgs{QString("CW"), 0};

// A thread that echoes every frame it receives, the least a server could do per call.
class TEchoServer {
public:
    TEchoServer()
    {
        std::promise<quint16> bound;
        auto port = bound.get_future();
        Thread = QThread::create([this, &bound] {
            QTcpServer listener;
            listener.listen(QHostAddress::LocalHost);
            bound.set_value(listener.serverPort());
            if (!listener.waitForNewConnection(10000))
                return;
            QTcpSocket* socket = listener.nextPendingConnection();
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QByteArray frame;
            while (!Stopping &&
                   Frame::ReadFrame(*socket, frame, Frame::kDefaultMaxFrameBytes, 200) !=
                       Frame::TReadResult::Closed)
                if (!frame.isEmpty() && Frame::WriteFrame(*socket, frame, 5000))
                    frame.clear();
        });
        Thread->start();
        Port = port.get();
    }
    ~TEchoServer()
    {
        Stopping = true;
        Thread->wait();
        delete Thread;
    }
    quint16 Port = 0;

private:
    QThread* Thread = nullptr;
    std::atomic<bool> Stopping{false};
};

// A dispatch call with two small arguments and a bare echo of a frame of the same size,
// interleaved so that both see the same machine load; the counters give the mean of each and
// their ratio.
void BM_DispatchVersusBareEcho(benchmark::State& state)
{
    auto client = SharedServer().Connect();
    AppServer& server = *client->GetAppServer();
    TEchoServer echo;
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", echo.Port);
    socket.waitForConnected(5000);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QByteArray payload =
        Frame::EncodeRequest({Frame::TRequestKind::CallById, 1206, QString(), kSmallArgs});
    QByteArray answer;
    QElapsedTimer timer;
    qint64 dispatchNs = 0;
    qint64 echoNs = 0;
    auto dispatch = [&] {
        timer.start();
        QVariantList args = kSmallArgs;
        server.Call(1206, args);
        dispatchNs += timer.nsecsElapsed();
    };
    auto bareEcho = [&] {
        timer.start();
        Frame::WriteFrame(socket, payload, 5000);
        Frame::ReadFrame(socket, answer, Frame::kDefaultMaxFrameBytes, 5000);
        echoNs += timer.nsecsElapsed();
    };
    // The second exchange of a pair runs faster (the threads are awake), so the order swaps.
    bool dispatchFirst = true;
    for (auto _ : state) {
        if (dispatchFirst) {
            dispatch();
            bareEcho();
        } else {
            bareEcho();
            dispatch();
        }
        dispatchFirst = !dispatchFirst;
    }
    const double n = double(state.iterations());
    state.counters["dispatch_us"] = dispatchNs / n / 1000.0;
    state.counters["echo_us"] = echoNs / n / 1000.0;
    state.counters["ratio"] = double(dispatchNs) / double(echoNs);
    state.counters["frame_bytes"] = double(payload.size() + 4);
    socket.disconnectFromHost();
}
BENCHMARK(BM_DispatchVersusBareEcho)->MinTime(3.0);

// The same call to a server on loopback over TLS and to one over plain TCP, interleaved; the
// ratio is what TLS costs a round trip.
void BM_TlsVersusPlainDispatch(benchmark::State& state)
{
    static TServerFixture* tlsServer = [] {
        auto* f = new TServerFixture;
        f->Settings().Tls = true;
        f->Start();
        f->CreateAccountSet();
        return f;
    }();
    auto plainClient = SharedServer().Connect();
    auto tlsClient = tlsServer->Connect();
    AppServer& plain = *plainClient->GetAppServer();
    AppServer& tls = *tlsClient->GetAppServer();
    QElapsedTimer timer;
    qint64 plainNs = 0;
    qint64 tlsNs = 0;
    const auto call = [&timer](AppServer& server, qint64& total) {
        timer.start();
        QVariantList args = kSmallArgs;
        server.Call(1206, args);
        total += timer.nsecsElapsed();
    };
    bool tlsFirst = true;
    for (auto _ : state) {
        if (tlsFirst) {
            call(tls, tlsNs);
            call(plain, plainNs);
        } else {
            call(plain, plainNs);
            call(tls, tlsNs);
        }
        tlsFirst = !tlsFirst;
    }
    const double n = double(state.iterations());
    state.counters["tls_us"] = tlsNs / n / 1000.0;
    state.counters["plain_us"] = plainNs / n / 1000.0;
    state.counters["ratio"] = double(tlsNs) / double(plainNs);
}
BENCHMARK(BM_TlsVersusPlainDispatch)->MinTime(3.0);

void BM_LargeResultIntoClientDataSet(benchmark::State& state)
{
    auto client = SharedServer().LoggedInClient();
    for (auto _ : state) {
        QVariantList args{QString("SELECT * FROM Wide"), 99};
        client->GetAppServer()->Call(5011, args);
        TClientDataSet dataset;
        dataset.SetRemoteServer(client.get());
        dataset.SetProviderName("QueryProvider2");
        dataset.LoadFromDataRequest();
        if (args[1].toInt() != 0 || dataset.RecordCount() != 100000)
            state.SkipWithError("the result did not arrive whole");
    }
    state.counters["rows"] = 100000;
}
BENCHMARK(BM_LargeResultIntoClientDataSet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Calls the server answers with a refusal or stops, made over and over beside the sessions: SQL
// text before login, and a statement stopped at the time limit.
struct THostileCalls {
    std::atomic<qint64> Refused{0};
    std::atomic<qint64> Stopped{0};

    QList<QThread*> Start(TServerFixture& server, const std::atomic<bool>& done)
    {
        QList<QThread*> threads{
            QThread::create([&] {
                auto client = server.Connect();
                QVariantList open{TServerFixture::kDbName, 0, "CW9.31"};
                client->GetAppServer()->Call(1207, open);
                while (!done) {
                    QVariantList args{QString("SELECT * FROM AAAAAHA"), true, 0};
                    client->GetAppServer()->Call(1225, args);
                    Refused += args[2].toInt() < 0;
                }
            }),
            QThread::create([&] {
                auto client = server.LoggedInClient();
                while (!done) {
                    QVariantList args{QString("SELECT count(*) FROM Wide a, Wide b"), 0};
                    try {
                        client->GetAppServer()->Call(5011, args);
                    } catch (const EServerError&) {
                        ++Stopped;
                    }
                }
            })};
        for (QThread* thread : threads)
            thread->start();
        return threads;
    }
};

// 32 sessions, each its own connection and thread, calling 5011 for 10 s. Every reply must carry
// the number its own request asked for.
void RunThirtyTwoSessions(benchmark::State& state, TServerFixture& server, THostileCalls* hostile)
{
    constexpr int kSessions = 32;
    constexpr qint64 kRunMs = 10000;
    for (auto _ : state) {
        std::atomic<qint64> calls{0};
        std::atomic<qint64> errors{0};
        std::atomic<qint64> wrong{0};
        std::atomic<bool> done{false};
        QList<QThread*> threads;
        for (int s = 0; s < kSessions; ++s) {
            threads << QThread::create([&, s] {
                try {
                    auto client = server.LoggedInClient();
                    QElapsedTimer timer;
                    timer.start();
                    for (qint64 i = 0; timer.elapsed() < kRunMs; ++i) {
                        const qint64 tag = qint64(s) * 100000000 + i;
                        QVariantList args{QString("SELECT ID, Name FROM Wide WHERE ID = %1 "
                                                  "UNION ALL SELECT %2, 'tag'")
                                              .arg(i % 100000 + 1)
                                              .arg(tag),
                                          99};
                        client->GetAppServer()->Call(5011, args);
                        const TDataPacket rows = DecodeDataPacket(
                            client->GetAppServer()
                                ->AS_DataRequest("QueryProvider", QVariant())
                                .toByteArray());
                        if (args[1].toInt() != 0 || rows.Rows.size() != 2 ||
                            rows.Rows[1][0].toLongLong() != tag)
                            ++wrong;
                        ++calls;
                    }
                } catch (const std::exception&) {
                    ++errors;
                }
            });
            threads.last()->start();
        }
        const QList<QThread*> hostileThreads = hostile ? hostile->Start(server, done) : QList<QThread*>();
        for (QThread* t : threads) {
            t->wait();
            delete t;
        }
        done = true;
        for (QThread* t : hostileThreads) {
            t->wait();
            delete t;
        }
        state.counters["calls"] = double(calls);
        state.counters["calls_per_s"] = double(calls) * 1000.0 / kRunMs;
        state.counters["errors"] = double(errors);
        state.counters["lost_or_wrong_replies"] = double(wrong);
        if (hostile) {
            state.counters["refused_calls"] = double(hostile->Refused);
            state.counters["stopped_statements"] = double(hostile->Stopped);
        }
        if (errors || wrong)
            state.SkipWithError("a session failed or got a wrong reply");
    }
}

void BM_ThirtyTwoSessionsOpenSql(benchmark::State& state)
{
    RunThirtyTwoSessions(state, SharedServer(), nullptr);
}
BENCHMARK(BM_ThirtyTwoSessionsOpenSql)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The same beside a session whose SQL text is refused before login and one whose statements are
// stopped at the time limit: the figure should match the one above.
void BM_ThirtyTwoSessionsBesideRefusedAndStoppedCalls(benchmark::State& state)
{
    THostileCalls hostile;
    RunThirtyTwoSessions(state, QuickLimitServer(), &hostile);
}
BENCHMARK(BM_ThirtyTwoSessionsBesideRefusedAndStoppedCalls)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
