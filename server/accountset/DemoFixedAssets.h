#pragma once
#include <sqlite3.h>

// The demo set's fixed assets, written through the fixed-asset engine: categories, modes of
// addition and decrease, use states, the opening cards behind the opening balances of the cost
// and accumulated-depreciation accounts (each with its equipment), and one addition of February
// with its voucher, which a demo without vouchers goes without.
void WriteDemoFixedAssets(sqlite3* db, bool withAddition);
