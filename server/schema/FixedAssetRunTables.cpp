#include "server/schema/FixedAssetRunTables.h"

#include "server/schema/WriteGuards.h"

// Like the asset tables' migration it may run again over its own work.
std::string FixedAssetRunTablesMigration()
{
    std::string sql =
        // A run's lines wait for its voucher in the server's memory now; a table of them that an
        // earlier server kept holds only lines of runs that stopped.
        "DROP TABLE IF EXISTS [AssetPendingDepreciation];\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAIC_one_per_period] ON [AAAAAIC] ([FixCode], [Period]);\n"
        // The next voucher code of the module reads the highest run voucher's.
        "CREATE INDEX IF NOT EXISTS [AAAAAIC_voucher] ON [AAAAAIC] ([BillID]);\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAIF_one_per_period] ON [AAAAAIF] ([FixCode], [Period]);\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAIB_one_per_card] ON [AAAAAIB] ([fixcode]);\n";
    for (const char* table : {"AAAAAIB", "AAAAAIC", "AAAAAIF"}) {
        for (const char* action : {"insert", "update", "delete"})
            sql += std::string("DROP TRIGGER IF EXISTS [") + table + "_ledger_" + action + "];\n";
        sql += EngineOnlyTableTriggers(table, std::string("The decreases, depreciation lines and workloads"
                                                          " change only through the fixed-asset commands"));
    }
    return sql;
}
