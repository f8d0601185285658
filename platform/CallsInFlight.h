#pragma once
// Calls in flight: a run of server calls sent without waiting for each answer. One round trip
// costs far more than most calls take on the server, so a loop of independent calls (a read per
// employee, a mark per matched line) sends on while the answers come back, and reads them in the
// order sent. At most Window requests are outstanding, so neither end fills its socket buffers
// with requests the other has no room to answer.
//
//     TCallsInFlight run(server);
//     for (...)
//         run.Call(SomeCall, {a, b, 0}, [&](const TCallAnswer& answer) { ...; return true; });
//     run.Finish();
//
// A handler that answers false stops the run: nothing more is sent, and the answers still
// outstanding are read and dropped. A call sent OnlyAfterSuccess is not run by the server when
// the call of the run before it failed, so a run of writes stops at its first failure on the
// server too.

#include "platform/AppServer.h"
#include "platform/Frame.h"

#include <QVariantList>
#include <deque>
#include <functional>

struct TMethodCall;

// What a connection that can have several requests outstanding offers TCallsInFlight.
class TRequestPipe {
public:
    virtual ~TRequestPipe() = default;
    // Sends a request without waiting for its answer; raises EConnectionError when it cannot.
    virtual void Send(const Frame::TRequest& request) = 0;
    // The answer of the oldest request sent and not yet received, error answers included;
    // raises EConnectionError when none comes.
    virtual Frame::TReply Receive() = 0;
};

struct TCallAnswer {
    enum TOutcome {
        Answered,     // the call ran; Result and Args are its answer
        ServerError,  // the server answered with an error (Error)
        NotRun,       // sent OnlyAfterSuccess after a call that failed
    };
    TOutcome Outcome = Answered;
    QString Error;
    QVariant Result;
    QVariantList Args;  // every argument, by-reference ones as the server left them
};

class TCallsInFlight {
public:
    // Twice the largest group of commits the server syncs together, so that the next group is
    // already waiting while one is synced. Requests and most answers are small; a client never
    // blocks on sending, since its waits for answers write what the socket has not taken.
    static constexpr int kDefaultWindow = 512;
    using THandler = std::function<bool(const TCallAnswer&)>;

    explicit TCallsInFlight(AppServer& server, int window = kDefaultWindow);
    // Reads the answers still outstanding without handing them out, so the connection stays in
    // step even when a handler or the connection raised.
    ~TCallsInFlight();
    TCallsInFlight(const TCallsInFlight&) = delete;
    TCallsInFlight& operator=(const TCallsInFlight&) = delete;

    // Sends a server method (exactly the row's ArgCount arguments; std::logic_error otherwise).
    void Call(const TMethodCall& call, QVariantList args, THandler onAnswer, bool onlyAfterSuccess = false);
    // Asks a provider for every row it holds, in the compact form TClientDataSet::Open asks for;
    // the answer's Result is the packet.
    void GetRecords(const QString& provider, THandler onAnswer);
    // Waits for every outstanding answer and hands each to its handler.
    void Finish();
    // True once a handler answered false.
    bool Stopped() const { return IsStopped; }

private:
    struct TPending {
        THandler OnAnswer;
        int StatusArg = -1;
    };
    void Send(Frame::TRequest request, THandler onAnswer, int statusArg);
    void ReceiveOne();
    void Hand(TPending& pending, const TCallAnswer& answer);
    // Without a pipe each call waits for its own answer, and the client judges OnlyAfterSuccess.
    TCallAnswer AnswerNow(Frame::TRequest& request);

    AppServer& Server;
    TRequestPipe* Pipe;
    int Window;
    std::deque<TPending> Outstanding;
    bool IsStopped = false;
    bool SentAny = false;
    bool LastFailed = false;  // without a pipe: how the last call ended
};

// True when an answer is a failure as OnlyAfterSuccess judges one: an error, not run, or a status
// argument below 0.
bool FailedAnswer(const TCallAnswer& answer, int statusArg);
