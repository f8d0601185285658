#pragma once
// The cashier: what the shell and the other subsystems open through the registry.
#include "cashier/DailyAccount.h"
#include "cashier/DailyQueryCond.h"

// Binds the cashier's services (Services().Cashier).
void RegisterCashierServices();
