#include "statements/Statements.h"

#include "shell/MainMenu.h"

// The windows of this subsystem are not part of this build yet: every entry says so.

void ShowFinancialReport(int, int)
{
    ShowUnderConstruction();
}

int ShowReportList(int)
{
    ShowUnderConstruction();
    return 0;
}

void ShowCashFlowItems(int)
{
    ShowUnderConstruction();
}

void ShowMoneyStreamIni(int)
{
    ShowUnderConstruction();
}

void ShowMoneyStreamReady(int)
{
    ShowUnderConstruction();
}

void ShowFAReport(int, int)
{
    ShowUnderConstruction();
}
