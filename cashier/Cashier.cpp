/*
 * Enters the cashier module's functions in the shared service table, so that other modules can
 * open its windows through Services() without including its headers; this must run before any of
 * these entries is called.
 */
#include "cashier/Cashier.h"

#include "shell/Services.h"

void RegisterCashierServices()
{
    TCashierServices& cashier = Services().Cashier;
    cashier.OpenCashJournal = OpenCashJournal;
    cashier.ShowRPOpenMonth = ShowRPOpenMonth;
    cashier.ShowRPOpen = ShowRPOpen;
    cashier.ShowRPSettle = ShowRPSettle;
    cashier.ShowIniCash = ShowIniCash;
    cashier.ShowIniBankAdjust = ShowIniBankAdjust;
    cashier.ShowBankCheck = ShowBankCheck;
    cashier.ShowRPAndAccountCheck = ShowRPAndAccountCheck;
    cashier.ShowBankBalanceAdjust = ShowBankBalanceAdjust;
    cashier.ShowCheckManage = ShowCheckManage;
    cashier.ShowTicket = ShowTicket;
    cashier.ShowCashBankDateReport = ShowCashBankDateReport;
}
