#pragma once
// The calls of the account-book printing: the print settings kept per account (5057) and the
// accounts and ledger lines a print reads (5048).
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace BookPrintCalls {

// ("R" or "W", account id, PrintNextPage, PrintNextTotal, PrintBeforePage, PrintBeforeTotal,
// PrintMonthNewPage, PrintAllYear as "TRUE"/"FALSE", rows per page, pages printed, var status);
// a read leaves the account's one row with "QueryProvider", or answers -102 when none is stored.
inline constexpr TMethodCall MaintainBookPrintSettings{5057, "MaintainBookPrintSettings", 11, 10,
    CallRight::ByArguments(+[](const QVariantList& a) { return CallRight::UnlessReading(a, 0, "R", 246); }, "reading is free; storing is 246")};

inline constexpr int kNoSettings = -102;
inline constexpr int kMaximumRowsPerPage = 80;

// (mode, operator id, third text, var status): mode "C", "D" or "O" the accounts to choose from
// (SelfID, CodeName, LongName, DIRECTION, NodeSum), "A" the posted ledger lines of the year of the
// account in the third text (DATE, NUMBER, COMMENT, Abolish, PERIOD, DEBITTOTAL, LENDTOTAL); the
// rows are left with "MemoProvider".
inline constexpr TMethodCall PrepareBookPrint{5048, "PrepareBookPrint", 4, 3,
    CallRight::Reads};

inline constexpr TMethodCall kMethods[] = {MaintainBookPrintSettings, PrepareBookPrint};

}  // namespace BookPrintCalls
