#pragma once
// The calls of the payroll vouchers: a payroll bill's header, lines and commit, its hand-over to
// the ledger, the month markers' look-up, the undoing of an allocation or a payment, and the
// month's actual wage total.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace PayrollVoucherCalls {

// The fifteen header values (0, date, "", 1000, "", "", handler SelfID, handler BranchID, 0,
// operator id, 1, 0, 0.0, "", ""); returns the payroll bill id, negative when refused.
inline constexpr TMethodCall AddPayrollBillHeader{5096, "AddPayrollBillHeader", 15, -1,
    CallRight::Engine("工资费用分配 173 or 支付工资 175, checked by the payroll vouchers")};
// Bill id, date, 0, account, unit, employee, department, debit, credit, 0.0, 0.0, summary, "1",
// 1000, "F", "F", ""; returns 0, negative when refused.
inline constexpr TMethodCall AddPayrollBillLine{5095, "AddPayrollBillLine", 17, -1,
    CallRight::Engine("工资费用分配 173 or 支付工资 175, checked by the payroll vouchers")};
// Bill id, var error text; returns the bill id, negative when refused with the text.
inline constexpr TMethodCall CommitPayrollBill{5097, "CommitPayrollBill", 2, -1,
    CallRight::Engine("工资费用分配 173 or 支付工资 175, checked by the payroll vouchers")};

inline constexpr TMethodCall kMethods[] = {AddPayrollBillHeader, AddPayrollBillLine, CommitPayrollBill};

inline constexpr TCallParam kBillLineParams[] = {
    {"@BillID", TFieldType::ftInteger, ptInput},     {"@Date", TFieldType::ftString, ptInput},
    {"@period", TFieldType::ftInteger, ptInput},     {"@AccountID", TFieldType::ftString, ptInput},
    {"@ClientID", TFieldType::ftString, ptInput},    {"@PersonID", TFieldType::ftString, ptInput},
    {"@Projectid", TFieldType::ftString, ptInput},   {"@debittotal", TFieldType::ftFloat, ptInput},
    {"@lendtotal", TFieldType::ftFloat, ptInput},    {"@SumTo", TFieldType::ftInteger, ptInput},
    {"@Quantity", TFieldType::ftInteger, ptInput},   {"@comment", TFieldType::ftString, ptInput},
    {"@Orientation", TFieldType::ftString, ptInput}, {"@vchtype", TFieldType::ftInteger, ptInput},
    {"@Abolish", TFieldType::ftString, ptInput},     {"@readonly", TFieldType::ftString, ptInput},
    {"@memo", TFieldType::ftString, ptInput},        {"@ItemsID", TFieldType::ftString, ptInput},
    {"@Debitqty", TFieldType::ftFloat, ptInput},     {"@Lendqty", TFieldType::ftFloat, ptInput},
};
// One line of the allocation's bill; negative when refused.
inline constexpr TStoredProcedure AddAllocationLine{"AAAABLJ", kBillLineParams,
    CallRight::Engine("工资费用分配 173, checked by the payroll vouchers")};

inline constexpr TCallParam kHandOverParams[] = {
    {"@ModeNo", TFieldType::ftInteger, ptInput},
    {"@BillID", TFieldType::ftInteger, ptInput},
    {"@Vchtype", TFieldType::ftInteger, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
// The committed bill goes to the ledger as one voucher; negative with @ErrorMessage when refused.
inline constexpr TStoredProcedure HandOverPayrollBill{"AAAABFO", kHandOverParams,
    CallRight::Engine("工资费用分配 173 or 支付工资 175, checked by the payroll vouchers")};

inline constexpr TCallParam kMarkerParams[] = {
    {"@lEID", TFieldType::ftInteger, ptInput},
    {"@szStartDate", TFieldType::ftString, ptInput},
    {"@szEndDate", TFieldType::ftString, ptInput},
};
// The wage records (SumTo, Date) of one employee id or marker in a date range.
inline constexpr TStoredProcedure MonthMarkers{"AAAABLP", kMarkerParams,
    CallRight::Reads};

inline constexpr TCallParam kUndoAllocationParams[] = {
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
// Undoes the earlier allocation of the month last looked up; 0 done, else @ErrorMessage.
inline constexpr TStoredProcedure UndoAllocation{"AAAABJS", kUndoAllocationParams,
    CallRight::Engine("工资费用分配 173 (重新分配)")};

inline constexpr TCallParam kReopenParams[] = {
    {"@BillMode", TFieldType::ftInteger, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
// -400 re-opens the month last looked up for editing; -300 undoes the latest payment.
inline constexpr TStoredProcedure ReopenMonth{"AAAABJT", kReopenParams,
    CallRight::Engine("by the marker: 重新分配 173, 重新支付 175")};

inline constexpr TCallParam kActualWagesParams[] = {
    {"@sStart", TFieldType::ftString, ptInput},
    {"@sStop", TFieldType::ftString, ptInput},
    {"@dsumTotal", TFieldType::ftFloat, ptInput},
    {"@dTaxTotal", TFieldType::ftFloat, ptInput},
};
// One row with SumTo: the month's actual wage total.
inline constexpr TStoredProcedure ActualWageTotal{"AAAABLI", kActualWagesParams,
    CallRight::Reads};

inline constexpr TStoredProcedure kProcedures[] = {AddAllocationLine, HandOverPayrollBill, MonthMarkers,
                                                   UndoAllocation,    ReopenMonth,         ActualWageTotal};

// Refusals of the bills; every one answers its call as a negative value.
namespace Codes {
inline constexpr int Refused = -1;
inline constexpr int NoSuchBill = -2;
inline constexpr int NoRight = -300;
}  // namespace Codes

}  // namespace PayrollVoucherCalls
