#pragma once
// The cashier: what the shell and the other subsystems open through the registry.
#include "cashier/BankBalanceAdjust.h"
#include "cashier/BankCheck.h"
#include "cashier/CNCashBankDateReportForm.h"
#include "cashier/CheckManage.h"
#include "cashier/DailyAccount.h"
#include "cashier/DailyQueryCond.h"
#include "cashier/IniBankAdjust.h"
#include "cashier/IniCash.h"
#include "cashier/RPAndAccountCheck.h"
#include "cashier/RPOpen.h"
#include "cashier/RPOpenMonth.h"
#include "cashier/RPSettle.h"
#include "cashier/Ticket.h"

// Binds the cashier's services (Services().Cashier).
void RegisterCashierServices();
