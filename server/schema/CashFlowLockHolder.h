#pragma once
// The holder of a voucher's cash-flow allocation lock: the operator who last locked or unlocked
// it (CashFlowEID on the voucher header, empty while nobody has), and the allocation rows by
// item, which the item rules read to tell an item used in business.
#include <string>

std::string CashFlowLockHolderMigration();
