#pragma once
// The operator list the login wizard shows for an account set: name, code, id, the supervisor flag
// and the rights text it fills in after the password check. Nothing else of the account set is
// readable before login.

#include "platform/DataPacket.h"

#include <QString>

class TDatabase;

// Columns eLongName, eCodeName, PersonID, IsManager, LIMIT, ordered by PersonID.
TDataPacket LoginOperatorList(TDatabase& accountSet);
// The id as the operator list spells it, matched without regard to case and surrounding blanks;
// empty when the list does not hold it.
QString StoredOperatorId(TDatabase& accountSet, const QString& operatorId);

// The operators of the logged-in account set as the books and the operator windows list them:
// PersonID, LongName, ShortName, CodeName, ISMANAGER, Limit, the administrator "00000" first.
TDataPacket OperatorList(TDatabase& accountSet);
