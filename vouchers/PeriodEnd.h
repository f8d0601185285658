#pragma once
// The period-end windows of the vouchers: the month-end close and its reverse, and the
// carry-forward of profit and loss.
#include "vouchers/AccountCarryForwardProfitLoss.h"
#include "vouchers/AccountTreasurerCheckOut.h"

// Binds the period-end windows into the registry (shell/Services.h).
void RegisterPeriodEndServices();
