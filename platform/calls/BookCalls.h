#pragma once
// The calls of the account books: account lists, entry rows of the detail ledger and journal
// lines (AAAABGJ), an account's opening and year-to-date figures (AAAABEM, and AAAABEO for the
// journals), the journals' year totals (5063), the general ledger (AAAABGQ), the trial balance
// (AAAABGN), the auxiliary books (AAAABGC) and the operators' saved book conditions (AAAABII);
// the subject summary and balance tables (5030), an account's months (5041) and the operators a
// book may be limited to (5042).
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

#include <QString>

namespace BookCalls {

// The book summary options sent with the entry rows of a book (in @EAtypeId of AAAABGJ "D"): one
// character per option, "1" = the summary shows it. Characters 1 to 8 are the line's auxiliary
// items in TSummaryItem order, 9 and 10 unused, 11 to 26 custom items 1 to 16. A text too short
// for an option leaves it out.
enum class TSummaryItem { Department = 1, Employee, Customer, Supplier, Project, Settlement, TicketNo, Date };
inline constexpr int kSummaryCustomItems = 16;
inline constexpr int kSummaryFirstCustomItem = 11;
inline const QString kAllSummaryOptions = QString(30, u'1');

inline bool IsSummaryOptionOn(const QString& options, int position)
{
    return position >= 1 && position <= options.size() && options[position - 1] == u'1';
}
inline bool IsSummaryOptionOn(const QString& options, TSummaryItem item)
{
    return IsSummaryOptionOn(options, int(item));
}
inline bool IsSummaryCustomItemOn(const QString& options, int customItem)
{
    return IsSummaryOptionOn(options, kSummaryFirstCustomItem + customItem - 1);
}

// 16 arguments, the last the status; the rows and, on AS_GetParams, parameter 0 and the voucher
// counts are left with "QueryProvider".
inline constexpr TMethodCall PrepareSubjectSummary{5030, "PrepareSubjectSummary", 16, 15,
    CallRight::Reads};
inline constexpr TMethodCall GetAccountGraphData{5041, "GetAccountGraphData", 2, 1,
    CallRight::Reads};
inline constexpr TMethodCall GetOperatorList{5042, "GetOperatorList", 1, 0,
    CallRight::Reads};

// Kind (0 cash), account id, var debit and var credit: the account's posted movements of the year.
inline constexpr TMethodCall DailyOpeningBalance{5063, "GetDailyOpeningBalance", 4, -1,
    CallRight::Reads};

// Subject reconciliation. 5040: account id, start date, end date; no status, the lines are left
// with "SubProvider". 5024: the negated line serial, the group number (0 none), the line's source
// ("a" a voucher line) and var status (negative: not stored).
inline constexpr TMethodCall GetAccountReconcileRows{5040, "GetAccountReconcileRows", 3, -1,
    CallRight::Reads};
inline constexpr TMethodCall SetReconcileGroup{5024, "SetReconcileGroup", 4, 3,
    CallRight::Modules(207, 210, 211)};

inline constexpr TMethodCall kMethods[] = {PrepareSubjectSummary, GetAccountGraphData, GetOperatorList,
                                           DailyOpeningBalance,
                                           GetAccountReconcileRows, SetReconcileGroup};

inline constexpr TCallParam kLedgerQueryParams[] = {
    {"@cMode", TFieldType::ftString, ptInput},
    {"@OperateID", TFieldType::ftString, ptInput},
    {"@SAtypeId", TFieldType::ftString, ptInput},
    {"@EAtypeId", TFieldType::ftString, ptInput},
    {"@DepartmentId", TFieldType::ftString, ptInput},
    {"@lTimeMode", TFieldType::ftInteger, ptInput},
    {"@StartPeriod", TFieldType::ftInteger, ptInput},
    {"@EndPeriod", TFieldType::ftInteger, ptInput},
    {"@StartDate", TFieldType::ftString, ptInput},
    {"@EndDate", TFieldType::ftString, ptInput},
    {"@lAbolish", TFieldType::ftInteger, ptInput},
    {"@lAccounte", TFieldType::ftInteger, ptInput},
    {"@lOther", TFieldType::ftInteger, ptInput},
    {"@lVisable", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure LedgerQuery{"AAAABGJ", kLedgerQueryParams,
    CallRight::Reads};

inline constexpr TCallParam kOpeningFiguresParams[] = {
    {"@prm_select", TFieldType::ftString, ptInput},
    {"@prm_atypeid", TFieldType::ftString, ptInput},
    {"@prm_btypeid", TFieldType::ftString, ptInput},
    {"@prm_etypeid", TFieldType::ftString, ptInput},
    {"@prm_dtypeid", TFieldType::ftString, ptInput},
    {"@prm_mtypeid", TFieldType::ftString, ptInput},
    {"@prm_enddate", TFieldType::ftString, ptInput},
    {"@prm_qicqty", TFieldType::ftFloat, ptInputOutput},
    {"@prm_qicyue", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljdebitqty", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljdebit", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljlendqty", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljlend", TFieldType::ftFloat, ptInputOutput},
    {"@prm_wqicyue", TFieldType::ftFloat, ptInputOutput},
    {"@prm_wljdebit", TFieldType::ftFloat, ptInputOutput},
    {"@prm_wljlend", TFieldType::ftFloat, ptInputOutput},
};
inline constexpr TStoredProcedure OpeningFigures{"AAAABEM", kOpeningFiguresParams,
    CallRight::Reads};

inline constexpr TCallParam kJournalOpeningParams[] = {
    {"@prm_select", TFieldType::ftString, ptInput},
    {"@prm_atypeid", TFieldType::ftString, ptInput},
    {"@prm_btypeid", TFieldType::ftString, ptInput},
    {"@prm_etypeid", TFieldType::ftString, ptInput},
    {"@prm_dtypeid", TFieldType::ftString, ptInput},
    {"@prm_enddate", TFieldType::ftString, ptInput},
    {"@prm_qicqty", TFieldType::ftFloat, ptInputOutput},
    {"@prm_qicyue", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljdebitqty", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljdebit", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljlendqty", TFieldType::ftFloat, ptInputOutput},
    {"@prm_ljlend", TFieldType::ftFloat, ptInputOutput},
};
inline constexpr TStoredProcedure JournalOpening{"AAAABEO", kJournalOpeningParams,
    CallRight::Reads};

inline constexpr TCallParam kLedgerRangeParams[] = {
    {"@cMode", TFieldType::ftString, ptInput},
    {"@OperateID", TFieldType::ftString, ptInput},
    {"@szAtypeid", TFieldType::ftString, ptInput},
    {"@lSAtype", TFieldType::ftString, ptInput},
    {"@lEAtype", TFieldType::ftString, ptInput},
    {"@lSClass", TFieldType::ftInteger, ptInput},
    {"@lEClass", TFieldType::ftInteger, ptInput},
    {"@lLast", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure LedgerRange{"AAAABGQ", kLedgerRangeParams,
    CallRight::Reads};

// Class is the deepest id level shown (1 the class roots, 2 the first-level accounts); Account 1
// counts unposted vouchers; Visible 1 lists the accounts with nothing to show as well.
inline constexpr TCallParam kTrialBalanceInputs[] = {
    {"@prm_OperateID", TFieldType::ftString, ptInput},
    {"@prm_SPeriod", TFieldType::ftInteger, ptInput},
    {"@prm_EPeriod", TFieldType::ftInteger, ptInput},
    {"@prm_Class", TFieldType::ftInteger, ptInput},
    {"@prm_Account", TFieldType::ftInteger, ptInput},
    {"@prm_Visible", TFieldType::ftInteger, ptInput},
};
inline constexpr auto kTrialBalanceParams = JoinParams(kTrialBalanceInputs, kRefusalParams);
inline constexpr TStoredProcedure TrialBalance{"AAAABGN", kTrialBalanceParams,
    CallRight::Reads};

// Mode "R" lists the sets of the operator and module, "I" adds one, "U" replaces its slots, "L"
// marks it used last, "D" deletes it; Summary "1" for the summary option sets.
inline constexpr TCallParam kSavedBookInputs[] = {
    {"@prm_Mode", TFieldType::ftString, ptInput},
    {"@prm_Summary", TFieldType::ftString, ptInput},
    {"@prm_Etypeid", TFieldType::ftString, ptInput},
    {"@prm_ModuleName", TFieldType::ftString, ptInput},
    {"@prm_BookName", TFieldType::ftString, ptInput},
    {"@prm_Condition01", TFieldType::ftString, ptInput},
    {"@prm_Condition02", TFieldType::ftString, ptInput},
    {"@prm_Condition03", TFieldType::ftString, ptInput},
    {"@prm_Condition04", TFieldType::ftString, ptInput},
    {"@prm_Condition05", TFieldType::ftString, ptInput},
    {"@prm_Condition06", TFieldType::ftString, ptInput},
    {"@prm_Condition07", TFieldType::ftString, ptInput},
    {"@prm_Condition08", TFieldType::ftString, ptInput},
    {"@prm_Condition09", TFieldType::ftString, ptInput},
    {"@prm_Condition10", TFieldType::ftString, ptInput},
    {"@prm_Condition11", TFieldType::ftString, ptInput},
    {"@prm_Condition12", TFieldType::ftString, ptInput},
    {"@prm_Condition13", TFieldType::ftString, ptInput},
    {"@prm_Condition14", TFieldType::ftString, ptInput},
    {"@prm_Condition15", TFieldType::ftString, ptInput},
    {"@prm_Condition16", TFieldType::ftString, ptInput},
    {"@prm_Condition17", TFieldType::ftString, ptInput},
    {"@prm_Condition18", TFieldType::ftString, ptInput},
    {"@prm_Condition19", TFieldType::ftString, ptInput},
    {"@prm_Condition20", TFieldType::ftString, ptInput},
};
inline constexpr auto kSavedBookParams = JoinParams(kSavedBookInputs, kRefusalParams);
inline constexpr TStoredProcedure SavedBooks{"AAAABII", kSavedBookParams,
    CallRight::EveryOperator("his own saved book conditions")};

// The auxiliary books: AccountType "A" the accounts of the item kind Xtype, "XK", "KX" and "SL" the
// rows of those books, "XKM", "KXM" and "SLM" their entry rows; Account 1 counts unposted
// vouchers; AtypeSQL a quoted comma list of the items a book is limited to.
inline constexpr TCallParam kAuxiliaryBookParams[] = {
    {"@prm_AccountType", TFieldType::ftString, ptInput},
    {"@prm_Xtype", TFieldType::ftString, ptInput},
    {"@prm_OperateID", TFieldType::ftString, ptInput},
    {"@prm_SummFlat", TFieldType::ftString, ptInput},
    {"@prm_Atypeid", TFieldType::ftString, ptInput},
    {"@prm_Dtypeid", TFieldType::ftString, ptInput},
    {"@prm_Etypeid", TFieldType::ftString, ptInput},
    {"@prm_Btypeid", TFieldType::ftString, ptInput},
    {"@prm_Mtypeid", TFieldType::ftString, ptInput},
    {"@prm_MtypeidDL", TFieldType::ftString, ptInput},
    {"@prm_SPeriod", TFieldType::ftInteger, ptInput},
    {"@prm_EPeriod", TFieldType::ftInteger, ptInput},
    {"@prm_Account", TFieldType::ftInteger, ptInput},
    {"@Prm_AtypeSQL", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure AuxiliaryBook{"AAAABGC", kAuxiliaryBookParams,
    CallRight::Reads};

inline constexpr TStoredProcedure kProcedures[] = {LedgerQuery,  OpeningFigures, JournalOpening, LedgerRange,
                                                   TrialBalance, SavedBooks,     AuxiliaryBook};

}  // namespace BookCalls
