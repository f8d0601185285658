#include "statements/Statements.h"

#include "shell/Services.h"
#include "statements/SelectAutoReportMode.h"
#include "statements/frmFAReport.h"

void RegisterStatementServices()
{
    Services().Statements.ShowFinancialReport = ShowFinancialReport;
    Services().Statements.ShowReportList = ShowReportList;
    Services().Statements.ShowFAReport = ShowFAReport;
}
