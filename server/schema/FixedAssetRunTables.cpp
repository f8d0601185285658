#include "server/schema/FixedAssetRunTables.h"

#include "server/schema/AccountSetTables.h"
#include "server/schema/FixedAssetTables.h"
#include "server/schema/WriteGuards.h"

namespace {
const char* const kRunRecordsGuardMessage =
    "The decreases, depreciation lines and workloads change only through the fixed-asset commands";
}

// Like the asset tables' migration it may run again over its own work.
std::string FixedAssetRunTablesMigration()
{
    std::string sql =
        // A run's line waits here, with the key of the session that wrote it, until the run's
        // voucher moves it into AAAAAIC.
        "CREATE TABLE IF NOT EXISTS [AssetPendingDepreciation] ([FixCode] INTEGER NOT NULL,"
        " [Period] INTEGER NOT NULL, [SumTo] REAL NOT NULL DEFAULT 0, [nOrder] INTEGER NOT NULL DEFAULT 0,"
        " [DepAmonth] INTEGER NOT NULL DEFAULT 0, [OperateID] TEXT NOT NULL DEFAULT '',"
        " [RunKey] TEXT NOT NULL DEFAULT '', PRIMARY KEY ([FixCode], [Period]));\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAIC_one_per_period] ON [AAAAAIC] ([FixCode], [Period]);\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAIF_one_per_period] ON [AAAAAIF] ([FixCode], [Period]);\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAIB_one_per_card] ON [AAAAAIB] ([fixcode]);\n";
    for (const char* table : {"AAAAAIB", "AAAAAIC", "AAAAAIF", "AssetPendingDepreciation"}) {
        for (const char* action : {"insert", "update", "delete"})
            sql += std::string("DROP TRIGGER IF EXISTS [") + table + "_ledger_" + action + "];\n";
        sql += EngineOnlyTableTriggers(table, kRunRecordsGuardMessage);
    }
    return sql;
}

std::string FixedAssetLookupsMigration()
{
    return
        // A run's lines wait for its voucher in the server's memory; the table where an earlier
        // server kept them can hold only lines of runs that stopped.
        "DROP TABLE IF EXISTS [AssetPendingDepreciation];\n"
        // A card's code is unique without regard to case or trailing blanks, and a voucher code is
        // found on its card: both are looked up on every save, over every card of the set. The
        // module's next voucher code reads the highest run voucher's.
        "CREATE INDEX IF NOT EXISTS [AAAAAID_code_key] ON [AAAAAID] (lower(rtrim([CodeName])));\n"
        "CREATE INDEX IF NOT EXISTS [AAAAAID_voucher] ON [AAAAAID] ([acountcode]);\n"
        "CREATE INDEX IF NOT EXISTS [AAAAAIC_voucher] ON [AAAAAIC] ([BillID]);\n";
}

std::string FixedAssetRunCostMigration()
{
    // AAAAAIC_one_per_period keys the same columns in the same order, so every lookup of a card's
    // lines (by card, or by card and period) takes it; the plain index only cost each line's insert.
    // A run moves every card's accumulated depreciation and net value: the cards' rounding trigger
    // tests those two, not all nine amounts and quantities with their decimals settings.
    return "DROP INDEX IF EXISTS [AAAAAIC_card_period];\n" + ChangedColumnsRoundingTriggerSql("AAAAAID");
}

std::string FixedAssetRunWriteCostMigration()
{
    // A run writes a line per card and rewrites every card's row: their guards fire after the row
    // is written (a refused statement is undone whole as before), and the cards' rounding trigger
    // no longer compares the old values of the columns past the 32nd on a run's update.
    return EngineOnlyTableAfterTriggers("AAAAAID", kAssetRecordsGuardMessage)
           + EngineOnlyTableAfterTriggers("AAAAAIC", kRunRecordsGuardMessage) + WideTableRoundingTriggersSql("AAAAAID");
}
