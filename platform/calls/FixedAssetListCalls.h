#pragma once
// The calls of the asset list and of the business accounting subjects: the list of the cards
// with the year's figures, the business items with their linked accounts, their check against
// the ledger, and the link of an account to an item.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace FixedAssetListCalls {

// The live cards: @lM1 a period and @lM2 0 the additions of that period, both 0 every card;
// @szDepID a department's SelfID with its sub-departments, "0" every department.
inline constexpr TCallParam kAssetListParams[] = {
    {"@szCurOperateID", TFieldType::ftString, ptInput},
    {"@lM1", TFieldType::ftInteger, ptInput},
    {"@lM2", TFieldType::ftInteger, ptInput},
    {"@szDepID", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure AssetList{"AAAABKM", kAssetListParams, CallRight::Reads};

// The business items of every model (@ModelID -1) or of one model.
inline constexpr TCallParam kBusinessSubjectParams[] = {
    {"@ModelID", TFieldType::ftInteger, ptInput, "-1"},
};
inline constexpr TStoredProcedure BusinessSubjects{"AAAABFX", kBusinessSubjectParams, CallRight::Reads};

// The business items with the cards' totals and the kept balances of their accounts.
inline constexpr TStoredProcedure BusinessSubjectChecks{"AAAABKA", {}, CallRight::Reads};

// Links a leaf account to a business item: 0 stored, -1 refused (a class account, an unknown
// account or item).
inline constexpr TCallParam kLinkParams[] = {
    {"@SubjectID", TFieldType::ftInteger, ptInput},
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@IsCheck", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure LinkBusinessAccount{"AAAABHR", kLinkParams,
    CallRight::Engine("业务核算科目 445")};

inline constexpr TStoredProcedure kProcedures[] = {AssetList, BusinessSubjects, BusinessSubjectChecks,
                                                   LinkBusinessAccount};

}  // namespace FixedAssetListCalls
