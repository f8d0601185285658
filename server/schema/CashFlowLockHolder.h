#pragma once
// The holder of a voucher's cash-flow allocation lock: the operator who last locked or unlocked
// it (none while nobody has), one row per voucher beside the lock state CASHFLOWLOCK of its
// header; and the allocation rows by item, which the item rules read to tell an item used in
// business. The client reaches the holder only through the lock method.
#include <string>

inline constexpr const char* kCashFlowLockHolderTable = "CashFlowLockHolder";

std::string CashFlowLockHolderMigration();
