/*
 * Builds the SQL for the analyses' basic items and for a side table that ties each AAAAAGN row to
 * a fiscal year. Existing rows are filled in once, then triggers follow inserts, deletes and
 * renumbering; the seed statements come last, after the tables exist.
 */
#include "server/schema/FinancialAnalysisTables.h"

#include "server/schema/Schema.h"
#include "server/statements/FinancialAnalysisSeeds.h"

std::string FinancialAnalysisTablesMigration()
{
    const std::string text = std::string(" COLLATE ") + kTextCollation + " NOT NULL DEFAULT ''";
    // The expression is pasted into both the first fill and the insert trigger, where it is
    // evaluated at each insert. On a replay, INSERT OR IGNORE keeps the years already recorded.
    const std::string year = CurrentFiscalYearSql();
    const std::string years = std::string("[") + kSavedReportYearTable + "]";
    // Each statement may run again on a set that has it already (an upgrade replayed).
    return std::string("CREATE TABLE IF NOT EXISTS [") + kAnalysisBasicItemTable + "] ([ItemNo] INTEGER PRIMARY KEY,"
           " [ReportTag] INTEGER NOT NULL, [Captions] varchar(200)" + text + ", [CaptionColumn] varchar(1)" + text
           + ", [ValueColumn] varchar(1)" + text + ", [Kind] varchar(10)" + text + ");\n"
           "CREATE TABLE IF NOT EXISTS " + years + " ([SelfID] INTEGER PRIMARY KEY, [FiscalYear] varchar(4)" + text + ");\n"
           "INSERT OR IGNORE INTO " + years + " ([SelfID], [FiscalYear]) SELECT [SelfID], " + year + " FROM [AAAAAGN];\n"
           "CREATE TRIGGER IF NOT EXISTS [AAAAAGN_year] AFTER INSERT ON [AAAAAGN] BEGIN INSERT OR REPLACE INTO " + years
           + " ([SelfID], [FiscalYear]) VALUES (NEW.[SelfID], " + year + "); END;\n"
           "CREATE TRIGGER IF NOT EXISTS [AAAAAGN_year_delete] AFTER DELETE ON [AAAAAGN] BEGIN DELETE FROM " + years
           + " WHERE [SelfID] = OLD.[SelfID]; END;\n"
           "CREATE TRIGGER IF NOT EXISTS [AAAAAGN_year_renumber] AFTER UPDATE OF [SelfID] ON [AAAAAGN] BEGIN UPDATE "
           + years + " SET [SelfID] = NEW.[SelfID] WHERE [SelfID] = OLD.[SelfID]; END;\n"
           + FinancialAnalysesSeedSql();
}

std::string CurrentFiscalYearSql()
{
    // A StartDate of '2024-01-01' gives '2024'; ifnull covers both a missing period 1 and a NULL
    // date.
    return "ifnull((SELECT substr(trim([StartDate]), 1, 4) FROM [AAAAAGH] WHERE [Period] = 1), '')";
}
