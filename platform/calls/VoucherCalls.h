/*
 * Compile-time tables that describe the voucher calls as data: what each is called, the arguments
 * or parameters it takes and the right it needs. There are two kinds, TMethodCall rows with a
 * number and an argument count, and TStoredProcedure rows that name a parameter list declared just
 * above them. Saving a voucher uses both kinds in turn: AddVoucherHeader, then AddVoucherLine for
 * the lines, then CommitVoucher. kMethods and kProcedures gather the rows for code that walks
 * them, so a new row has to be added to its list as well.
 */
#pragma once
// The calls of vouchers: saving, numbering, state changes, red reversal, drafts and deletion,
// reading vouchers and their lines, cash-flow items, summary phrases, and the
// voucher search and import-line procedures.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace VoucherCalls {

// The values in order are the call's number, its name, how many arguments it takes, the zero-based
// position of the var status, and the right. GetBatchPostInfo shows the counting: twelve arguments
// with the status last give 12 and 11. A position of -1 means that no argument is a status, as in
// SaveImportedVouchers, which answers by its return value.
inline constexpr TMethodCall FindVoucher{5016, "FindVoucher", 6, -1,
    CallRight::Reads};
inline constexpr TMethodCall CheckVoucherRights{5017, "CheckVoucherRights", 3, 2,
    CallRight::Reads};
// Two arguments with the status at position 1 leave a single input at position 0.
// GetVoucherHeader, GetCashFlowItems and GetVoucherCashFlow have the same shape.
inline constexpr TMethodCall GetVoucherLines{5038, "GetVoucherLines", 2, 1,
    CallRight::Reads};
inline constexpr TMethodCall GetVoucherHeader{5039, "GetVoucherHeader", 2, 1,
    CallRight::Reads};
// Modules takes the numbers themselves, where Engine takes a text. 200 is the number that the
// Engine texts below pair with 凭证录入.
inline constexpr TMethodCall SaveVoucherCashFlow{5019, "SaveVoucherCashFlow", 8, 7,
    CallRight::Modules(200, 215)};
inline constexpr TMethodCall GetCashFlowItems{5031, "GetCashFlowItems", 2, 1,
    CallRight::Reads};
inline constexpr TMethodCall GetVoucherCashFlow{5033, "GetVoucherCashFlow", 2, 1,
    CallRight::Reads};
// Carries the same pair of modules as SaveSummaryPhrase, so whoever may save a phrase may also
// delete one; change the two rows together.
inline constexpr TMethodCall DeleteSummaryPhrases{5010, "DeleteSummaryPhrases", 4, 3,
    CallRight::Modules(320, 200)};
inline constexpr TMethodCall SaveSummaryPhrase{5027, "SaveSummaryPhrase", 7, 6,
    CallRight::Modules(320, 200)};
inline constexpr TMethodCall ListSummaryPhrases{5051, "ListSummaryPhrases", 5, 4,
    CallRight::Reads};
// With -1 for the status position, a caller cannot look for a refusal in a status argument here,
// as it can for SaveVoucherCashFlow. The same holds for AddVoucherHeader and CommitVoucher.
inline constexpr TMethodCall DeleteVoucher{5000, "DeleteVoucher", 3, -1,
    CallRight::Engine("凭证录入 200")};
inline constexpr TMethodCall AddVoucherHeader{5002, "AddVoucherHeader", 18, -1,
    CallRight::Engine("凭证录入 200")};
// The closing step of a save, after the header and the lines. All three steps carry the right 凭证录入
// 200, so an operator who can start a voucher is not stopped at its end for want of another right.
inline constexpr TMethodCall CommitVoucher{5003, "CommitVoucher", 4, -1,
    CallRight::Engine("凭证录入 200")};
inline constexpr TMethodCall GetVoucherNumber{5018, "GetVoucherNumber", 6, -1,
    CallRight::Reads};
// The right depends on which transition is asked for, so the row can only list the candidates.
// BatchChangeStates carries the same text for a range of vouchers; keep the two alike.
inline constexpr TMethodCall ChangeVoucherState{5045, "ChangeVoucherState", 7, 6,
    CallRight::Engine("the transition's right: 202, 203, 218, 219 and the cashier's signature")};
// ("R", operator id, "", "", "", 0, 0, var, var, var, var text, var status): the posting
// dialog's vouchers for QueryProvider.
inline constexpr TMethodCall GetBatchPostInfo{5059, "GetBatchPostInfo", 12, 11,
    CallRight::Reads};
// (vouchers, var answers) → how many were saved. Each voucher is (date, attachments, lines), a
// line (account id, unit id, employee id, department id, debit, credit, quantity, summary); each
// is saved on its own as a header, lines and commit would save it, and answers (its id, "") or
// (refusal code, the refusal's text), in the order sent.
inline constexpr TMethodCall SaveImportedVouchers{0, "SaveImportedVouchers", 2, -1,
    CallRight::Engine("凭证录入 200, through the voucher writer")};

// The elements are copies of the constants above, in an order of their own. A row that is declared
// but not listed here still compiles, yet code that walks this array will not meet it.
inline constexpr TMethodCall kMethods[] = {
    DeleteVoucher,
    AddVoucherHeader,
    CommitVoucher,
    GetVoucherNumber,
    ChangeVoucherState,
    GetBatchPostInfo,
    SaveImportedVouchers,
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

// All three parameters are plain inputs, so nothing comes back to the caller through this list.
inline constexpr TCallParam kSearchVouchersParams[] = {
    {"@cMode", TFieldType::ftString, ptInput},
    {"@OperateID", TFieldType::ftString, ptInput},
    {"@szMainSQL", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure SearchVouchers{"AAAABHD", kSearchVouchersParams,
    CallRight::Reads};

// The first six are ptInputOutput: each carries a value in and may come back changed, so the
// caller must fill them before the call and read them again after it. Only @CheckQTY goes one way.
inline constexpr TCallParam kCheckImportLineParams[] = {
    {"@InputOperName", TFieldType::ftString, ptInputOutput},
    {"@Etype", TFieldType::ftString, ptInputOutput},
    {"@Dtype", TFieldType::ftString, ptInputOutput},
    {"@Kmcode", TFieldType::ftString, ptInputOutput},
    {"@AAAAABY", TFieldType::ftString, ptInputOutput},
    {"@Ctype", TFieldType::ftString, ptInputOutput},
    {"@CheckQTY", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure CheckImportLine{"AAAABDS", kCheckImportLineParams,
    CallRight::Reads};

// Four of the fifteen inputs carry a fourth value: @VchType, @Abolish, @OldAbolish and @draft. It
// is written as text even where the parameter is an integer, as with "1000" and "3".
inline constexpr TCallParam kAddImportedVoucherHeaderParams[] = {
    {"@Date", TFieldType::ftString, ptInput},
    {"@modeno", TFieldType::ftInteger, ptInput},
    {"@OriginVchcode", TFieldType::ftInteger, ptInput},
    {"@VchType", TFieldType::ftInteger, ptInput, "1000"},
    {"@Summary", TFieldType::ftString, ptInput},
    {"@counttype", TFieldType::ftInteger, ptInput},
    {"@VoucherNO", TFieldType::ftInteger, ptInput},
    {"@Abolish", TFieldType::ftString, ptInput, "F"},
    {"@OldAbolish", TFieldType::ftString, ptInput, "F"},
    {"@Period", TFieldType::ftInteger, ptInput},
    {"@checke", TFieldType::ftString, ptInput},
    {"@accounte", TFieldType::ftString, ptInput},
    {"@AuditingMan", TFieldType::ftString, ptInput},
    {"@draft", TFieldType::ftInteger, ptInput, "3"},
    {"@AdjunctCount", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure AddImportedVoucherHeader{"AAAABFP", kAddImportedVoucherHeaderParams,
    CallRight::Engine("凭证录入 200, through the voucher writer")};

// The account mapping of the exchange files and the lines an export writes ("S", "D", "I", "A").
inline constexpr TCallParam kExchangeMappingParams[] = {
    {"@ID", TFieldType::ftString, ptInput},
    {"@AtypeID1", TFieldType::ftString, ptInput},
    {"@AtypeID2", TFieldType::ftString, ptInput},
    {"@Type", TFieldType::ftString, ptInput},
    {"@Mode", TFieldType::ftString, ptInput},
    {"@StartDate", TFieldType::ftString, ptInput},
    {"@EndDate", TFieldType::ftString, ptInput},
};
// One procedure serves both import and export, so no single number can state its right: the mode
// decides between 258 and 259. A new mode has to be placed under one of them.
inline constexpr TStoredProcedure ExchangeMapping{"AAAABIO", kExchangeMappingParams,
    CallRight::Engine("凭证导入 258 or 凭证导出 259 by the mode")};

// One call adds one line. The types of @CustomItem1 to @CustomItem16 follow the custom items that
// WriteCustomItems sets up in AccountSet.cpp: 1 to 10 text, 11 and 12 real, 13 and 14 integer, 15
// and 16 dates. Dates travel as ftString here, as in the other lists of this header, so a change
// of a custom item's type must be made in both places.
inline constexpr TCallParam kAddVoucherLineParams[] = {
    {"@BillID", TFieldType::ftInteger, ptInput},
    {"@date", TFieldType::ftString, ptInput},
    {"@period", TFieldType::ftInteger, ptInput},
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@ClientID", TFieldType::ftString, ptInput},
    {"@PersonID", TFieldType::ftString, ptInput},
    {"@projectid", TFieldType::ftString, ptInput},
    {"@debittotal", TFieldType::ftFloat, ptInput},
    {"@lendtotal", TFieldType::ftFloat, ptInput},
    {"@SumTo", TFieldType::ftFloat, ptInput},
    {"@Quantity", TFieldType::ftFloat, ptInput},
    {"@comment", TFieldType::ftString, ptInput},
    {"@Orientation", TFieldType::ftString, ptInput},
    {"@vchtype", TFieldType::ftInteger, ptInput},
    {"@Abolish", TFieldType::ftString, ptInput},
    {"@readonly", TFieldType::ftString, ptInput},
    {"@memo", TFieldType::ftString, ptInput},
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
    {"@CustomItem11", TFieldType::ftFloat, ptInput},
    {"@CustomItem12", TFieldType::ftFloat, ptInput},
    {"@CustomItem13", TFieldType::ftInteger, ptInput},
    {"@CustomItem14", TFieldType::ftInteger, ptInput},
    {"@CustomItem15", TFieldType::ftString, ptInput},
    {"@CustomItem16", TFieldType::ftString, ptInput},
    {"@DebitForeignTotal", TFieldType::ftFloat, ptInput},
    {"@LendForeignTotal", TFieldType::ftFloat, ptInput},
    {"@ForeignRate", TFieldType::ftFloat, ptInput},
};
inline constexpr TStoredProcedure AddVoucherLine{"AAAABFN", kAddVoucherLineParams,
    CallRight::Engine("凭证录入 200")};

inline constexpr TCallParam kRedReverseParams[] = {
    {"@today", TFieldType::ftString, ptInput},
    {"@nVchcode", TFieldType::ftInteger, ptInput},
};
// Reversal has a right of its own, 292, so the right to enter vouchers (200) does not by itself
// cover it.
inline constexpr TStoredProcedure RedReverse{"AAAABIL", kRedReverseParams,
    CallRight::Engine("凭证红冲 292")};

inline constexpr TCallParam kCopyToDraftsParams[] = {
    {"@BillID", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure CopyToDrafts{"AAAABDW", kCopyToDraftsParams,
    CallRight::Engine("凭证录入 200")};

// Holds only the procedure's own input; the shared refusal parameters are joined on below.
inline constexpr TCallParam kDeleteDraftOrReversalInputs[] = {
    {"@prm_vchcode", TFieldType::ftInteger, ptInput},
};
// Own inputs come first and kRefusalParams after them, so @prm_vchcode stays at position 0. Being
// a constant at namespace scope, the joined list lasts as long as the program, like the lists
// written out by hand.
inline constexpr auto kDeleteDraftOrReversalParams =
    JoinParams(kDeleteDraftOrReversalInputs, kRefusalParams);
inline constexpr TStoredProcedure DeleteDraftOrReversal{"AAAABEA", kDeleteDraftOrReversalParams,
    CallRight::Engine("凭证录入 200")};

// A review action over a range: "W" post, "U" unpost, "C" unaudit.
inline constexpr TCallParam kBatchChangeStatesParams[] = {
    {"@cPubLib", TFieldType::ftString, ptInput},
    {"@OperateID", TFieldType::ftString, ptInput},
    {"@CheckEtype", TFieldType::ftString, ptInput},
    {"@StartDate", TFieldType::ftString, ptInput},
    {"@EndDate", TFieldType::ftString, ptInput},
    {"@lSNumber", TFieldType::ftInteger, ptInput},
    {"@lENumber", TFieldType::ftInteger, ptInput},
    {"@lVchCount", TFieldType::ftInteger, ptInputOutput},
    {"@lVchRow", TFieldType::ftInteger, ptInputOutput},
    {"@lNumber", TFieldType::ftInteger, ptInputOutput},
    {"@sNumber", TFieldType::ftString, ptInputOutput},
};
// The last four parameters are ptInputOutput, so the caller has to supply variables for
// @lVchCount, @lVchRow, @lNumber and @sNumber and set them before the call.
inline constexpr TStoredProcedure BatchChangeStates{"AAAABIS", kBatchChangeStatesParams,
    CallRight::Engine("the transition's right: 202, 203, 218, 219 and the cashier's signature")};

inline constexpr TCallParam kListDraftsParams[] = {
    {"@begindate", TFieldType::ftString, ptInput},
    {"@enddate", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ListDrafts{"AAAABGM", kListDraftsParams,
    CallRight::Reads};

// Counterpart of kMethods for the stored procedures; a new TStoredProcedure row belongs here, not
// there, as the element types differ.
inline constexpr TStoredProcedure kProcedures[] = {
    AddVoucherLine,
    RedReverse,
    CopyToDrafts,
    DeleteDraftOrReversal,
    BatchChangeStates,
    ListDrafts,
    SearchVouchers,
    CheckImportLine,
    AddImportedVoucherHeader,
    ExchangeMapping,
};

}  // namespace VoucherCalls
