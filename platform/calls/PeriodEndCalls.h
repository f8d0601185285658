#pragma once
// The calls of the period end: closing and reopening a period, the carry-forward of profit and
// loss, renumbering the period's vouchers, the backup of the account set and the year-end close.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace PeriodEndCalls {

inline constexpr TMethodCall CloseMonth{5029, "CloseMonth", 2, 1};
inline constexpr TMethodCall RenumberVouchers{5004, "RenumberVouchers", 2, 1};
// System code, database name, backup name, folder, var status.
inline constexpr TMethodCall BackupAccountSet{1216, "BackupAccountSet", 5, 4};
inline constexpr TMethodCall CloseYear{5058, "CloseYear", 2, 1};

inline constexpr TMethodCall kMethods[] = {
    CloseMonth,
    RenumberVouchers,
    BackupAccountSet,
    CloseYear,
};

inline constexpr TCallParam kCarryForwardProfitLossParams[] = {
    {"@lAccount", TFieldType::ftInteger, ptInput},
    {"@OperateID", TFieldType::ftString, ptInput},
    {"@CheckDate", TFieldType::ftString, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
inline constexpr TStoredProcedure CarryForwardProfitLoss{"AAAABFT", kCarryForwardProfitLossParams};

inline constexpr TStoredProcedure kProcedures[] = {
    CarryForwardProfitLoss,
};

} // namespace PeriodEndCalls
