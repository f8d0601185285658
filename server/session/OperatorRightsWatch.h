#pragma once
// The rights of a session's operator, kept between requests and read again from the operator
// list only when it may have changed: when another connection committed to the account set, or
// when this connection wrote a row of the operator list (the group and membership triggers keep
// each operator's stored rights there, so a change of groups is such a write too).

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

private:
    static void Noticed(void* watch, int, const char*, const char* table, long long);
    TDatabase& Set;
    qint64 DataVersion = -1;          // other connections' commits, as this one last saw them
    bool OperatorListWritten = true;  // by this connection since the last reading
    TLedgerOperator Operator;
};
