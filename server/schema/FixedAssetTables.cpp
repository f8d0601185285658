#include "server/schema/FixedAssetTables.h"

#include "server/schema/WriteGuards.h"

std::string FixedAssetTablesMigration()
{
    std::string sql =
        "CREATE TABLE [AssetEquipment] ([BillID] INTEGER NOT NULL, [LineNo] INTEGER NOT NULL,"
        " [LongName] TEXT NOT NULL DEFAULT '', [stand] TEXT NOT NULL DEFAULT '',"
        " [Unite] TEXT NOT NULL DEFAULT '', [Quantity] REAL NOT NULL DEFAULT 0,"
        " [SumTo] REAL NOT NULL DEFAULT 0, [Userdate] TEXT NOT NULL DEFAULT '',"
        " [Comment] TEXT NOT NULL DEFAULT '', PRIMARY KEY ([BillID], [LineNo]));\n"
        "CREATE INDEX [AAAAAID_code] ON [AAAAAID] ([CodeName]);\n";
    for (const char* table : {"AAAAAIA", "AAAAAID", "AssetEquipment"})
        sql += EngineOnlyTableTriggers(table, std::string("The fixed-asset records change only through the"
                                                          " fixed-asset commands"));
    return sql;
}
