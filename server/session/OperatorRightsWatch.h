#pragma once
// The rights of a session's operator, kept between requests and read again from the operator
// list only when it may have changed: when a connection of this server committed a write of the
// operator list since the last reading, when this connection wrote a row of it (the group and
// membership triggers keep each operator's stored rights there, so a change of groups is such a
// write too), or when the session's operator changed.
//
// Only this server writes its account sets (it holds the data folder's exclusive lock), and every
// write of a set's operator list while a session has the set open runs on a session's watched
// connection: client text, 5025, the group triggers and the password store's adoption at open.
// Creating, restoring or rebuilding a set holds it for one session alone, whose watch is new.

#include "server/ledger/Ledger.h"

#include <QString>

class TDatabase;

class TOperatorRightsWatch {
public:
    // Watches the writes of set's connection until it goes; one watch per connection.
    explicit TOperatorRightsWatch(TDatabase& set);
    ~TOperatorRightsWatch();
    TOperatorRightsWatch(const TOperatorRightsWatch&) = delete;
    TOperatorRightsWatch& operator=(const TOperatorRightsWatch&) = delete;

    // The operator's rights as the account set stores them now; `renewed` tells whether they
    // were read again for this answer.
    const TLedgerOperator& Rights(const QString& operatorId, bool& renewed);
    // The same later in the request they were read for: read again only once this connection
    // wrote the operator list. Another connection's commit meanwhile is met by the next request.
    const TLedgerOperator& RightsWithinRequest(const QString& operatorId, bool& renewed);

    // Called once the request's work is done: when this connection has committed a write of the
    // operator list, every session reads its operator again at its next request. A transaction
    // still open is told of once it has ended.
    void RequestDone();

private:
    static void Noticed(void* watch, int, const char*, const char* table, long long);
    TDatabase& Set;
    quint64 SeenCommits = 0;             // the server's operator-list commits at the last reading
    bool OperatorListWritten = true;     // by this connection since the last reading
    bool OperatorListUntold = false;     // by this connection since it last told the others
    TLedgerOperator Operator;
};
