#pragma once
// The calls of the account-book printing: the print settings kept per account (5057).
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace BookPrintCalls {

// ("R" or "W", account id, PrintNextPage, PrintNextTotal, PrintBeforePage, PrintBeforeTotal,
// PrintMonthNewPage, PrintAllYear as "TRUE"/"FALSE", rows per page, pages printed, var status);
// a read leaves the account's one row with "QueryProvider", or answers -102 when none is stored.
inline constexpr TMethodCall MaintainBookPrintSettings{5057, "MaintainBookPrintSettings", 11, 10};

inline constexpr int kNoSettings = -102;
inline constexpr int kMaximumRowsPerPage = 80;

inline constexpr TMethodCall kMethods[] = {MaintainBookPrintSettings};

}  // namespace BookPrintCalls
