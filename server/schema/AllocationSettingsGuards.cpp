#include "server/schema/AllocationSettingsGuards.h"

#include "server/schema/OperatorRightsGuards.h"

std::string AllocationSettingsGuardsMigration()
{
    return ClientRightTriggers("AAAAAIU", HasRight(174), "没有工资分配设置的权限");
}
