/*
 * Ties the calls of account-set setup to their numbers or procedure codes, their arguments and the
 * right each one asks for, all as compile-time constants. Method rows are gathered in kMethods and
 * procedure rows in kProcedures, so a new row also has to be entered in its table. A right is
 * either fixed in the row, free for reading, left to the handler, or worked out from the arguments
 * of the call. Longer parameter lists are joined from shared fragments in a fixed order, so a
 * change to one fragment reaches every procedure built from it.
 */
#pragma once
// The calls of account-set setup: basic-information lists, finds, cards and records, the chart of
// accounts, periods, and the setup windows' procedures (accounts, cards, switches, custom items,
// currencies and rates).
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace SetupCalls {

// In a method row the third value is the number of arguments and the fourth the zero-based place
// of the var status. Here 5 and 4 mean five arguments with the status last; the two must change
// together when an argument is added before the status.
inline constexpr TMethodCall GetBasicInfoText{5013, "GetBasicInfoText", 5, 4,
    CallRight::Reads};
// The status is at index 3 of five arguments, so one argument still follows it. FindBasicInfo (6,
// 4) and FilterBasicInfo (9, 7) are laid out the same way; code that takes the last argument for
// the status would read the wrong one in these three.
inline constexpr TMethodCall ListBasicInfo{5014, "ListBasicInfo", 5, 3,
    CallRight::Reads};
inline constexpr TMethodCall FindBasicInfo{5015, "FindBasicInfo", 6, 4,
    CallRight::Reads};
inline constexpr TMethodCall ListBasicInfoChildren{5036, "ListBasicInfoChildren", 4, 3,
    CallRight::Reads};
inline constexpr TMethodCall GetRecordNames{5037, "GetRecordNames", 6, 5,
    CallRight::Reads};
inline constexpr TMethodCall ListBasicInfoBySQL{5046, "ListBasicInfoBySQL", 3, 2,
    CallRight::Reads};
inline constexpr TMethodCall FilterBasicInfo{5049, "FilterBasicInfo", 9, 7,
    CallRight::Reads};
inline constexpr TMethodCall GetBusinessUnit{5050, "GetBusinessUnit", 3, 2,
    CallRight::Reads};
inline constexpr TMethodCall ListAccountTree{5053, "ListAccountTree", 4, 3,
    CallRight::Reads};
// Status: "S" the number of rows (-1 none); "I" 0 or -2; "U" 0, -1 no such period, -2 bad dates,
// kPeriodsLocked; "D" 0 or kPeriodsLocked.
inline constexpr TMethodCall MaintainAccountPeriods{5054, "MaintainAccountPeriods", 5, 4,
    CallRight::ByArguments(+[](const QVariantList& a) { return CallRight::UnlessReading(a, 3, "S", 290); }, "listing is free; changing the periods is 290")};
// The status of a period change refused because the books are opened.
inline constexpr int kPeriodsLocked = -3;
inline constexpr TMethodCall CheckClassifyBasicInfo{5006, "CheckClassifyBasicInfo", 3, 2,
    CallRight::Reads};
// The mode is the second argument, index 1. With "R" there the call is free, and with another mode
// it asks for 321, so moving the mode argument means changing the index in the lambda as well.
inline constexpr TMethodCall MaintainBasicInfoRule{5007, "MaintainBasicInfoRule", 7, 6,
    CallRight::ByArguments(+[](const QVariantList& a) { return CallRight::UnlessReading(a, 1, "R", 321); }, "reading is free; writing the rules is 321")};
// DeleteBasicInfo (SelfID, table code, var status): the right of the record's kind; a business
// unit is a customer's or a supplier's.
inline TModuleSet BasicRecordRights(const QVariantList& args)
{
    // Index 1 is the table code in DeleteBasicInfo's argument order; the function depends on that
    // order and fits no call that keeps its table code elsewhere.
    const QString table = CallRight::ModeOf(args, 1);
    // A business unit is answered ahead of the loop because it carries two rights, while each pair
    // below holds just one. The set has four places, and -1 fills those not used.
    if (table == QLatin1String("AAAAABY"))
        return {313, 312, -1, -1};
    // These numbers repeat the rights of the rows that save the same records: 315 for employees,
    // 317 departments, 318 areas, 340 settlement methods, 341 projects and 319 accounts. Changing
    // a right in one place only would let saving and deleting a record ask for different rights.
    const std::pair<const char*, int> kinds[] = {{"AAAAADG", 315}, {"AAAAABS", 317}, {"AAAAAAJ", 318},
                                                 {"AAAAAIK", 340}, {"AAAAAIJ", 341}, {"AAAAAGE", 319}};
    // For the arguments (id, "AAAAABS", status) the second pair matches and the result is {317,
    // -1, -1, -1}. A new kind of record needs its own pair here, since a table code without one
    // falls through to the last return.
    for (const auto& [name, right] : kinds)
        if (table == QLatin1String(name))
            return {right, -1, -1, -1};
    return {0, -1, -1, -1};  // no kind of record: the administrator's alone
}
// The right is computed for each call by BasicRecordRights, because one method deletes several
// kinds of record and only the table code tells them apart.
inline constexpr TMethodCall DeleteBasicInfo{5009, "DeleteBasicInfo", 3, 2,
    CallRight::ByArguments(BasicRecordRights, "the right of the record's kind")};
inline constexpr TMethodCall SaveAreaRecord{5021, "SaveAreaRecord", 7, 6,
    CallRight::Modules(318)};
// Both rights are listed because customers and suppliers are saved through this one call; the same
// pair stands in BasicRecordRights for deleting them.
inline constexpr TMethodCall SaveBusinessUnit{5023, "SaveBusinessUnit", 22, 21,
    CallRight::Modules(313, 312)};
inline constexpr TMethodCall SaveEmployee{5026, "SaveEmployee", 13, 12,
    CallRight::Modules(315)};

inline constexpr TMethodCall kMethods[] = {
    GetBasicInfoText,
    ListBasicInfo,
    FindBasicInfo,
    ListBasicInfoChildren,
    GetRecordNames,
    ListBasicInfoBySQL,
    FilterBasicInfo,
    GetBusinessUnit,
    ListAccountTree,
    MaintainAccountPeriods,
    CheckClassifyBasicInfo,
    MaintainBasicInfoRule,
    DeleteBasicInfo,
    SaveAreaRecord,
    SaveBusinessUnit,
    SaveEmployee,
};

// The account procedures: where the account goes (or which it is), its texts, for a new one its
// opening total, then its flags and the refusal pair.
inline constexpr TCallParam kAccountTexts[] = {
    {"@prm_FullName", TFieldType::ftString, ptInput},
    {"@prm_Name", TFieldType::ftString, ptInput},
    {"@prm_UserCode", TFieldType::ftString, ptInput},
    {"@prm_Memo", TFieldType::ftString, ptInput},
};
// Not every entry is a number: the pinyin text, the direction, the quantity unit and
// @prm_CheckMtypeID are strings between the integer switches, whereas @prm_CheckWaiBiID is an
// integer despite its similar name. Values must be supplied in exactly this order and with these
// types.
inline constexpr TCallParam kAccountFlags[] = {
    {"@prm_namepy", TFieldType::ftString, ptInput},
    {"@prm_Direction", TFieldType::ftString, ptInput},
    {"@prm_CheckCash", TFieldType::ftInteger, ptInput},
    {"@prm_CheckDep", TFieldType::ftInteger, ptInput},
    {"@prm_CheckEtype", TFieldType::ftInteger, ptInput},
    {"@prm_CheckClient", TFieldType::ftInteger, ptInput},
    {"@prm_CheckBtype", TFieldType::ftInteger, ptInput},
    {"@prm_CheckQty", TFieldType::ftInteger, ptInput},
    {"@prm_QtyUnit", TFieldType::ftString, ptInput},
    {"@prm_CheckMtype", TFieldType::ftInteger, ptInput},
    {"@prm_CheckMtypeID", TFieldType::ftString, ptInput},
    {"@prm_CheckWaiBi", TFieldType::ftInteger, ptInput},
    {"@prm_CheckWaiBiID", TFieldType::ftInteger, ptInput},
    {"@prm_CheckJtype", TFieldType::ftInteger, ptInput},
    {"@prm_ForRetail", TFieldType::ftInteger, ptInput},
};
inline constexpr TCallParam kNewAccountPlace[] = {
    {"@prm_Parid", TFieldType::ftString, ptInput},
    {"@prm_dbname", TFieldType::ftString, ptInput},
};
// The opening total is a fragment of its own because it stands between the texts and the flags for
// a new account and is absent when an account is changed.
inline constexpr TCallParam kNewAccountTotal[] = {
    {"@prm_Total00", TFieldType::ftFloat, ptInput},
};
inline constexpr TCallParam kChangedAccount[] = {
    {"@prm_TypeId", TFieldType::ftString, ptInput},
};
// The joined order is the order of the procedure's parameters: 2 for the place, 4 texts, 1 total,
// 15 flags and the refusal pair, 24 in all. Swapping two fragments would shift every value between
// them to another parameter.
inline constexpr auto kAddAccountParams =
    JoinParams(kNewAccountPlace, kAccountTexts, kNewAccountTotal, kAccountFlags, kRefusalParams);
inline constexpr TStoredProcedure AddAccount{"AAAABEX", kAddAccountParams,
    CallRight::Modules(319)};
// One identifying parameter takes the place of the two for a new account and the total drops out,
// which leaves 1 + 4 + 15 + 2 = 22. A value list built for AddAccount therefore does not fit here.
inline constexpr auto kChangeAccountParams =
    JoinParams(kChangedAccount, kAccountTexts, kAccountFlags, kRefusalParams);
inline constexpr TStoredProcedure ChangeAccount{"AAAABHO", kChangeAccountParams,
    CallRight::Modules(319)};

// @Prm_Used is input and output: the caller passes a value in and finds the answer in the same
// parameter after the call.
inline constexpr TCallParam kAccountInUseParams[] = {
    {"@prm_TypeId", TFieldType::ftString, ptInput},
    {"@Prm_TableName", TFieldType::ftString, ptInput},
    {"@Prm_Used", TFieldType::ftInteger, ptInputOutput},
};
inline constexpr TStoredProcedure AccountInUse{"AAAABDN", kAccountInUseParams,
    CallRight::Reads};

inline constexpr TCallParam kConfigSwitchesParams[] = {
    {"@prm_ModuleNo", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure ConfigSwitches{"AAAABET", kConfigSwitchesParams,
    CallRight::Reads};

inline constexpr TCallParam kWriteSwitchParams[] = {
    {"@prm_ModuleNo", TFieldType::ftInteger, ptInput},
    {"@prm_ConID", TFieldType::ftInteger, ptInput},
    {"@prm_Stats", TFieldType::ftInteger, ptInput},
};
// The row names no module number, so the right is not settled here. The handler has to check it
// before the switch is written.
inline constexpr TStoredProcedure WriteSwitch{"AAAABFM", kWriteSwitchParams,
    CallRight::Engine("the configuration right, checked by the handler")};

inline constexpr TCallParam kReadSystemValuesParams[] = {
    {"@prm_TableName", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ReadSystemValues{"AAAABGX", kReadSystemValuesParams,
    CallRight::Reads};

// The card procedures of departments, settlement methods and projects: the parent of a new
// record or the record changed, its texts, and for projects the person in charge and the
// indicator.
inline constexpr TCallParam kNewCardPlace[] = {
    {"@ParentID", TFieldType::ftString, ptInput},
};
// This takes the same first position and type as the parent id of a new card. Mixing up the two is
// not caught by type: a change would then be given the parent's id instead of the record's own.
inline constexpr TCallParam kChangedCard[] = {
    {"@SelfID", TFieldType::ftString, ptInput},
};
inline constexpr TCallParam kCardTexts[] = {
    {"@LongName", TFieldType::ftString, ptInput},
    {"@CodeName", TFieldType::ftString, ptInput},
    {"@Memo", TFieldType::ftString, ptInput},
    {"@Bopomofo", TFieldType::ftString, ptInput},
};
inline constexpr TCallParam kProjectFields[] = {
    {"@FzRen", TFieldType::ftString, ptInput},
    {"@ZbLeiXing", TFieldType::ftString, ptInput},
};
inline constexpr auto kAddCardParams = JoinParams(kNewCardPlace, kCardTexts);
inline constexpr auto kChangeCardParams = JoinParams(kChangedCard, kCardTexts);
// The project fields come after the shared texts, so the first five parameters match those of a
// department or settlement card and a project has seven. Unlike the account lists, the card lists
// carry no refusal pair.
inline constexpr auto kAddProjectParams = JoinParams(kNewCardPlace, kCardTexts, kProjectFields);
inline constexpr auto kChangeProjectParams = JoinParams(kChangedCard, kCardTexts, kProjectFields);
inline constexpr TStoredProcedure AddDepartment{"AAAABFD", kAddCardParams,
    CallRight::Modules(317)};
inline constexpr TStoredProcedure ChangeDepartment{"AAAABHZ", kChangeCardParams,
    CallRight::Modules(317)};
inline constexpr TStoredProcedure AddSettlement{"AAAABFK", kAddCardParams,
    CallRight::Modules(340)};
inline constexpr TStoredProcedure ChangeSettlement{"AAAABIM", kChangeCardParams,
    CallRight::Modules(340)};
inline constexpr TStoredProcedure AddProject{"AAAABFH", kAddProjectParams,
    CallRight::Modules(341)};
inline constexpr TStoredProcedure ChangeProject{"AAAABIG", kChangeProjectParams,
    CallRight::Modules(341)};

inline constexpr TCallParam kCheckChangedUnitInputs[] = {
    {"@prm_BasicType", TFieldType::ftString, ptInput},
    {"@prm_OperatID", TFieldType::ftString, ptInput},
    {"@prm_TypeID", TFieldType::ftString, ptInput},
};
inline constexpr auto kCheckChangedUnitParams = JoinParams(kCheckChangedUnitInputs, kRefusalParams);
inline constexpr TStoredProcedure CheckChangedUnit{"AAAABHW", kCheckChangedUnitParams,
    CallRight::Reads};

inline constexpr TStoredProcedure ListCustomItems{"AAAABGL", {},
    CallRight::Reads};

inline constexpr TCallParam kSaveCustomItemParams[] = {
    {"@ItemNo", TFieldType::ftInteger, ptInput},
    {"@ItemName", TFieldType::ftString, ptInput},
    {"@NotNeed", TFieldType::ftBoolean, ptInput},
};
inline constexpr TStoredProcedure SaveCustomItem{"AAAABIB", kSaveCustomItemParams,
    CallRight::Modules(343)};

inline constexpr TCallParam kSaveAccountCustomItemsParams[] = {
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@CustomItemSelect", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure SaveAccountCustomItems{"AAAABHN", kSaveAccountCustomItemsParams,
    CallRight::Modules(343)};

// The mode comes first because the rule of MaintainCurrencies reads index 0; a parameter put
// before it would make the rule test the wrong value.
inline constexpr TCallParam kMaintainCurrenciesInputs[] = {
    {"@prm_Mode", TFieldType::ftString, ptInput},
    {"@prm_ForeignId", TFieldType::ftInteger, ptInput},
    {"@prm_Name", TFieldType::ftString, ptInput},
    {"@prm_Flat", TFieldType::ftString, ptInput},
};
inline constexpr auto kMaintainCurrenciesParams =
    JoinParams(kMaintainCurrenciesInputs, kRefusalParams);
inline constexpr TStoredProcedure MaintainCurrencies{"AAAABIC", kMaintainCurrenciesParams,
    CallRight::ByArguments(+[](const QVariantList& a) { return CallRight::UnlessReading(a, 0, "R", 342); }, "listing is free; changing the currencies is 342")};

// The year and the rate travel as text, while the period and both ids are integers. The caller has
// to format the rate itself before the call.
inline constexpr TCallParam kMaintainRatesInputs[] = {
    {"@prm_Mode", TFieldType::ftString, ptInput},
    {"@prm_TypeID", TFieldType::ftInteger, ptInput},
    {"@prm_ForeignId", TFieldType::ftInteger, ptInput},
    {"@prm_year", TFieldType::ftString, ptInput},
    {"@prm_Period", TFieldType::ftInteger, ptInput},
    {"@prm_Rate", TFieldType::ftString, ptInput},
};
inline constexpr auto kMaintainRatesParams = JoinParams(kMaintainRatesInputs, kRefusalParams);
// With "R" as the first value the rates are only listed and no right is asked; another mode asks
// for 342, the same right as changing the currencies.
inline constexpr TStoredProcedure MaintainRates{"AAAABID", kMaintainRatesParams,
    CallRight::ByArguments(+[](const QVariantList& a) { return CallRight::UnlessReading(a, 0, "R", 342); }, "listing is free; changing the rates is 342")};

// The table holds copies of the rows above, and nothing checks that it is complete. A procedure
// declared but not entered here is missing for code that goes through the table.
inline constexpr TStoredProcedure kProcedures[] = {
    AddAccount,
    ChangeAccount,
    AccountInUse,
    ConfigSwitches,
    WriteSwitch,
    ReadSystemValues,
    AddDepartment,
    ChangeDepartment,
    AddSettlement,
    ChangeSettlement,
    AddProject,
    ChangeProject,
    CheckChangedUnit,
    ListCustomItems,
    SaveCustomItem,
    SaveAccountCustomItems,
    MaintainCurrencies,
    MaintainRates,
};

}  // namespace SetupCalls
