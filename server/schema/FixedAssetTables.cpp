#include "server/schema/FixedAssetTables.h"

#include "server/schema/WriteGuards.h"

// It may run again over its own work (a set taken back to an earlier version does so), hence the
// IF NOT EXISTS and the triggers dropped before they are made.
std::string FixedAssetTablesMigration()
{
    std::string sql =
        "CREATE TABLE IF NOT EXISTS [AssetEquipment] ([BillID] INTEGER NOT NULL, [LineNo] INTEGER NOT NULL,"
        " [LongName] TEXT NOT NULL DEFAULT '', [stand] TEXT NOT NULL DEFAULT '',"
        " [Unite] TEXT NOT NULL DEFAULT '', [Quantity] REAL NOT NULL DEFAULT 0,"
        " [SumTo] REAL NOT NULL DEFAULT 0, [Userdate] TEXT NOT NULL DEFAULT '',"
        " [Comment] TEXT NOT NULL DEFAULT '', PRIMARY KEY ([BillID], [LineNo]));\n"
        "CREATE INDEX IF NOT EXISTS [AAAAAID_code] ON [AAAAAID] ([CodeName]);\n";
    for (const char* table : {"AAAAAIA", "AAAAAID", "AssetEquipment"}) {
        for (const char* action : {"insert", "update", "delete"})
            sql += std::string("DROP TRIGGER IF EXISTS [") + table + "_ledger_" + action + "];\n";
        sql += EngineOnlyTableTriggers(table, kAssetRecordsGuardMessage);
    }
    return sql;
}
