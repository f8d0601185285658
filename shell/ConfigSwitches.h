#pragma once
// The open account set's configuration switches as account-set setup last loaded them
// (LoadSystemConfig); every subsystem reads them without a server call.
#include <QMap>

// The on state of switch n; switch 61 is always off.
bool IsConfigOn(int switchNumber);
// Whether the operation log is written (switch 95 at the last load; off until then).
bool IsWorkLogOn();
// Replaces the table; the operation-log switch follows switch 95.
void SetConfigSwitches(const QMap<int, bool>& switches);
