#pragma once
// The entry functions of the cashier subsystem.
#include <QChar>
#include <QString>

// The journal window: kind 0 cash journal, 1 bank journal, 2 bank statement.
void OpenCashJournal(int module, int kind, const QString& accountId, bool flag);
void ShowBankCheck(int module);
void ShowRPAndAccountCheck(int module);
void ShowTicket(int module);
void ShowBankBalanceAdjust(int module);
void ShowCheckManage(int module);
void ShowCashBankDateReport(int module);
void ShowRPOpenMonth();
void ShowRPOpen();
void ShowIniCash();
void ShowIniBankAdjust();
void ShowRPSettle();
