#include "payroll/Payroll.h"

#include "shell/MainMenu.h"

// The windows of this subsystem are not part of this build yet: every entry says so.

void ShowSalaryItem(int)
{
    ShowUnderConstruction();
}

void ShowCaleMode()
{
    ShowUnderConstruction();
}

void ShowWorkKind(int)
{
    ShowUnderConstruction();
}

void ShowWorkOrder(int)
{
    ShowUnderConstruction();
}

void ShowPersonTaxSetup(int)
{
    ShowUnderConstruction();
}

void ShowSetPay(int)
{
    ShowUnderConstruction();
}

void ShowInputPay(int, int)
{
    ShowUnderConstruction();
}

void ShowWorkOrderTemplateManage(int)
{
    ShowUnderConstruction();
}

void ShowPieceSalary(int)
{
    ShowUnderConstruction();
}

void ShowPayAllotSetup(int)
{
    ShowUnderConstruction();
}

void ShowPayAllot(int)
{
    ShowUnderConstruction();
}

void ShowPayment()
{
    ShowUnderConstruction();
}

void ShowPayReport(int)
{
    ShowUnderConstruction();
}

void ShowWorkOIdQuery(int)
{
    ShowUnderConstruction();
}

void ShowWorksCount(int)
{
    ShowUnderConstruction();
}
