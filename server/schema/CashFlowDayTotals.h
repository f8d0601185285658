#pragma once
// The allocated cash flow of the posted vouchers, kept per cash-flow item and voucher date, so
// that the items' totals of a date range add up a few rows per item and day instead of every
// allocation row with its voucher. Triggers keep it on every road to the rows it sums: an
// allocation row written, changed or removed, and a voucher posted, unposted, redated, inserted or
// deleted, whoever does it. Only they write it: client SQL may read it, not write it (outside the
// write policy).
//   ItemID      the item (AAAAAGJ id)
//   Date        the voucher's date
//   InflowFen   the sum of the rows' inflows, each rounded to the fen
//   OutflowFen  the same of the outflows

inline constexpr const char* kCashFlowDayTotalTable = "CashFlowDayTotal";

#include <string>

// The account-set migration with the table, its triggers and its rows of the allocations kept.
std::string CashFlowDayTotalsMigration();
