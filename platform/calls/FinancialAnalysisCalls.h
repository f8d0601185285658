#pragma once
// The call of the financial analyses: the basic figure of an item for a period (AAAABEF). The
// analyses' items are read through the generic select (AAAABED).
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace FinancialAnalysisCalls {

// @nPeriod: 1 to 12 a month, 13 and 14 the year, 21 to 24 a quarter. Sent @nComment 0,
// @sComment "", @sItemKind the recorded kind (periods 13 and 21 to 24) or "", @sTotal "0"; back
// @nComment -1 (a month without its saved statement) or -2 (a missing item) with @sComment naming
// it, the item's kind and the figure as number text.
inline constexpr TCallParam kAnalysisFigureParams[] = {
    {"@nRec", TFieldType::ftInteger, ptInput},
    {"@nPeriod", TFieldType::ftInteger, ptInput},
    {"@nIniPeriod", TFieldType::ftInteger, ptInput},
    {"@nComment", TFieldType::ftInteger, ptInputOutput},
    {"@sComment", TFieldType::ftString, ptInputOutput},
    {"@sItemKind", TFieldType::ftString, ptInputOutput},
    {"@sTotal", TFieldType::ftString, ptInputOutput, "0"},
};
inline constexpr TStoredProcedure AnalysisFigure{"AAAABEF", kAnalysisFigureParams, CallRight::Reads};

inline constexpr TStoredProcedure kProcedures[] = {
    AnalysisFigure,
};

}  // namespace FinancialAnalysisCalls
