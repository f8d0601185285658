/*
 * Fills the payroll entries of the shared service registry with the functions that open this
 * subsystem's windows, so that a caller needs only the registry to reach them.
 */
#include "payroll/Payroll.h"

#include "shell/Services.h"

void RegisterPayrollServices()
{
    // Bound by reference, so the assignments land in the registry itself and not in a copy.
    TPayrollServices& services = Services().Payroll;
    services.ShowCaleMode = ShowCaleMode;
    services.ShowSalaryItem = ShowSalaryItem;
    services.ShowSetPay = ShowSetPay;
    services.ShowInputPay = ShowInputPay;
    services.ShowPersonTaxSetup = ShowPersonTaxSetup;
    services.ShowWorkKind = ShowWorkKind;
    services.ShowWorkOrder = ShowWorkOrder;
    services.ShowPieceSalary = ShowPieceSalary;
    services.ShowWorkOrderTemplateManage = ShowWorkOrderTemplateManage;
    services.ShowPayReport = ShowPayReport;
    services.ShowPayAllotSetup = ShowPayAllotSetup;
    services.ShowPayAllot = ShowPayAllot;
    services.ShowPayment = ShowPayment;
    services.ShowWorkOIdQuery = ShowWorkOIdQuery;
    services.ShowWorksCount = ShowWorksCount;
}
