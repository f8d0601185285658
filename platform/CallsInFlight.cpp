/*
 * Pairs each answer with its request purely by order: Send queues a handler behind every request,
 * and ReceiveOne gives the next answer to the oldest handler. Without a pipe, Send makes the call
 * at once and runs the handler before it returns. IsStopped ends the sending and the handling, but
 * queued answers are still read.
 */
#include "platform/CallsInFlight.h"

#include "platform/calls/CallCatalogue.h"

#include <stdexcept>
#include <string>

using Frame::TRequest;
using Frame::TRequestKind;

namespace {

TCallAnswer AnswerOf(Frame::TReply reply)
{
    TCallAnswer answer;
    if (!reply.Ok) {
        // The reserved error alone tells a skipped call from one that failed on the server.
        answer.Outcome = reply.Error == Frame::kNotRunAfterFailure ? TCallAnswer::NotRun : TCallAnswer::ServerError;
        answer.Error = reply.Error;
        return answer;
    }
    answer.Result = std::move(reply.Result);
    answer.Args = std::move(reply.Args);
    return answer;
}

}  // namespace

bool FailedAnswer(const TCallAnswer& answer, int statusArg)
{
    // A negative statusArg means the call has no status. With statusArg 2, the arguments {7, 8,
    // -1} are a failure.
    return answer.Outcome != TCallAnswer::Answered
           || (statusArg >= 0 && answer.Args.value(statusArg).toInt() < 0);
}

// The window is at least 1; with 0, Send would try to receive from an empty queue.
TCallsInFlight::TCallsInFlight(AppServer& server, int window)
    : Server(server), Pipe(server.RequestPipe()), Window(std::max(window, 1))
{
}

TCallsInFlight::~TCallsInFlight()
{
    // Set first so that no handler runs here, as what it captured may already be gone.
    IsStopped = true;
    try {
        while (!Outstanding.empty())
            ReceiveOne();
    } catch (const std::exception&) {
        // The connection broke; the next call says so.
    }
}

void TCallsInFlight::Call(const TMethodCall& call, QVariantList args, THandler onAnswer, bool onlyAfterSuccess)
{
    if (args.size() != call.ArgCount)
        throw std::logic_error(std::string(call.Name) + " takes " + std::to_string(call.ArgCount)
                               + " arguments, not " + std::to_string(args.size()));
    TRequest request;
    request.Kind = call.Id != 0 ? TRequestKind::CallById : TRequestKind::CallByName;
    request.DispId = call.Id;
    request.Name = call.Id != 0 ? QString() : QString::fromLatin1(call.Name);
    request.Args = std::move(args);
    request.OnlyAfterSuccess = onlyAfterSuccess;
    Send(std::move(request), std::move(onAnswer), call.StatusArg);
}

void TCallsInFlight::GetRecords(const QString& provider, THandler onAnswer)
{
    TRequest request;
    request.Kind = TRequestKind::Provider;
    request.DispId = qint32(Frame::TProviderOp::GetRecords);
    request.Name = provider;
    // AnswerNow reads these by position: row count (-1 for all), records sent, options, command
    // text, parameters, owner data.
    request.Args = {-1, 0, kGetRecordsRepeatsAbove, QString(), QVariant(), QVariant()};
    Send(std::move(request), std::move(onAnswer), -1);
}

void TCallsInFlight::Send(TRequest request, THandler onAnswer, int statusArg)
{
    if (IsStopped)
        return;
    // The first call of a run depends on nothing before it.
    request.OnlyAfterSuccess = request.OnlyAfterSuccess && SentAny;
    SentAny = true;
    if (!Pipe) {
        TPending pending{std::move(onAnswer), statusArg};
        const TCallAnswer answer = AnswerNow(request);
        LastFailed = FailedAnswer(answer, statusArg);
        Hand(pending, answer);
        return;
    }
    // With a window of 512, the 513th request first waits for one answer. Its handler may stop the
    // run, hence the second check below.
    while (int(Outstanding.size()) >= Window && !IsStopped)
        ReceiveOne();
    if (IsStopped)
        return;
    // Queued only after sending succeeds, or the destructor would wait for an answer to a request
    // never sent.
    Pipe->Send(request);
    Outstanding.push_back({std::move(onAnswer), statusArg});
}

void TCallsInFlight::Finish()
{
    while (!Outstanding.empty())
        ReceiveOne();
}

void TCallsInFlight::ReceiveOne()
{
    // Taken off the queue first, so the count stays right when receiving or the handler raises.
    TPending pending = std::move(Outstanding.front());
    Outstanding.pop_front();
    Hand(pending, AnswerOf(Pipe->Receive()));
}

void TCallsInFlight::Hand(TPending& pending, const TCallAnswer& answer)
{
    // An empty handler counts as a wish to go on.
    if (!IsStopped && pending.OnAnswer && !pending.OnAnswer(answer))
        IsStopped = true;
}

TCallAnswer TCallsInFlight::AnswerNow(TRequest& request)
{
    TCallAnswer answer;
    // A skipped call counts as failed in turn, so one failure skips every OnlyAfterSuccess call
    // that directly follows it.
    if (request.OnlyAfterSuccess && LastFailed) {
        answer.Outcome = TCallAnswer::NotRun;
        answer.Error = Frame::kNotRunAfterFailure;
        return answer;
    }
    // Only the server's own errors become answers; a lost connection raises through to the caller.
    try {
        QVariantList& args = request.Args;
        switch (request.Kind) {
        case TRequestKind::CallById: answer.Result = Server.Call(request.DispId, args); break;
        case TRequestKind::CallByName: answer.Result = Server.CallByName(request.Name, args); break;
        default: {
            int recsOut = 0;
            QVariant params = args[4], ownerData = args[5];
            answer.Result = Server.AS_GetRecords(request.Name, args[0].toInt(), recsOut, args[2].toInt(),
                                                 args[3].toString(), params, ownerData);
            args = {args[0], recsOut, args[2], args[3], params, ownerData};
        }
        }
        answer.Args = std::move(args);
    } catch (const EServerError& error) {
        answer = TCallAnswer{TCallAnswer::ServerError, QString::fromStdString(error.what()), {}, {}};
    }
    return answer;
}
