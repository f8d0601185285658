#pragma once
// The entry functions of the payroll subsystem.
#include <QChar>
#include <QString>

void ShowSalaryItem(int module);
void ShowCaleMode();
void ShowWorkKind(int module);
void ShowWorkOrder(int module);
void ShowPersonTaxSetup(int module);
void ShowSetPay(int module);
// The pay window for a month asked first: mode 0 pay data entry, 1 pay list, 2 pay slips.
void ShowInputPay(int module, int mode);
void ShowWorkOrderTemplateManage(int module);
void ShowPieceSalary(int module);
void ShowPayAllotSetup(int module);
void ShowPayAllot(int module);
void ShowPayment();
void ShowPayReport(int module);
void ShowWorkOIdQuery(int module);
void ShowWorksCount(int module);
