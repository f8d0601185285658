#pragma once
// The calls of opening the books: the opening balances of the chart and by auxiliary item, and
// opening or reversing the books.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace OpeningCalls {

// Mode 1 opens the books, 0 reverses the opening.
inline constexpr TMethodCall OpenBooks{5056, "OpenBooks", 2, 1};

inline constexpr TMethodCall kMethods[] = {
    OpenBooks,
};

inline constexpr TCallParam kOpeningBalancesParams[] = {
    {"@cMode", TFieldType::ftString, ptInput},
    {"@szOperateID", TFieldType::ftString, ptInput},
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@BranchID", TFieldType::ftString, ptInput},
    {"@DebitTotal", TFieldType::ftFloat, ptInput},
    {"@LendTotal", TFieldType::ftFloat, ptInput},
    {"@TTL00", TFieldType::ftFloat, ptInput},
    {"@DebitLend", TFieldType::ftFloat, ptInput},
    {"@wDebitTotal", TFieldType::ftFloat, ptInput},
    {"@wLendTotal", TFieldType::ftFloat, ptInput},
    {"@wTTL00", TFieldType::ftFloat, ptInput},
    {"@wDebitLend", TFieldType::ftFloat, ptInput},
};
inline constexpr TStoredProcedure OpeningBalances{"AAAABFW", kOpeningBalancesParams};

inline constexpr TStoredProcedure kProcedures[] = {
    OpeningBalances,
};

}  // namespace OpeningCalls
