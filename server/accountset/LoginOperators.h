#pragma once
// The operator list the login wizard shows for an account set: name, code, id, the supervisor flag
// and the rights text it fills in after the password check. Nothing else of the account set is
// readable before login.

#include "platform/DataPacket.h"

class TDatabase;

// Columns eLongName, eCodeName, PersonID, IsManager, LIMIT, ordered by PersonID.
TDataPacket LoginOperatorList(TDatabase& accountSet);
