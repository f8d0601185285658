/*
 * Fills one table by passing it to each subsystem's registration in turn. A std::logic_error from
 * Add over a repeated id or name is not caught here, so it ends the run and leaves the later
 * groups unregistered.
 */
#include "server/methods/Methods.h"

#include "server/methods/MethodTable.h"

void RegisterAllMethods(TMethodTable& table)
{
    // Lookups go by id or name, so this order decides only the positions in All().
    RegisterConnectionMethods(table);
    RegisterPrintMethods(table);
    RegisterSetupMethods(table);
    RegisterSetupRecordMethods(table);
    RegisterShellMethods(table);
    RegisterVoucherMethods(table);
    RegisterPeriodEndMethods(table);
    RegisterWorkLogMethods(table);
    RegisterVoucherReadMethods(table);
    RegisterCashFlowMethods(table);
    RegisterCashFlowPreparationMethods(table);
    RegisterSummaryPhraseMethods(table);
    RegisterOpeningMethods(table);
    RegisterBookMethods(table);
    RegisterBookPrintMethods(table);
    RegisterCashierMethods(table);
    RegisterCashierRegisterMethods(table);
    RegisterPayrollMethods(table);
    RegisterPayrollVoucherMethods(table);
    RegisterWorkRateMethods(table);
    RegisterStatementMethods(table);
    RegisterFixedAssetMethods(table);
    RegisterOperatorMethods(table);
    RegisterAccountSetMethods(table);
}
