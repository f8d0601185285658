/*
 * Fills the procedure table by calling the registration function of each subsystem in turn.
 */
#include "server/procedures/Procedures.h"

#include "server/procedures/ProcedureTable.h"

void RegisterAllProcedures(TProcedureTable& table)
{
    // The order decides only the order of the table's list; a code registered twice, even by two
    // subsystems, throws std::logic_error from Add and ends the registration there.
    RegisterSystemProcedures(table);
    RegisterShellProcedures(table);
    RegisterSetupProcedures(table);
    RegisterVoucherSearchProcedures(table);
    RegisterVoucherExchangeProcedures(table);
    RegisterSetupWindowProcedures(table);
    RegisterVoucherProcedures(table);
    RegisterBookProcedures(table);
    RegisterMultiColumnBookProcedures(table);
    RegisterOpeningProcedures(table);
    RegisterPeriodEndProcedures(table);
    RegisterCashierProcedures(table);
    RegisterPayrollProcedures(table);
    RegisterPayrollVoucherProcedures(table);
    RegisterFixedAssetProcedures(table);
    RegisterFixedAssetListProcedures(table);
    RegisterFixedAssetChangeProcedures(table);
    RegisterMaintenanceProcedures(table);
    RegisterFinancialAnalysisProcedures(table);
}
