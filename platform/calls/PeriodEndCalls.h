#pragma once
// The calls of the period end: closing and reopening a period, the carry-forward of profit and
// loss, the exchange gain and loss and its undo, renumbering the period's vouchers, the backup of
// the account set and the year-end close.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace PeriodEndCalls {

inline constexpr TMethodCall CloseMonth{5029, "CloseMonth", 2, 1,
    CallRight::Engine("期末结账 205, 反结账 220")};
inline constexpr TMethodCall RenumberVouchers{5004, "RenumberVouchers", 2, 1,
    CallRight::Modules(240)};
// System code, database name, backup name, folder, var status.
inline constexpr TMethodCall BackupAccountSet{1216, "BackupAccountSet", 5, 4,
    CallRight::Engine("a backup is 227, or the automatic one when it is due; deleting a backup 227 or 228")};
inline constexpr TMethodCall CloseYear{5058, "CloseYear", 2, 1,
    CallRight::Modules(225)};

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
inline constexpr TStoredProcedure CarryForwardProfitLoss{"AAAABFT", kCarryForwardProfitLossParams,
    CallRight::Modules(204)};

// The items of the gain-and-loss account's line, then the custom items, sent empty or 0.
inline constexpr TCallParam kExchangeGainLossParams[] = {
    {"@Period", TFieldType::ftString, ptInput},
    {"@Year", TFieldType::ftInteger, ptInput},
    {"@ClientID", TFieldType::ftString, ptInput},
    {"@PersonID", TFieldType::ftString, ptInput},
    {"@Projectid", TFieldType::ftString, ptInput},
    {"@ItemsID", TFieldType::ftString, ptInput},
    {"@SettleID", TFieldType::ftString, ptInput},
    {"@JBillNo", TFieldType::ftString, ptInput},
    {"@JDate", TFieldType::ftString, ptInput},
    {"@CustomItem1", TFieldType::ftString, ptInput},
    {"@CustomItem2", TFieldType::ftString, ptInput},
    {"@CustomItem3", TFieldType::ftString, ptInput},
    {"@CustomItem4", TFieldType::ftString, ptInput},
    {"@CustomItem5", TFieldType::ftString, ptInput},
    {"@CustomItem6", TFieldType::ftString, ptInput},
    {"@CustomItem7", TFieldType::ftString, ptInput},
    {"@CustomItem8", TFieldType::ftString, ptInput},
    {"@CustomItem9", TFieldType::ftString, ptInput},
    {"@CustomItem10", TFieldType::ftString, ptInput},
    {"@CustomItem11", TFieldType::ftInteger, ptInput},
    {"@CustomItem12", TFieldType::ftInteger, ptInput},
    {"@CustomItem13", TFieldType::ftInteger, ptInput},
    {"@CustomItem14", TFieldType::ftInteger, ptInput},
    {"@CustomItem15", TFieldType::ftString, ptInput},
    {"@CustomItem16", TFieldType::ftString, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
inline constexpr TStoredProcedure MakeExchangeGainLoss{"AAAABEC", kExchangeGainLossParams,
    CallRight::Modules(103)};

inline constexpr TCallParam kUndoExchangeGainLossParams[] = {
    {"@Period", TFieldType::ftInteger, ptInput},
    {"@Year", TFieldType::ftInteger, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
inline constexpr TStoredProcedure UndoExchangeGainLoss{"AAAABHM", kUndoExchangeGainLossParams,
    CallRight::Modules(103)};

inline constexpr TStoredProcedure kProcedures[] = {
    CarryForwardProfitLoss,
    MakeExchangeGainLoss,
    UndoExchangeGainLoss,
};

} // namespace PeriodEndCalls
