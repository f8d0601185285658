#include "app/Services.h"

#include "books/Books.h"
#include "cashier/Cashier.h"
#include "payroll/Payroll.h"
#include "fixedassets/FixedAssets.h"
#include "maintenance/Maintenance.h"
#include "setup/Setup.h"
#include "statements/Statements.h"
#include "vouchers/Vouchers.h"
#include "vouchers/PeriodEnd.h"

// The other subsystems register theirs here as their windows are built; until then their
// services answer that they are being built.
void BindServices()
{
    RegisterSetupServices();
    RegisterBookServices();
    RegisterVoucherServices();
    RegisterPeriodEndServices();
    RegisterCashierServices();
    RegisterPayrollServices();
    RegisterMaintenanceServices();
    RegisterFixedAssetServices();
    RegisterStatementServices();
    RegisterMaintenanceServices();
}
