/*
 * Gathers the per-subsystem row arrays of the call catalogue into two flat vectors, one of server
 * methods and one of stored procedures. Both functions work alike and independently: they walk a
 * hand-written list of arrays and append copies of the rows, keeping no state between calls.
 * Nothing registers itself, so a row is reached only if its subsystem's array holds it and that
 * array is named below; an omission still compiles and simply leaves the rows out of whatever
 * walks the result.
 */
#pragma once
// Every row of the call catalogue, for the checks that walk all of them. A new subsystem file of
// calls adds its two lists here.

#include "platform/calls/BookCalls.h"
#include "platform/calls/BookPrintCalls.h"
#include "platform/calls/CashFlowCalls.h"
#include "platform/calls/CashierCalls.h"
#include "platform/calls/FinancialAnalysisCalls.h"
#include "platform/calls/FixedAssetCalls.h"
#include "platform/calls/FixedAssetListCalls.h"
#include "platform/calls/MaintenanceCalls.h"
#include "platform/calls/MultiColumnBookCalls.h"
#include "platform/calls/OpeningCalls.h"
#include "platform/calls/OperatorCalls.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/calls/PayrollVoucherCalls.h"
#include "platform/calls/PeriodEndCalls.h"
#include "platform/calls/WorkRateCalls.h"
#include "platform/calls/SetupCalls.h"
#include "platform/calls/ShellCalls.h"
#include "platform/calls/StatementCalls.h"
#include "platform/calls/VoucherCalls.h"

#include <vector>

// Builds a new vector on each call, in the order of the list and, within a subsystem, of its
// kMethods. Rows are neither sorted nor checked for repeats, so an array named twice would give
// its rows twice.
inline std::vector<TMethodCall> AllMethodCalls()
{
    std::vector<TMethodCall> all;
    // The arrays differ in length and so in type (BookCalls has 6 methods, CashierCalls 14); a
    // braced list in a range-for needs one element type, hence the explicit span around each.
    for (std::span<const TMethodCall> rows : {std::span<const TMethodCall>(ShellCalls::kMethods),
                                              std::span<const TMethodCall>(SetupCalls::kMethods),
                                              std::span<const TMethodCall>(VoucherCalls::kMethods),
                                              std::span<const TMethodCall>(OpeningCalls::kMethods),
                                              std::span<const TMethodCall>(PeriodEndCalls::kMethods),
                                              std::span<const TMethodCall>(BookCalls::kMethods),
                                              std::span<const TMethodCall>(BookPrintCalls::kMethods),
                                              std::span<const TMethodCall>(CashierCalls::kMethods),
                                              std::span<const TMethodCall>(PayrollCalls::kMethods),
                                              std::span<const TMethodCall>(PayrollVoucherCalls::kMethods),
                                              std::span<const TMethodCall>(WorkRateCalls::kMethods),
                                              std::span<const TMethodCall>(StatementCalls::kMethods),
                                              std::span<const TMethodCall>(CashFlowCalls::kMethods),
                                              std::span<const TMethodCall>(FixedAssetCalls::kMethods),
                                              std::span<const TMethodCall>(OperatorCalls::kMethods),
                                              std::span<const TMethodCall>(MaintenanceCalls::kMethods)})
        all.insert(all.end(), rows.begin(), rows.end());
    return all;
}

// The copies are shallow: each row's Params still views its subsystem's constant parameter array,
// which has static storage, so the rows stay valid after the vector is gone.
inline std::vector<TStoredProcedure> AllProcedureCalls()
{
    std::vector<TStoredProcedure> all;
    // This list differs from the one for methods because a subsystem may define only one kind of
    // array: CashFlowCalls and BookPrintCalls have no kProcedures, and naming one here would not
    // compile.
    for (std::span<const TStoredProcedure> rows :
         {std::span<const TStoredProcedure>(ShellCalls::kProcedures),
          std::span<const TStoredProcedure>(SetupCalls::kProcedures),
          std::span<const TStoredProcedure>(VoucherCalls::kProcedures),
          std::span<const TStoredProcedure>(BookCalls::kProcedures),
          std::span<const TStoredProcedure>(MultiColumnBookCalls::kProcedures),
          std::span<const TStoredProcedure>(OpeningCalls::kProcedures),
          std::span<const TStoredProcedure>(PeriodEndCalls::kProcedures),
          std::span<const TStoredProcedure>(CashierCalls::kProcedures),
          std::span<const TStoredProcedure>(PayrollCalls::kProcedures),
          std::span<const TStoredProcedure>(PayrollVoucherCalls::kProcedures),
          std::span<const TStoredProcedure>(FixedAssetCalls::kProcedures),
          std::span<const TStoredProcedure>(FixedAssetListCalls::kProcedures),
          std::span<const TStoredProcedure>(MaintenanceCalls::kProcedures),
          std::span<const TStoredProcedure>(FinancialAnalysisCalls::kProcedures)})
        all.insert(all.end(), rows.begin(), rows.end());
    return all;
}
