#pragma once
// Vouchers: what other subsystems call. The voucher window, the auxiliary items of a line, the
// close prompt of a changed voucher, the phrase library, the current balance, the cash-flow
// allocation, the voucher search, continuous printing, and the voucher-processing windows of
// the menu.
#include "vouchers/AccountBillVoucherForm.h"
#include "vouchers/AccountSearchVoucherQuery.h"
#include "vouchers/AccountVoucherCurrentBalance.h"
#include "vouchers/MoneyStreamMoneyAssign.h"
#include "vouchers/OtherBasicInfoSummaryQuery.h"
#include "vouchers/AccountBookDraftVoucherQuery.h"
#include "vouchers/AccountBookVoucherCountPrint.h"
#include "vouchers/AccountInputSubjectCheckItem.h"
#include "vouchers/AccountVoucherCheckBookQuery.h"
#include "vouchers/AccountVoucherMessageBox.h"
#include "vouchers/OtherAccountantRecordationEdit.h"
#include "vouchers/OtherVoucherInputOutWizard.h"

// Binds the services of vouchers that are built into the registry (shell/Services.h).
void RegisterVoucherServices();
