#pragma once
// The calls of the cash-flow windows of the statements: keeping the cash-flow items and their
// opening amounts, listing the vouchers whose cash movement is to be allocated, and the lock of
// a voucher's allocation. Reading the items (5031) and a voucher's allocation (5033) are the
// vouchers' calls, which the allocation dialog shares.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace CashFlowCalls {

// (item id, 0 adds; parent code; code; name; direction "+" or "-"; debit; credit; month; 1 for
// the opening amounts of one month, else 0; var status).
inline constexpr TMethodCall WriteCashFlowItem{5020, "WriteCashFlowItem", 10, 9,
    CallRight::Modules(215)};
// (item id, var status).
inline constexpr TMethodCall DeleteCashFlowItem{5008, "DeleteCashFlowItem", 2, 1,
    CallRight::Modules(215)};
// (start date, end date, include done 1 or 0, var status) -> QueryProvider, one row per line.
inline constexpr TMethodCall GetCashFlowVouchers{5034, "GetCashFlowVouchers", 4, 3,
    CallRight::Reads};
// (voucher id, operator id, 1 lock or 0 unlock, var status); the operator must be the session's.
inline constexpr TMethodCall LockVoucherCashFlow{5028, "LockVoucherCashFlow", 4, 3,
    CallRight::Modules(215)};

inline constexpr TMethodCall kMethods[] = {
    WriteCashFlowItem,
    DeleteCashFlowItem,
    GetCashFlowVouchers,
    LockVoucherCashFlow,
};

}  // namespace CashFlowCalls
