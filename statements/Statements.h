#pragma once
// The financial statements: what the shell opens through the registry.
#include "statements/BalanceSheetReport.h"

// Binds the statements' services (Services().Statements).
void RegisterStatementServices();
