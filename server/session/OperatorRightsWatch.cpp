// Reading the operator again after every write of the session cost about a tenth of a changing
// call's round trip; writes that leave the operator list alone cannot change his rights.
#include "server/session/OperatorRightsWatch.h"

#include "server/storage/Database.h"
#include "server/storage/Statement.h"

#include <sqlite3.h>

TOperatorRightsWatch::TOperatorRightsWatch(TDatabase& set) : Set(set)
{
    sqlite3_update_hook(Set.Handle(), &TOperatorRightsWatch::Noticed, this);
}

TOperatorRightsWatch::~TOperatorRightsWatch()
{
    sqlite3_update_hook(Set.Handle(), nullptr, nullptr);
}

// Every row this connection inserts, updates or deletes, by any road (its triggers' rows
// included). A change rolled back afterwards only costs one more reading.
void TOperatorRightsWatch::Noticed(void* watch, int, const char*, const char* table, long long)
{
    if (sqlite3_stricmp(table, "AAAAAHA") == 0)
        static_cast<TOperatorRightsWatch*>(watch)->OperatorListWritten = true;
}

const TLedgerOperator& TOperatorRightsWatch::Rights(const QString& operatorId, bool& renewed)
{
    TStatement& version = Set.Kept(QStringLiteral("PRAGMA data_version"));
    const qint64 now = version.Scalar().toLongLong();
    version.Reset();
    renewed = now != DataVersion || OperatorListWritten
              || Operator.Id.compare(operatorId.trimmed(), Qt::CaseInsensitive) != 0;
    if (renewed) {
        Operator = ReadLedgerOperator(Set.Handle(), operatorId);
        DataVersion = now;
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
