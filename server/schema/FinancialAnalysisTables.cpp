#include "server/schema/FinancialAnalysisTables.h"

#include "server/schema/Schema.h"
#include "server/statements/FinancialAnalysisSeeds.h"

std::string FinancialAnalysisTablesMigration()
{
    const std::string text = std::string(" COLLATE ") + kTextCollation + " NOT NULL DEFAULT ''";
    return std::string("CREATE TABLE [") + kAnalysisBasicItemTable + "] ([ItemNo] INTEGER PRIMARY KEY,"
           " [ReportTag] INTEGER NOT NULL, [Captions] varchar(200)" + text + ", [CaptionColumn] varchar(1)" + text
           + ", [ValueColumn] varchar(1)" + text + ", [Kind] varchar(10)" + text + ");\n"
           + FinancialAnalysesSeedSql();
}
