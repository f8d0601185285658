#include "cashier/Cashier.h"

#include "shell/MainMenu.h"

// The windows of this subsystem are not part of this build yet: every entry says so.

void OpenCashJournal(int, int, const QString&, bool)
{
    ShowUnderConstruction();
}

void ShowBankCheck(int)
{
    ShowUnderConstruction();
}

void ShowRPAndAccountCheck(int)
{
    ShowUnderConstruction();
}

void ShowTicket(int)
{
    ShowUnderConstruction();
}

void ShowBankBalanceAdjust(int)
{
    ShowUnderConstruction();
}

void ShowCheckManage(int)
{
    ShowUnderConstruction();
}

void ShowCashBankDateReport(int)
{
    ShowUnderConstruction();
}

void ShowRPOpenMonth()
{
    ShowUnderConstruction();
}

void ShowRPOpen()
{
    ShowUnderConstruction();
}

void ShowIniCash()
{
    ShowUnderConstruction();
}

void ShowIniBankAdjust()
{
    ShowUnderConstruction();
}

void ShowRPSettle()
{
    ShowUnderConstruction();
}
