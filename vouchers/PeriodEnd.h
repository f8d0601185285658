#pragma once
// The period-end windows of the vouchers: the month-end close and its reverse, the carry-forward
// of profit and loss, the exchange gain and loss, the renumbering of the period's vouchers and the
// year-end close.
#include "vouchers/AccountCarryForwardProfitLoss.h"
#include "vouchers/AccountForeignCurrencyExchange.h"
#include "vouchers/AccountSystemYearClose.h"
#include "vouchers/AccountTreasurerCheckOut.h"
#include "vouchers/OtherAccountSerialNumber.h"

// Binds the period-end windows into the registry (shell/Services.h).
void RegisterPeriodEndServices();
