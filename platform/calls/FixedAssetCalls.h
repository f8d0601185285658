#pragma once
// The calls of the fixed assets: the basic items (categories, modes of addition and decrease, use
// states), the asset cards with their attached equipment, the addition vouchers, the operations
// list, the month's depreciation with its voucher and reversal, the decreases and the workloads.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace FixedAssetCalls {

// (IndexID, var status): -1 failed, -10 used by an asset.
inline constexpr TMethodCall DeleteAssetItem{5081, "DeleteAssetItem", 2, 1,
    CallRight::Engine("the item kind's right: 166, 167 or 168")};
// (op "S" list / "D" delete all / "I" insert, BillID, name, size and model, unit, quantity,
// amount, date of use (a whole-day number for "I"), remark, var status).
inline constexpr TMethodCall MaintainAssetEquipment{5087, "MaintainAssetEquipment", 10, 9,
    CallRight::ByArguments(+[](const QVariantList& a) { return CallRight::UnlessReading(a, 0, "S", 160); }, "listing is free; changing a card's equipment is 160")};
// (kind 'C' / 'A' / 'U', var status): the kind's items on BasicProvider.
inline constexpr TMethodCall ListAssetItems{5088, "ListAssetItems", 2, 1,
    CallRight::Reads};
// ("dly", voucher code, var status): the voucher of a card given up withdrawn (-1 refused).
inline constexpr TMethodCall CancelNewAssetItems{5093, "CancelNewAssetItems", 3, 2,
    CallRight::Engine("固定资产增加 160")};
// (voucher code, var status): the voucher being written for a card given up withdrawn.
inline constexpr TMethodCall CancelNewAssetCard{5094, "CancelNewAssetCard", 2, 1,
    CallRight::Engine("固定资产增加 160")};

// (period, var status): the period's depreciation taken back; 0 done, -1 none, -2 a voucher
// posted, -101 audited, -3 a decrease of the period, -4 a change or devaluation of the period.
inline constexpr TMethodCall ReverseDepreciation{5080, "ReverseDepreciation", 2, 1,
    CallRight::Engine("反计提折旧 164")};
// (mode "A" / "D" / "Z", id, var error text, var status): a card or a decrease deleted with its
// voucher; -102 a card with depreciation lines, -1 refused.
inline constexpr TMethodCall DeleteAssetCard{5082, "DeleteAssetCard", 4, 3,
    CallRight::Engine("by the mode: 固定资产增加 160 (also the opening entry) or 固定资产减少 161")};
// (op "Z" / "D" / "V", date, batch ("Z") or period ("D", "V"), operator, text (the devaluation
// account for "V"), amount (the reserve's signed change for "V"), name, amount, amount, asset id
// ("D"), department, var error text, var status): the voucher of a run, a decrease or a
// devaluation; the status is its code, or the refusal.
inline constexpr TMethodCall MakeAssetVoucher{5085, "MakeAssetVoucher", 13, 12,
    CallRight::Engine("by the mode letter: the run 163, a decrease 161, a card 160, a devaluation 487")};
// (asset id, workload, period text, var status): -1 refused.
inline constexpr TMethodCall SaveAssetWorkload{5086, "SaveAssetWorkload", 4, 3,
    CallRight::Engine("工作量录入 162")};
// (mode "A" / "D" / "Z", period (-1: the dates), date from, date to (whole-day numbers),
// var status): the list on QueryProvider; the status is its row count.
inline constexpr TMethodCall ListAssetsForOperation{5089, "ListAssetsForOperation", 5, 4,
    CallRight::Reads};
// (period text, var status): the workload-method cards on QueryProvider; the status is their count.
inline constexpr TMethodCall ListAssetWorkload{5090, "ListAssetWorkload", 2, 1,
    CallRight::Reads};

inline constexpr TMethodCall kMethods[] = {
    DeleteAssetItem, MaintainAssetEquipment, ListAssetItems, CancelNewAssetItems, CancelNewAssetCard,
    ReverseDepreciation, DeleteAssetCard, MakeAssetVoucher, SaveAssetWorkload, ListAssetsForOperation,
    ListAssetWorkload,
};

// Adds a basic item: the new IndexID, -1 failed, -2 the name exists.
inline constexpr TCallParam kAddItemParams[] = {
    {"@szDbName", TFieldType::ftString, ptInput},
    {"@szFullname", TFieldType::ftString, ptInput},
    {"@szcomment", TFieldType::ftString, ptInput},
    {"@lntype", TFieldType::ftInteger, ptInput},
    {"@sATypeID", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure AddAssetItem{"AAAABKC", kAddItemParams,
    CallRight::Engine("the item kind's right: 166, 167 or 168")};

// Changes a basic item: 0 done, -1 failed, -2 the name exists.
inline constexpr TCallParam kChangeItemParams[] = {
    {"@lorderno", TFieldType::ftInteger, ptInput},
    {"@szFullname", TFieldType::ftString, ptInput},
    {"@szcomment", TFieldType::ftString, ptInput},
    {"@lntype", TFieldType::ftInteger, ptInput},
    {"@sAtypeID", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ChangeAssetItem{"AAAABKS", kChangeItemParams,
    CallRight::Engine("the item kind's right: 166, 167 or 168")};

// Writes an asset card ("A") or a decrease ("D": @FixTypeID the asset, @Addminus the decrease
// mode, @Stockplace the cause): its BillID, -1 failed, -2 the code exists or the asset is
// already decreased.
inline constexpr TCallParam kSaveCardParams[] = {
    {"@szType", TFieldType::ftString, ptInput},
    {"@BillID", TFieldType::ftInteger, ptInput},
    {"@CodeName", TFieldType::ftString, ptInput},
    {"@Date", TFieldType::ftDateTime, ptInput},
    {"@LongName", TFieldType::ftString, ptInput},
    {"@FixTypeID", TFieldType::ftInteger, ptInput},
    {"@Stand", TFieldType::ftString, ptInput},
    {"@DepartmentID", TFieldType::ftInteger, ptInput},
    {"@Addminus", TFieldType::ftInteger, ptInput},
    {"@StateID", TFieldType::ftInteger, ptInput},
    {"@OriTotal", TFieldType::ftFloat, ptInput},
    {"@Hisdep", TFieldType::ftFloat, ptInput},
    {"@Netvalue", TFieldType::ftFloat, ptInput},
    {"@Pvalrate", TFieldType::ftFloat, ptInput},
    {"@Pvalue", TFieldType::ftFloat, ptInput},
    {"@Deptype", TFieldType::ftString, ptInput},
    {"@Pmonth", TFieldType::ftInteger, ptInput},
    {"@Amonth", TFieldType::ftInteger, ptInput},
    {"@Gunite", TFieldType::ftString, ptInput},
    {"@Monthrate", TFieldType::ftFloat, ptInput},
    {"@Monthdep", TFieldType::ftFloat, ptInput},
    {"@Depatypeid", TFieldType::ftString, ptInput},
    {"@Stockplace", TFieldType::ftString, ptInput},
    {"@period", TFieldType::ftInteger, ptInput},
    {"@Deleted", TFieldType::ftInteger, ptInput},
    {"@WorkUnite", TFieldType::ftString, ptInput},
    {"@acountcode", TFieldType::ftInteger, ptInput},
    {"@LessFix", TFieldType::ftFloat, ptInput},
    {"@isStart", TFieldType::ftInteger, ptInput, "1"},
    {"@DoFixDep", TFieldType::ftInteger, ptInput, "1"},
    {"@ClientID", TFieldType::ftString, ptInput},
    {"@PersonID", TFieldType::ftString, ptInput},
    {"@ProjectID", TFieldType::ftString, ptInput},
    {"@ItemsID", TFieldType::ftString, ptInput},
    {"@debitqty", TFieldType::ftFloat, ptInput},
    {"@Lendqty", TFieldType::ftFloat, ptInput},
    {"@SumTo", TFieldType::ftFloat, ptInput},
};
inline constexpr TStoredProcedure SaveAssetCard{"AAAABKD", kSaveCardParams,
    CallRight::Engine("固定资产增加 160")};

// The figures of an addition voucher; AAAABKT names the mode @Addminus and starts with the code.
inline constexpr TCallParam kVoucherHead[] = {
    {"@cType", TFieldType::ftString, ptInput},
    {"@Date", TFieldType::ftString, ptInput},
    {"@Period", TFieldType::ftInteger, ptInput},
    {"@AuditingMan", TFieldType::ftString, ptInput},
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@SumTo", TFieldType::ftFloat, ptInput},
    {"@szTmp", TFieldType::ftString, ptInput},
    {"@lTmp", TFieldType::ftFloat, ptInput},
    {"@lClearnin", TFieldType::ftFloat, ptInput},
    {"@lClearnout", TFieldType::ftFloat, ptInput},
    {"@Projectid", TFieldType::ftString, ptInput},
};
inline constexpr TCallParam kMakeVoucherTail[] = {
    {"@Addmins", TFieldType::ftInteger, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
inline constexpr TCallParam kRemakeVoucherCode[] = {
    {"@BillID", TFieldType::ftInteger, ptInput},
};
inline constexpr TCallParam kRemakeVoucherTail[] = {
    {"@Addminus", TFieldType::ftInteger, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
};
// The new voucher's code; -1 refused (@ErrorMessage says why), -200 the mode has no account.
inline constexpr auto kMakeVoucherParams = JoinParams(kVoucherHead, kMakeVoucherTail);
inline constexpr TStoredProcedure MakeAdditionVoucher{"AAAABKF", kMakeVoucherParams,
    CallRight::Engine("固定资产增加 160; a change (@szTmp ending \"->变更\") 固定资产变更 485")};
inline constexpr auto kRemakeVoucherParams = JoinParams(kRemakeVoucherCode, kVoucherHead, kRemakeVoucherTail);
inline constexpr TStoredProcedure RemakeAdditionVoucher{"AAAABKT", kRemakeVoucherParams,
    CallRight::Engine("固定资产增加 160")};

// The finished voucher of a module's code: its BillID, 0 when none.
inline constexpr TCallParam kVoucherOfCodeParams[] = {
    {"@oldVchcode", TFieldType::ftInteger, ptInput},
    {"@nMode", TFieldType::ftInteger, ptInput, "2"},
};
inline constexpr TStoredProcedure VoucherOfAssetCode{"AAAABFS", kVoucherOfCodeParams,
    CallRight::Reads};

// One line of a depreciation run: 0 written, -1 refused.
inline constexpr TCallParam kDepreciationLineParams[] = {
    {"@szCurOperateID", TFieldType::ftString, ptInput},
    {"@lPeriod", TFieldType::ftInteger, ptInput},
    {"@IsBaseInfo", TFieldType::ftInteger, ptInput},
    {"@lFixID", TFieldType::ftInteger, ptInput},
    {"@fMDep", TFieldType::ftFloat, ptInput},
    {"@lAcountid", TFieldType::ftInteger, ptInput},
    {"@nOrder", TFieldType::ftInteger, ptInput},
    {"@lDepAmonth", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure WriteDepreciationLine{"AAAABKV", kDepreciationLineParams,
    CallRight::Engine("计提折旧 163")};

// The row of an asset card (@IsBaseInfo 0).
inline constexpr TCallParam kCardRowParams[] = {
    {"@szCurOperateID", TFieldType::ftString, ptInput},
    {"@IsBaseInfo", TFieldType::ftInteger, ptInput},
    {"@szFixID", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure AssetCardRow{"AAAABKB", kCardRowParams, CallRight::Reads};

// "S": the attached equipment of a card, -1 when it has none.
inline constexpr TCallParam kEquipmentParams[] = {
    {"@cType", TFieldType::ftString, ptInput},
    {"@BillID", TFieldType::ftInteger, ptInput},
    {"@LongName", TFieldType::ftString, ptInput},
    {"@Stand", TFieldType::ftString, ptInput},
    {"@units", TFieldType::ftString, ptInput},
    {"@Quantity", TFieldType::ftFloat, ptInput},
    {"@SumTo", TFieldType::ftFloat, ptInput},
    {"@Userdate", TFieldType::ftString, ptInput},
    {"@Comment", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure AssetEquipmentRows{"AAAABKJ", kEquipmentParams, CallRight::Reads};

// A change ("C") or devaluation ("D") record with the card's new state: the record's BillID, -1
// refused, -2 the card has one of the kind in the period.
inline constexpr TCallParam kChangeRecordParams[] = {
    {"@szCurOperateID", TFieldType::ftString, ptInput},
    {"@BillID", TFieldType::ftInteger, ptInput},
    {"@FixCode", TFieldType::ftInteger, ptInput},
    {"@DepartmentID", TFieldType::ftInteger, ptInput},
    {"@StateID", TFieldType::ftInteger, ptInput},
    {"@OriTotal", TFieldType::ftFloat, ptInput},
    {"@Pvalrate", TFieldType::ftFloat, ptInput},
    {"@Pvalue", TFieldType::ftFloat, ptInput},
    {"@Deptype", TFieldType::ftString, ptInput},
    {"@Pmonth", TFieldType::ftInteger, ptInput},
    {"@Depatypeid", TFieldType::ftString, ptInput},
    {"@DoFixDep", TFieldType::ftBoolean, ptInput},
    {"@LessFix", TFieldType::ftFloat, ptInput},
    {"@acountcode", TFieldType::ftInteger, ptInput},
    {"@Comment", TFieldType::ftString, ptInput},
    {"@period", TFieldType::ftInteger, ptInput},
    {"@Year", TFieldType::ftInteger, ptInput},
    {"@Monthrate", TFieldType::ftFloat, ptInput},
    {"@Monthdep", TFieldType::ftFloat, ptInput},
    {"@Netvalue", TFieldType::ftFloat, ptInput},
    {"@ChangeType", TFieldType::ftString, ptInput},
    {"@StockPlace", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure SaveAssetChange{"AAAABKE", kChangeRecordParams,
    CallRight::Engine("by the kind: 固定资产变更 485, 固定资产减值准备 487")};

// The records of an asset of the kind ("C" / "D").
inline constexpr TCallParam kChangeListParams[] = {
    {"@szCurOperateID", TFieldType::ftString, ptInput},
    {"@szFixID", TFieldType::ftInteger, ptInput},
    {"@szChangeType", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ListAssetChanges{"AAAABKO", kChangeListParams, CallRight::Reads};

// The asset's record of the current period deleted with its voucher, the card put back: 0 done,
// -1 refused (@ErrorMessage), -2 its voucher is gone, -3 the voucher is audited, -4 the card
// cannot be read, -101 no record in the period. @ChangeType "C" or "D" names the kind; left
// empty, the last record of the period goes.
inline constexpr TCallParam kDeleteChangeParams[] = {
    {"@fixcode", TFieldType::ftInteger, ptInput},
    {"@period", TFieldType::ftInteger, ptInput},
    {"@ErrorMessage", TFieldType::ftString, ptInputOutput},
    {"@ChangeType", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure DeleteAssetChange{"AAAABJZ", kDeleteChangeParams,
    CallRight::Engine("by the record's kind: 固定资产变更 485, 固定资产减值准备 487")};

inline constexpr TStoredProcedure kProcedures[] = {
    AddAssetItem, ChangeAssetItem, SaveAssetCard, MakeAdditionVoucher, RemakeAdditionVoucher,
    VoucherOfAssetCode, WriteDepreciationLine, AssetCardRow, AssetEquipmentRows, SaveAssetChange,
    ListAssetChanges, DeleteAssetChange,
};

}  // namespace FixedAssetCalls
