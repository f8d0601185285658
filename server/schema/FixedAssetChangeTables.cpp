/*
 * Rebuilds AAAAAIE with a wider set of columns: a new table is filled from the old one, takes over
 * its name, and then receives its unique index and engine guards.
 */
#include "server/schema/FixedAssetChangeTables.h"

#include "server/schema/WriteGuards.h"

namespace {

// The card figures a record sets, each kept twice: as set, and as the card had it before.
const char* const kCardFigures =
    " [DepartmentID] INTEGER NOT NULL DEFAULT 0, [StateID] INTEGER NOT NULL DEFAULT 0,"
    " [OriTotal] REAL NOT NULL DEFAULT 0, [Pvalrate] REAL NOT NULL DEFAULT 0, [Pvalue] REAL NOT NULL DEFAULT 0,"
    " [Deptype] TEXT NOT NULL DEFAULT '', [Pmonth] INTEGER NOT NULL DEFAULT 0,"
    " [Depatypeid] TEXT NOT NULL DEFAULT '', [DoFixDep] INTEGER NOT NULL DEFAULT 1,"
    " [LessFix] REAL NOT NULL DEFAULT 0, [Monthrate] REAL NOT NULL DEFAULT 0,"
    " [Monthdep] REAL NOT NULL DEFAULT 0, [Netvalue] REAL NOT NULL DEFAULT 0,"
    " [StockPlace] TEXT NOT NULL DEFAULT ''";

// Inserts the prefix after each opening bracket, so "[OriTotal] REAL" becomes "[OldOriTotal] REAL"
// with type and default unchanged. The list may therefore use brackets for column names only.
std::string Prefixed(const std::string& columns, const char* prefix)
{
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i) {
        out += columns[i];
        if (columns[i] == '[')
            out += prefix;
    }
    return out;
}

}  // namespace

std::string FixedAssetChangeTablesMigration()
{
    // The table had only its four key columns and no writer; any rows client text put there are
    // kept with them.
    const std::string figures = kCardFigures;
    // The copy must precede the drop. DISTINCT works on the coalesced values, so rows differing
    // only by NULL against 0 or '' merge instead of breaking the unique index. This must run once
    // per set: a second run would carry over just the four key columns and lose the figures.
    std::string sql =
        "CREATE TABLE [AssetChangeRecords] ([BillID] INTEGER PRIMARY KEY AUTOINCREMENT,"
        " [ChangeType] TEXT NOT NULL DEFAULT '', [period] INTEGER NOT NULL DEFAULT 0,"
        " [year] INTEGER NOT NULL DEFAULT 0, [fixcode] INTEGER NOT NULL DEFAULT 0,"
        + figures + "," + Prefixed(figures, "Old") + ","
        " [acountcode] INTEGER NOT NULL DEFAULT 0, [OwnVoucher] INTEGER NOT NULL DEFAULT 0,"
        " [Comment] TEXT NOT NULL DEFAULT '', [OperateID] TEXT NOT NULL DEFAULT '');\n"
        "INSERT INTO [AssetChangeRecords] (ChangeType, period, year, fixcode)"
        " SELECT DISTINCT coalesce(ChangeType, ''), coalesce(period, 0), coalesce(year, 0), coalesce(fixcode, 0) FROM [AAAAAIE];\n"
        "DROP TABLE [AAAAAIE];\n"
        "ALTER TABLE [AssetChangeRecords] RENAME TO [AAAAAIE];\n"
        "CREATE UNIQUE INDEX [AAAAAIE_one_per_period] ON [AAAAAIE] ([ChangeType], [period], [year], [fixcode]);\n";
    // The guards follow the rename because DROP TABLE removes the triggers of the table it drops.
    sql += EngineOnlyTableTriggers("AAAAAIE", "The change and devaluation records change only through the"
                                              " fixed-asset commands");
    return sql;
}
