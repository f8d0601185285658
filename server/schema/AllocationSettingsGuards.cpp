#include "server/schema/AllocationSettingsGuards.h"

#include "server/schema/OperatorRightsGuards.h"

// A set prepared again from an earlier version runs this migration over its own triggers.
std::string AllocationSettingsGuardsMigration()
{
    std::string sql;
    for (const char* event : {"insert", "update", "delete"})
        sql += std::string("DROP TRIGGER IF EXISTS [AAAAAIU_right_") + event + "];\n";
    return sql + ClientRightTriggers("AAAAAIU");
}
