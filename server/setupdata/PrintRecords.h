#pragma once
// One business unit or employee with the columns a print job's template names.
#include "platform/DataPacket.h"

#include <QString>

class TDatabase;

namespace SetupData {

// A one-row packet, or an empty one when no record has that id.
TDataPacket UnitForPrint(TDatabase& set, const QString& id);
TDataPacket EmployeeForPrint(TDatabase& set, const QString& id);

}  // namespace SetupData
