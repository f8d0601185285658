#include "statements/Statements.h"

#include "shell/Services.h"

void RegisterStatementServices()
{
    Services().Statements.ShowFinancialReport = ShowFinancialReport;
}
