/*
 * Holds the switch table in process memory, replaced whole by each load, with the operation-log
 * flag copied out of it at that moment.
 */
#include "shell/ConfigSwitches.h"

namespace {

constexpr int kNeverOnSwitch = 61;
constexpr int kWorkLogSwitch = 95;

QMap<int, bool>& Switches()
{
    static QMap<int, bool> switches;
    return switches;
}

bool& WorkLogOn()
{
    static bool on = false;
    return on;
}

}  // namespace

bool IsConfigOn(int switchNumber)
{
    return switchNumber != kNeverOnSwitch && Switches().value(switchNumber, false);
}

bool IsWorkLogOn() { return WorkLogOn(); }

void SetConfigSwitches(const QMap<int, bool>& switches)
{
    Switches() = switches;
    // Must follow the assignment above, because it reads switch 95 back from the new table.
    WorkLogOn() = IsConfigOn(kWorkLogSwitch);
}
