/*
 * Fills the shell's registry with the functions that open the statement windows, so the shell can
 * call them without including their headers; it must run before the shell uses these entries.
 */
#include "statements/Statements.h"

#include "shell/Services.h"
#include "statements/CashFlowItems.h"
#include "statements/MoneyStreamIni.h"
#include "statements/MoneyStreamReady.h"
#include "statements/SelectAutoReportMode.h"
#include "statements/frmFAReport.h"

void RegisterStatementServices()
{
    Services().Statements.ShowFinancialReport = ShowFinancialReport;
    Services().Statements.ShowReportList = ShowReportList;
    Services().Statements.ShowFAReport = ShowFAReport;
    Services().Statements.ShowCashFlowItems = ShowCashFlowItems;
    Services().Statements.ShowMoneyStreamReady = ShowMoneyStreamReady;
    Services().Statements.ShowMoneyStreamIni = ShowMoneyStreamIni;
}
