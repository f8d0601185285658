/*
 * Fills the voucher members of the shared service registry with functions, so it has to run before
 * other code calls vouchers through those members.
 */
#include "vouchers/Vouchers.h"

#include "shell/Services.h"

void RegisterVoucherServices()
{
    TVoucherServices& services = Services().Vouchers;
    services.OpenVoucherWindow = &OpenVoucherWindow;
    services.ShowCheckEA = ShowCheckEA;
    services.ShowRecordForm = ShowRecordForm;
    services.ShowBrowscwWindow = ShowBrowscwWindow;
    // The lambda fixes the signature to module and mode and drops whatever OpenVoucherSearch
    // returns.
    services.OpenVoucherSearch = [](int module, QChar mode) { OpenVoucherSearch(module, mode); };
    services.SelectSummaryPhrase = SelectSummaryPhrase;
    services.OpenVoucherBatchPrint = OpenVoucherBatchPrint;
    services.OpenVoucherImportExport = OpenVoucherImportExport;
    services.InputLineAuxItems = InputLineAuxItems;
    services.AllocateVoucherCashFlow = AllocateVoucherCashFlow;
    services.StoreVoucherCashFlow = StoreVoucherCashFlow;
}
