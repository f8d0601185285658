/*
 * Fills the voucher slots of the service registry with the period-end windows; this has to run
 * before the slots are used.
 */
#include "vouchers/PeriodEnd.h"

#include "shell/Services.h"

void RegisterPeriodEndServices()
{
    TVoucherServices& services = Services().Vouchers;
    services.ShowCheckOut = ShowCheckOut;
    services.ShowCarryForwardProfitLoss = ShowCarryForwardProfitLoss;
    services.ShowAccountSerialNumber = ShowAccountSerialNumber;
    services.OpenYearEndClose = OpenYearEndClose;
    services.ShowHDSYForm = ShowHDSYForm;
}
