#pragma once
// The rights of a session's operator, kept between requests and read again from the operator
// list only when it may have changed: when a connection of this server committed a write of the
// operator list since the last reading, when this connection wrote a row of it (the group and
// membership triggers keep each operator's stored rights there, so a change of groups is such a
// write too), or when the session's operator changed. The connection's commit watch counts both.

#include "server/ledger/Ledger.h"
#include "server/session/SetCommitWatch.h"

#include <QString>

class TDatabase;

class TOperatorRightsWatch {
public:
    // Watches the writes of set's connection until it goes (its commit watch, for every reader of
    // the connection); one watch per connection.
    explicit TOperatorRightsWatch(TDatabase& set);
    TOperatorRightsWatch(const TOperatorRightsWatch&) = delete;
    TOperatorRightsWatch& operator=(const TOperatorRightsWatch&) = delete;

    // The operator's rights as the account set stores them now; `renewed` tells whether they
    // were read again for this answer.
    const TLedgerOperator& Rights(const QString& operatorId, bool& renewed);
    // The same later in the request they were read for: read again only once this connection
    // wrote the operator list. Another connection's commit meanwhile is met by the next request.
    const TLedgerOperator& RightsWithinRequest(const QString& operatorId, bool& renewed);

    // Called once the request's work is done: when this connection has committed a write of the
    // operator list (or of other watched rows), every session reads them again at its next look.
    // A transaction still open is told of once it has ended.
    void RequestDone() { Commits.RequestDone(); }

private:
    bool OperatorListWrittenHere() const { return Commits.Writes(TWatchedRows::OperatorList) != SeenWrites; }
    TDatabase& Set;
    TSetCommitWatch Commits;
    quint64 SeenCommits = 0;  // the server's operator-list commits at the last reading
    quint64 SeenWrites = ~quint64(0);  // this connection's writes of the operator list then
    TLedgerOperator Operator;
};
