#pragma once
// The configuration switches and the system-values table of an account set, as the system
// configuration window reads and writes them.
#include "platform/DataPacket.h"

class TDatabase;

namespace SetupData {

// Sets the state (0 or 1) of switch 1 to 100; a number the account set does not list is left
// alone. False for a number or a state out of range.
bool WriteSwitch(TDatabase& set, int switchNumber, int state);

// The rows of the system-values table: SysName, SysValue, Comment, by name.
TDataPacket SystemValueRows(TDatabase& set);

}  // namespace SetupData
