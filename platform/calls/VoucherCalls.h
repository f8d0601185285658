#pragma once
// The calls of vouchers: reading vouchers and their lines, cash-flow items, summary phrases, and the
// voucher search and import-line procedures.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace VoucherCalls {

inline constexpr TMethodCall FindVoucher{5016, "FindVoucher", 6, -1};
inline constexpr TMethodCall CheckVoucherRights{5017, "CheckVoucherRights", 3, 2};
inline constexpr TMethodCall GetVoucherLines{5038, "GetVoucherLines", 2, 1};
inline constexpr TMethodCall GetVoucherHeader{5039, "GetVoucherHeader", 2, 1};
inline constexpr TMethodCall SaveVoucherCashFlow{5019, "SaveVoucherCashFlow", 8, 7};
inline constexpr TMethodCall GetCashFlowItems{5031, "GetCashFlowItems", 2, 1};
inline constexpr TMethodCall GetVoucherCashFlow{5033, "GetVoucherCashFlow", 2, 1};
inline constexpr TMethodCall DeleteSummaryPhrases{5010, "DeleteSummaryPhrases", 4, 3};
inline constexpr TMethodCall SaveSummaryPhrase{5027, "SaveSummaryPhrase", 7, 6};
inline constexpr TMethodCall ListSummaryPhrases{5051, "ListSummaryPhrases", 5, 4};

inline constexpr TMethodCall kMethods[] = {
    FindVoucher,
    CheckVoucherRights,
    GetVoucherLines,
    GetVoucherHeader,
    SaveVoucherCashFlow,
    GetCashFlowItems,
    GetVoucherCashFlow,
    DeleteSummaryPhrases,
    SaveSummaryPhrase,
    ListSummaryPhrases,
};

inline constexpr TCallParam kSearchVouchersParams[] = {
    {"@cMode", TFieldType::ftString, ptInput},
    {"@OperateID", TFieldType::ftString, ptInput},
    {"@szMainSQL", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure SearchVouchers{"AAAABHD", kSearchVouchersParams};

inline constexpr TCallParam kCheckImportLineParams[] = {
    {"@InputOperName", TFieldType::ftString, ptInputOutput},
    {"@Etype", TFieldType::ftString, ptInputOutput},
    {"@Dtype", TFieldType::ftString, ptInputOutput},
    {"@Kmcode", TFieldType::ftString, ptInputOutput},
    {"@AAAAABY", TFieldType::ftString, ptInputOutput},
    {"@Ctype", TFieldType::ftString, ptInputOutput},
    {"@CheckQTY", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure CheckImportLine{"AAAABDS", kCheckImportLineParams};

inline constexpr TStoredProcedure kProcedures[] = {
    SearchVouchers,
    CheckImportLine,
};

}  // namespace VoucherCalls
