/*
 * Stops SQL that outlasts its time limit or its caller: SQLite calls OnProgress at regular steps,
 * and a nonzero answer interrupts the running statement. The outermost watch of a thread owns the
 * state; watches opened inside it share its deadline and reason and at most bring in another
 * connection. Nested watches must therefore end before the outermost one, which deletes the state
 * they point to.
 */
#include "server/session/StatementWatch.h"

#include <sqlite3.h>

namespace {

using TClock = std::chrono::steady_clock;

// Virtual-machine steps between two looks at the clock: a few microseconds of work.
constexpr int kStepsBetweenChecks = 1000;
// Asking whether the caller has gone costs a system call; the clock is enough in between.
constexpr auto kAbandonedEvery = std::chrono::milliseconds(50);

}  // namespace

struct TStatementWatch::TState {
    TClock::time_point Deadline;
    int LimitMs = 0;
    std::function<bool()> Abandoned;
    TClock::time_point NextAbandonedCheck;
    QString Reason;
};

thread_local TStatementWatch::TState* TStatementWatch::ActiveState = nullptr;
thread_local sqlite3* TStatementWatch::ActiveDb = nullptr;

TStatementWatch::TStatementWatch(sqlite3* db, int limitMs, std::function<bool()> abandoned)
    : Db(db), State(ActiveState), Outermost(ActiveState == nullptr), Installed(false)
{
    // The limit and the abandoned callback of a nested watch are not used: the outermost one's
    // cover the whole call.
    if (Outermost) {
        const TClock::time_point now = TClock::now();
        State = new TState{now + std::chrono::milliseconds(limitMs), limitMs, std::move(abandoned),
                           now + kAbandonedEvery, QString()};
        ActiveState = State;
        ActiveDb = db;
    }
    // SQLite keeps one progress handler per connection, so a nested watch on the outer connection
    // installs none; otherwise its destructor would take the outer watch's handler away.
    if (Outermost || db != ActiveDb) {
        sqlite3_progress_handler(db, kStepsBetweenChecks, &TStatementWatch::OnProgress, State);
        Installed = true;
    }
}

TStatementWatch::~TStatementWatch()
{
    if (Installed)
        sqlite3_progress_handler(Db, 0, nullptr, nullptr);
    if (Outermost) {
        ActiveState = nullptr;
        ActiveDb = nullptr;
        delete State;
    }
}

const QString& TStatementWatch::Reason() const
{
    return State->Reason;
}

int TStatementWatch::OnProgress(void* raw)
{
    TState& state = *static_cast<TState*>(raw);
    // The reason stays set, so later statements of the same call are interrupted at their first
    // check too.
    if (!state.Reason.isEmpty())
        return 1;
    const TClock::time_point now = TClock::now();
    if (now >= state.Deadline) {
        state.Reason = QString("The statement ran longer than the server's limit of %1 s and was stopped")
                           .arg(state.LimitMs / 1000.0);
    } else if (now >= state.NextAbandonedCheck) {
        state.NextAbandonedCheck = now + kAbandonedEvery;
        if (state.Abandoned && state.Abandoned())
            state.Reason = QStringLiteral("The statement was stopped: its client has gone or the server is stopping");
    }
    return state.Reason.isEmpty() ? 0 : 1;
}
