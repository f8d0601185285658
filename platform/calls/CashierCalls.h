#pragma once
// The calls of the cashier books: the journal lines of the cash journal, the bank journal and the
// bank statement (listing, one line, saving, deleting, the next day serial and the balance at a
// date), the vouchers a line can be linked to, the openings with their outstanding items, the
// bank reconciliation and the day-by-day check against the ledger.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace CashierCalls {

// The three books; a list or serial key adds kOpeningItems for the opening items (period 0).
inline constexpr int kCashJournal = 0;
inline constexpr int kBankJournal = 1;
inline constexpr int kBankStatement = 2;
inline constexpr int kOpeningItems = 10;

// Kind, account id, date, var balance, var status.
inline constexpr TMethodCall GetJournalBalance{5067, "GetJournalBalance", 5, 4,
    CallRight::Reads};
// Key (kind + kOpeningItems for opening items), date, var serial; no status.
inline constexpr TMethodCall GetNextJournalSerial{5074, "GetNextJournalSerial", 3, -1,
    CallRight::Reads};
// Kind, line id, var status; the line goes to "QueryProvider" with parameter 0 = 0 when found.
inline constexpr TMethodCall GetJournalRow{5075, "GetJournalRow", 3, 2,
    CallRight::Reads};
// Kind, operation (kDeleteLine), line id, thirteen line values, two var integers, var status.
inline constexpr TMethodCall MaintainJournalRow{5079, "MaintainJournalRow", 19, 18,
    CallRight::Engine("the cashier books: the journal's right, or its opening's")};
inline constexpr int kDeleteLine = 2;

// Op, state, auto, line id, date, text, var status: marking and releasing a line in the run
// (op 1 journal, 2 statement; state 3 mark, 0 release; auto 1 for the automatic run), saving
// (op 3, state 1) or dropping (op 3, state 0) the run, releasing a range of check dates (op 4).
inline constexpr TMethodCall MarkBankReconciliation{5066, "MarkBankReconciliation", 7, 6,
    CallRight::Engine("银行对账-银行对账 408, checked by the reconciliation run")};
inline constexpr int kReconcileJournal = 1;
inline constexpr int kReconcileStatement = 2;
inline constexpr int kReconcileRun = 3;
inline constexpr int kReconcileCancelRange = 4;
inline constexpr int kMarkState = 3;
inline constexpr int kReleaseState = 0;
inline constexpr int kSaveState = 1;
// Side (1 journal, 2 statement), account ids, 1 with the reconciled lines, var status; the lines
// go to "QueryProvider".
inline constexpr TMethodCall ListBankCheckRows{5068, "ListBankCheckRows", 4, 3,
    CallRight::Reads};
// Side, account ids, var amount 1, var amount 2, var status: side 1 the statement's opening items
// on its credit and debit sides, side 2 the journal's on its debit and credit sides.
inline constexpr TMethodCall GetBankOpeningAdjustments{5070, "GetBankOpeningAdjustments", 5, 4,
    CallRight::Reads};
// Side, account ids, var balance, var status: the journal's or the statement's opening.
inline constexpr TMethodCall GetBankOpeningBalance{5071, "GetBankOpeningBalance", 4, 3,
    CallRight::Reads};
// Account id, start date, end date, voucher state (0 posted, 1 unposted, 2 all), var status; the
// day rows go to "QueryProvider" with parameter 0 = the status.
inline constexpr TMethodCall PrepareCashierLedgerCheck{5073, "PrepareCashierLedgerCheck", 5, 4,
    CallRight::Reads};
// Var account id, var status: below 0 when the named bank account's openings disagree.
inline constexpr TMethodCall CheckBankOpeningBalanced{5076, "CheckBankOpeningBalanced", 2, 1,
    CallRight::Reads};

// Account ids, cut-off date, var status; the statement's rows (CoItem, CoTotal, BankItem,
// BankTotal, the adjusted balances last) go to "QueryProvider".
inline constexpr TMethodCall GetBankBalanceAdjustment{5069, "GetBankBalanceAdjustment", 3, 2,
    CallRight::Reads};

// Bank name, purchase time "YYYY-MM-DD hh-nn-ss", cheque number, buyer, kind (0 cash, 1
// transfer), bank account id, var status: 0 registered, kChequeRegistered when the bank account
// already has the number.
inline constexpr TMethodCall AddPurchasedCheques{5078, "AddPurchasedCheques", 7, 6,
    CallRight::Engine("支票管理 414, checked by the cheque register")};
inline constexpr int kChequeRegistered = 2;

// Op (kListBills, kAddBill, kChangeBill, kDeleteBill, kFinishBill), bill id, number, counterparty,
// amount, due date "YYYY-MM-DD", remark, finish (the finish filter for the list; the reference
// date then goes in the due date), var status; the list's bills go to "QueryProvider".
inline constexpr TMethodCall MaintainBankTickets{5072, "MaintainBankTickets", 9, 8,
    CallRight::Engine("银行票据管理 239 for every write, checked by the bill register")};
inline constexpr const char* kListBills = "S";
inline constexpr const char* kAddBill = "I";
inline constexpr const char* kChangeBill = "U";
inline constexpr const char* kDeleteBill = "D";
inline constexpr const char* kFinishBill = "F";

// Kind (kFundAccounts, kFundReport), start code, end code, start level, end level, date
// "YYYY-MM-DD", var status: the accounts of the condition dialog (SelfID, CodeName, LongName) or
// the report's rows go to "QueryProvider". "A" sends texts in the code, level and date slots.
inline constexpr TMethodCall PrepareFundDailyReport{5064, "PrepareFundDailyReport", 7, 6,
    CallRight::Reads};
inline constexpr const char* kFundAccounts = "A";
inline constexpr const char* kFundReport = "D";

inline constexpr TMethodCall kMethods[] = {
    GetJournalBalance,         GetNextJournalSerial, GetJournalRow,
    MaintainJournalRow,        MarkBankReconciliation, ListBankCheckRows,
    GetBankOpeningAdjustments, GetBankOpeningBalance, PrepareCashierLedgerCheck,
    CheckBankOpeningBalanced,  GetBankBalanceAdjustment, AddPurchasedCheques,
    MaintainBankTickets,       PrepareFundDailyReport,
};

// The lines of a book under the list conditions.
inline constexpr TCallParam kJournalListParams[] = {
    {"@Type", TFieldType::ftInteger, ptInput},
    {"@SubjectID", TFieldType::ftString, ptInput},
    {"@StartDate", TFieldType::ftString, ptInput},
    {"@EndDate", TFieldType::ftString, ptInput},
    {"@InState", TFieldType::ftInteger, ptInput},
    {"@RangeType", TFieldType::ftInteger, ptInput},
    {"@RangeStart", TFieldType::ftString, ptInput},
    {"@RangeEnd", TFieldType::ftString, ptInput},
    {"@SettlementType", TFieldType::ftString, ptInput},
    {"@StartSettlementNO", TFieldType::ftString, ptInput},
    {"@EndSettlementNo", TFieldType::ftString, ptInput},
    {"@StartTotal", TFieldType::ftFloat, ptInput},
    {"@EndTotal", TFieldType::ftFloat, ptInput},
    {"@Direction", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure JournalList{"AAAABIW", kJournalListParams,
    CallRight::Reads};

// One line added (@UpdateType 0) or changed (1).
inline constexpr TCallParam kSaveJournalLineParams[] = {
    {"@Type", TFieldType::ftInteger, ptInput},
    {"@UpdateType", TFieldType::ftInteger, ptInput},
    {"@DailyAcntID", TFieldType::ftInteger, ptInput},
    {"@Period", TFieldType::ftInteger, ptInput},
    {"@KeepAcntDate", TFieldType::ftString, ptInput},
    {"@SerialNo", TFieldType::ftInteger, ptInput},
    {"@BillID", TFieldType::ftInteger, ptInput},
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@OtherATypeID", TFieldType::ftString, ptInput},
    {"@PersonID", TFieldType::ftString, ptInput},
    {"@Summary", TFieldType::ftString, ptInput},
    {"@DebitTotal", TFieldType::ftFloat, ptInput},
    {"@LendTotal", TFieldType::ftFloat, ptInput},
    {"@SettlementType", TFieldType::ftString, ptInput},
    {"@SettlementNo", TFieldType::ftString, ptInput},
    {"@SettlementDate", TFieldType::ftString, ptInput},
    {"@OutDailyAcntID", TFieldType::ftInteger, ptInputOutput},
    {"@OutSerialNo", TFieldType::ftInteger, ptOutput},
};
inline constexpr TStoredProcedure SaveJournalLine{"AAAABJP", kSaveJournalLineParams,
    CallRight::Engine("the cashier books: the journal's right, or its opening's")};

// The vouchers of a period on an account, sent as "exec" text: account id, period, 1 to list
// those already linked too.
inline constexpr TCallParam kVoucherPickParams[] = {
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@Period", TFieldType::ftInteger, ptInput},
    {"@HaveSelected", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure VoucherPick{"AAAABJJ", kVoucherPickParams,
    CallRight::Reads};

// The cash and bank accounts with their ledger balance at the start of the month, sent as "exec"
// text.
inline constexpr TCallParam kStartMonthBalanceParams[] = {
    {"@Month", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure StartMonthBalances{"AAAABJE", kStartMonthBalanceParams,
    CallRight::Reads};

// An opening balance, sent as "exec" text: kind (0 cash, 1 bank journal, 2 bank statement),
// account id, amount, 0.
inline constexpr TCallParam kOpeningBalanceParams[] = {
    {"@Kind", TFieldType::ftInteger, ptInput},
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@Total", TFieldType::ftFloat, ptInput},
    {"@Flag", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure SaveOpeningBalance{"AAAABJM", kOpeningBalanceParams,
    CallRight::Engine("the cashier books: 期初-现金期初录入 413 or 期初-银行期初录入 402")};

inline constexpr TStoredProcedure kProcedures[] = {JournalList, SaveJournalLine, VoucherPick, StartMonthBalances,
                                                   SaveOpeningBalance};

// The answers of saving and deleting a line besides 0.
namespace Codes {
inline constexpr int AccountDeleted = -101;
inline constexpr int AccountIsClass = -102;
inline constexpr int EmployeeDeleted = -103;
inline constexpr int EmployeeIsClass = -104;
inline constexpr int SerialTaken = -105;
inline constexpr int CounterAccountGone = -106;  // saving
inline constexpr int LineReconciled = -106;      // deleting
inline constexpr int LineSettled = -107;
// Our own.
inline constexpr int ChangeOfReconciledLine = -120;
inline constexpr int AmountsNotOneSided = -121;
inline constexpr int AmountNotInFen = -122;
inline constexpr int DateOutsideYear = -123;
inline constexpr int DateBeforeStart = -124;
inline constexpr int OpeningItemAfterStart = -125;
inline constexpr int OpeningItemsClosed = -126;
inline constexpr int LineNotFound = -127;
inline constexpr int NoStartMonth = -128;
inline constexpr int BadLine = -129;  // an unknown book, a negative serial, a text too long
inline constexpr int LineNotMarked = -130;       // releasing a line the run has not marked
inline constexpr int LineAlreadyReconciled = -131;
inline constexpr int RunLineChanged = -132;      // saving: a line of the run changed meanwhile
inline constexpr int BooksInUse = -133;          // disabling while the books hold entries
inline constexpr int OpeningsDisagree = -134;
inline constexpr int StartBeforeOpening = -135;  // a start month before the books' opening period
inline constexpr int BadSettleDate = -136;
inline constexpr int BillNotFound = -137;
inline constexpr int BillFinished = -138;        // a finished bill changed or deleted
inline constexpr int BadBill = -139;             // no number or counterparty, an amount of 0, ...
inline constexpr int BadReportCondition = -142;  // account codes or levels of a report
inline constexpr int ReportDateOutsideYear = -143;
inline constexpr int NothingInRange = -1;        // cancelling a range without reconciled lines
inline constexpr int YearCarryFailed = -175;
inline constexpr int NoRight = -300;
}  // namespace Codes

}  // namespace CashierCalls
