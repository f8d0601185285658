#pragma once
// The wage-allocation settings (AAAAAIU) are written by the allocation set-up's own SQL text:
// client text writes them only for an operator with the set-up's right 174.
#include <string>

std::string AllocationSettingsGuardsMigration();
