/*
 * Reads the operator table for the login list, for the stored spelling of an id and for the full
 * operator list.
 */
#include "server/accountset/LoginOperators.h"

#include "server/storage/Database.h"
#include "server/storage/Statement.h"

TDataPacket LoginOperatorList(TDatabase& accountSet)
{
    return TStatement(accountSet.Handle(),
                      "SELECT LongName AS eLongName, CodeName AS eCodeName, PersonID, IsManager, "
                      "[Limit] AS [LIMIT] FROM AAAAAHA ORDER BY PersonID")
        .Packet();
}

QString StoredOperatorId(TDatabase& accountSet, const QString& operatorId)
{
    return accountSet.Scalar("SELECT PersonID FROM AAAAAHA WHERE lower(trim(PersonID)) = lower(?)", {operatorId})
        .toString();
}

TDataPacket OperatorList(TDatabase& accountSet)
{
    // The comparison yields 0 for the administrator and 1 for the others, which puts 00000 ahead
    // even of ids that would sort before it.
    return TStatement(accountSet.Handle(),
                      "SELECT PersonID, LongName, ShortName, CodeName, IsManager AS ISMANAGER, [Limit]"
                      " FROM AAAAAHA ORDER BY PersonID <> '00000', PersonID")
        .Packet();
}
