// Reading the operator again after every write of the session cost about a tenth of a changing
// call's round trip, and asking SQLite whether another connection committed (PRAGMA
// data_version, a read transaction of its own) still cost about 7 %: the server counts the
// commits that wrote an operator list itself.
#include "server/session/OperatorRightsWatch.h"

#include "server/storage/Database.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// Commits of any session's connection that wrote an operator list, of any set. Told after the
// commit has ended, so a session that sees the new count reads the committed rows.
std::atomic<quint64> OperatorListCommits{1};

}  // namespace

TOperatorRightsWatch::TOperatorRightsWatch(TDatabase& set) : Set(set)
{
    sqlite3_update_hook(Set.Handle(), &TOperatorRightsWatch::Noticed, this);
}

TOperatorRightsWatch::~TOperatorRightsWatch()
{
    sqlite3_update_hook(Set.Handle(), nullptr, nullptr);
    // A session may close its set in the request that wrote the operator list.
    if (OperatorListUntold)
        OperatorListCommits.fetch_add(1, std::memory_order_release);
}

// Every row this connection inserts, updates or deletes, by any road (its triggers' rows
// included). A change rolled back afterwards only costs every session one more reading.
void TOperatorRightsWatch::Noticed(void* watch, int, const char*, const char* table, long long)
{
    if (sqlite3_stricmp(table, "AAAAAHA") == 0) {
        auto* self = static_cast<TOperatorRightsWatch*>(watch);
        self->OperatorListWritten = true;
        self->OperatorListUntold = true;
    }
}

const TLedgerOperator& TOperatorRightsWatch::Rights(const QString& operatorId, bool& renewed)
{
    // Taken before the reading: a commit told meanwhile is read again at the next request.
    const quint64 commits = OperatorListCommits.load(std::memory_order_acquire);
    renewed = commits != SeenCommits || OperatorListWritten
              || Operator.Id.compare(operatorId.trimmed(), Qt::CaseInsensitive) != 0;
    if (renewed) {
        Operator = ReadLedgerOperator(Set.Handle(), operatorId);
        SeenCommits = commits;
        OperatorListWritten = false;
    }
    return Operator;
}

const TLedgerOperator& TOperatorRightsWatch::RightsWithinRequest(const QString& operatorId, bool& renewed)
{
    if (OperatorListWritten || Operator.Id.compare(operatorId.trimmed(), Qt::CaseInsensitive) != 0)
        return Rights(operatorId, renewed);
    renewed = false;
    return Operator;
}

void TOperatorRightsWatch::RequestDone()
{
    if (!OperatorListUntold || !sqlite3_get_autocommit(Set.Handle()))
        return;
    OperatorListUntold = false;
    OperatorListCommits.fetch_add(1, std::memory_order_release);
}
