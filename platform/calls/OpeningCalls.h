#pragma once
// The calls of opening the books: the opening balances of the chart and by auxiliary item,
// opening or reversing the books, and loading the chart of an accounting system for a new set.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace OpeningCalls {

// Mode 1 opens the books, 0 reverses the opening.
inline constexpr TMethodCall OpenBooks{5056, "OpenBooks", 2, 1,
    CallRight::Engine("the opening right, checked by the handler")};

// The system code, the folder, the script name, its kind, var status (5th), var error text.
inline constexpr TMethodCall RunServerScript{1040, "RunServerScript", 6, 4,
    CallRight::ByArguments(+[](const QVariantList& a) {
        return CallRight::ModeOf(a, 1) == QLatin1String("DATA") ? kNoModule : TModuleSet{319, -1, -1, -1};
    }, "a chart's script is 319; the account set's own upgrade and creation scripts (folder \"Data\") "
       "ask a logged-in operator, or a set without books, and no other session")};

inline constexpr TMethodCall kMethods[] = {
    OpenBooks,
    RunServerScript,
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
inline constexpr TStoredProcedure OpeningBalances{"AAAABFW", kOpeningBalancesParams,
    CallRight::Engine("the opening right, checked by the handler")};

// One opening row by auxiliary item: mode "I" new, "U" change, "D" delete.
inline constexpr TCallParam kOpeningItemInputs[] = {
    {"@prm_Mode", TFieldType::ftString, ptInput},
    {"@prm_hstypeid", TFieldType::ftInteger, ptInput},
    {"@prm_atypeid", TFieldType::ftString, ptInput},
    {"@prm_dtypeid", TFieldType::ftString, ptInput},
    {"@prm_btypeid", TFieldType::ftString, ptInput},
    {"@prm_etypeid", TFieldType::ftString, ptInput},
    {"@prm_clientid", TFieldType::ftString, ptInput},
    {"@prm_mtypeid", TFieldType::ftString, ptInput},
    {"@prm_qty", TFieldType::ftFloat, ptInput},
    {"@prm_debit00", TFieldType::ftFloat, ptInput},
    {"@prm_lend00", TFieldType::ftFloat, ptInput},
    {"@prm_debitttl00", TFieldType::ftFloat, ptInput},
    {"@prm_lendttl00", TFieldType::ftFloat, ptInput},
    {"@prm_debitlend", TFieldType::ftFloat, ptInput},
    {"@prm_wdebit00", TFieldType::ftFloat, ptInput},
    {"@prm_wlend00", TFieldType::ftFloat, ptInput},
    {"@prm_wdebitttl00", TFieldType::ftFloat, ptInput},
    {"@prm_wlendttl00", TFieldType::ftFloat, ptInput},
    {"@prm_wdebitlend", TFieldType::ftFloat, ptInput},
};
inline constexpr auto kOpeningItemParams = JoinParams(kOpeningItemInputs, kRefusalParams);
inline constexpr TStoredProcedure OpeningItem{"AAAABHU", kOpeningItemParams,
    CallRight::Engine("the opening right, checked by the handler")};

// Loads the chart of the accounting system at a position of the set-up wizard's list (0 to 11).
inline constexpr TCallParam kIndustryChartParams[] = {
    {"@nAccountVocation", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure IndustryChart{"AAAABLA", kIndustryChartParams,
    CallRight::Modules(319)};

inline constexpr TStoredProcedure kProcedures[] = {
    OpeningBalances,
    OpeningItem,
    IndustryChart,
};

}  // namespace OpeningCalls
