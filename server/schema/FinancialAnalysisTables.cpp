#include "server/schema/FinancialAnalysisTables.h"

#include "server/schema/Schema.h"
#include "server/statements/FinancialAnalysisSeeds.h"

std::string FinancialAnalysisTablesMigration()
{
    const std::string text = std::string(" COLLATE ") + kTextCollation + " NOT NULL DEFAULT ''";
    const std::string year = CurrentFiscalYearSql();
    return std::string("CREATE TABLE [") + kAnalysisBasicItemTable + "] ([ItemNo] INTEGER PRIMARY KEY,"
           " [ReportTag] INTEGER NOT NULL, [Captions] varchar(200)" + text + ", [CaptionColumn] varchar(1)" + text
           + ", [ValueColumn] varchar(1)" + text + ", [Kind] varchar(10)" + text + ");\n"
           "ALTER TABLE [AAAAAGN] ADD COLUMN [" + kSavedReportYearColumn + "] varchar(4)" + text + ";\n"
           "UPDATE [AAAAAGN] SET [" + kSavedReportYearColumn + "] = " + year + ";\n"
           "CREATE TRIGGER [AAAAAGN_year] AFTER INSERT ON [AAAAAGN] BEGIN UPDATE [AAAAAGN] SET ["
           + kSavedReportYearColumn + "] = " + year + " WHERE rowid = NEW.rowid; END;\n"
           + FinancialAnalysesSeedSql();
}

std::string CurrentFiscalYearSql()
{
    return "ifnull((SELECT substr(trim([StartDate]), 1, 4) FROM [AAAAAGH] WHERE [Period] = 1), '')";
}
