#pragma once
// Loading the open account set's configuration switches and the number formats that follow its
// decimal-place settings.
#include "shell/ConfigSwitches.h"
#include "shell/core/Conversions.h"

#include <QString>

// Loads the switches (stored procedure AAAABET) into the table IsConfigOn reads, then the five
// number formats and the zero tolerance from the decimal-place system values. A failure is shown
// through CheckServerResult and everything keeps its earlier state. A switch the server does not
// list keeps its state.
void LoadSystemConfig();

// "0." followed by as many zeros as the setting's decimal places (Qty_CustomDecimal,
// Pri_CustomDecimal, Sum_CustomDecimal, Dis_CustomDecimal, Tax_CustomDecimal); "0.0000",
// "0.0000", "0.00", "0.00", "0.00" until a load sets them.
QString QtyFormat();
QString PriceFormat();
QString AmountFormat();
QString DiscountFormat();
QString TaxRateFormat();
// The zero tolerance (AmountTolerance) and the places of every conversion kind are the shared
// conversions' (shell/core/Conversions.h), which the load sets.
// The initial formats and tolerance again.
void ResetNumberFormats();
