#include "server/session/SetCommitWatch.h"

#include <sqlite3.h>

#include <QHash>

#include <atomic>
#include <mutex>

namespace {

// Commits of any session's connection that wrote rows of each kind, of any set.
std::array<std::atomic<quint64>, 2> CommitsOfRows{1, 1};

std::mutex WatchesMutex;
QHash<sqlite3*, TSetCommitWatch*> WatchesByConnection;

bool IsOneOf(const char* table, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (sqlite3_stricmp(table, name) == 0)
            return true;
    return false;
}

}  // namespace

TSetCommitWatch::TSetCommitWatch(sqlite3* set) : Set(set)
{
    sqlite3_update_hook(Set, &TSetCommitWatch::Noticed, this);
    std::lock_guard lock(WatchesMutex);
    WatchesByConnection.insert(Set, this);
}

TSetCommitWatch::~TSetCommitWatch()
{
    {
        std::lock_guard lock(WatchesMutex);
        WatchesByConnection.remove(Set);
    }
    sqlite3_update_hook(Set, nullptr, nullptr);
    // A session may close its set in the request that wrote the rows.
    TellUntold();
}

quint64 TSetCommitWatch::Commits(TWatchedRows rows)
{
    return CommitsOfRows[size_t(rows)].load(std::memory_order_acquire);
}

quint64 TSetCommitWatch::CommitsIfWatched(sqlite3* db, TWatchedRows rows)
{
    {
        std::lock_guard lock(WatchesMutex);
        if (!WatchesByConnection.contains(db))
            return 0;
    }
    return Commits(rows);
}

// Every row this connection inserts, updates or deletes, by any road (its triggers' rows
// included). A change rolled back afterwards only costs the readers one more reading.
void TSetCommitWatch::Noticed(void* watch, int, const char*, const char* table, long long)
{
    auto* self = static_cast<TSetCommitWatch*>(watch);
    const auto written = [&](TWatchedRows rows) {
        ++self->Of(rows).Writes;
        self->Of(rows).Untold = true;
    };
    if (sqlite3_stricmp(table, "AAAAAHA") == 0)
        written(TWatchedRows::OperatorList);
    // cards, decreases, workloads, depreciation lines, system values (books opened, period)
    else if (IsOneOf(table, {"AAAAAID", "AAAAAIB", "AAAAAIF", "AAAAAIC", "AAAAAHJ"}))
        written(TWatchedRows::RunCards);
}

void TSetCommitWatch::RequestDone()
{
    if (sqlite3_get_autocommit(Set))
        TellUntold();
}

void TSetCommitWatch::TellUntold()
{
    for (size_t rows = 0; rows < Written.size(); ++rows) {
        if (Written[rows].Untold) {
            Written[rows].Untold = false;
            CommitsOfRows[rows].fetch_add(1, std::memory_order_release);
        }
    }
}
