#pragma once
// The calls of payroll: the pay items (listing, saving, deleting, and the wage sheet's column
// list), the base wages, the month's wage amounts with their markers, and an employee's
// piece-rate total.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace PayrollCalls {

// The markers of the wage records: an employee's base wage of the month is item kBaseWageItem;
// a saved month is employee and item kSavedMonth, holding the sheet's net total; a paid month is
// employee kPaidMonth, an allocated month employee kAllocatedMonth.
inline constexpr int kBaseWageItem = -1;
inline constexpr int kSavedMonth = -100;
inline constexpr int kPaidMonth = -300;
inline constexpr int kAllocatedMonth = -400;

// The income-tax item: protected, always the first deduction of the column list.
inline constexpr int kIncomeTaxItem = 0;

// Employee IndexID (or kAllocatedMonth), start date, end date, var status: the records of the
// range to "QueryProvider" (SalaryID, SumTo).
inline constexpr TMethodCall GetWageAmounts{5108, "GetWageAmounts", 4, 3,
    CallRight::Reads};
// Var status: the pay items in the wage sheet's column order to "QueryProvider".
inline constexpr TMethodCall ListPayItems{5110, "ListPayItems", 1, 0,
    CallRight::Reads};
// Employee SelfID, start date, end date, var amount, var status.
inline constexpr TMethodCall GetPieceRateTotal{5113, "GetPieceRateTotal", 5, 4,
    CallRight::Reads};
// Employee IndexID, base wage, in service (0 or 1), var status.
inline constexpr TMethodCall SaveBaseWage{5116, "SaveBaseWage", 4, 3,
    CallRight::Modules(170)};
// Employee IndexID or a marker, pay item, -1 or the marker, key date, amount, var status.
inline constexpr TMethodCall SaveWageAmount{5117, "SaveWageAmount", 5, 4,
    CallRight::Engine("by the marker: the wage sheet 172, the allocation 173, the payment 175")};

inline constexpr TMethodCall kMethods[] = {
    GetWageAmounts, ListPayItems, GetPieceRateTotal, SaveBaseWage, SaveWageAmount,
};

// The pay items by order number; -100 when there is none.
inline constexpr TStoredProcedure ListPayItemRows{"AAAABLR", {},
    CallRight::Reads};

inline constexpr TCallParam kSavePayItemParams[] = {
    {"@lId", TFieldType::ftInteger, ptInput},
    {"@szName", TFieldType::ftString, ptInput},
    {"@cType", TFieldType::ftString, ptInput},
    {"@szState", TFieldType::ftString, ptInput},
    {"@lUndel", TFieldType::ftInteger, ptInput},
    {"@cModal", TFieldType::ftString, ptInput},
    {"@lOrderid", TFieldType::ftInteger, ptInput},
    {"@szATypeID", TFieldType::ftString, ptInput},
};
// Adds (@cModal "A") or changes ("U") one pay item; returns its id, negative when refused.
inline constexpr TStoredProcedure SavePayItem{"AAAABLM", kSavePayItemParams,
    CallRight::Modules(481)};

inline constexpr TCallParam kDeletePayItemParams[] = {
    {"@lId", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure DeletePayItem{"AAAABLF", kDeletePayItemParams,
    CallRight::Modules(481)};

inline constexpr TStoredProcedure kProcedures[] = {ListPayItemRows, SavePayItem, DeletePayItem};

// Refusals; each answers the call as a negative status or return value.
namespace Codes {
inline constexpr int Failed = -1;           // the month is allocated, or what the Part answers with -1
inline constexpr int NoItems = -100;        // an empty list
inline constexpr int NoSuchItem = -101;
inline constexpr int TaxItemProtected = -102;
inline constexpr int ItemInUse = -103;      // deleting an item in use or with wage amounts
inline constexpr int BadName = -104;
inline constexpr int BadSubject = -105;
inline constexpr int BadKind = -106;
inline constexpr int NoSuchEmployee = -107;
inline constexpr int EmployeeIsClass = -108;
inline constexpr int AmountNotInFen = -109;
inline constexpr int BadKeyDate = -110;
inline constexpr int BadBaseWage = -111;
inline constexpr int NoRight = -300;
}  // namespace Codes

}  // namespace PayrollCalls
