#pragma once
#include <sqlite3.h>

// The demo set's fixed assets, written through the fixed-asset engine: categories, modes of
// addition and decrease, use states, the opening cards behind the opening balances of the cost
// and accumulated-depreciation accounts (each with its equipment), and the year's additions with
// their vouchers, which a demo without vouchers goes without.
void WriteDemoFixedAssets(sqlite3* db, bool withAddition);
