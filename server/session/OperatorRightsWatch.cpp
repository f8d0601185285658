// Reading the operator again after every write of the session cost about a tenth of a changing
// call's round trip, and asking SQLite whether another connection committed (PRAGMA
// data_version, a read transaction of its own) still cost about 7 %: the server counts the
// commits that wrote an operator list itself (SetCommitWatch).
#include "server/session/OperatorRightsWatch.h"

#include "server/storage/Database.h"

TOperatorRightsWatch::TOperatorRightsWatch(TDatabase& set) : Set(set), Commits(set.Handle()) {}

const TLedgerOperator& TOperatorRightsWatch::Rights(const QString& operatorId, bool& renewed)
{
    // Taken before the reading: a commit told meanwhile is read again at the next request.
    const quint64 commits = TSetCommitWatch::Commits(TWatchedRows::OperatorList);
    renewed = commits != SeenCommits || OperatorListWrittenHere()
              || Operator.Id.compare(operatorId.trimmed(), Qt::CaseInsensitive) != 0;
    if (renewed) {
        Operator = ReadLedgerOperator(Set.Handle(), operatorId);
        SeenCommits = commits;
        SeenWrites = Commits.Writes(TWatchedRows::OperatorList);
    }
    return Operator;
}

const TLedgerOperator& TOperatorRightsWatch::RightsWithinRequest(const QString& operatorId, bool& renewed)
{
    if (OperatorListWrittenHere() || Operator.Id.compare(operatorId.trimmed(), Qt::CaseInsensitive) != 0)
        return Rights(operatorId, renewed);
    renewed = false;
    return Operator;
}
