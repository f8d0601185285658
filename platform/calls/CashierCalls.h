#pragma once
// The calls of the cashier books: the journal lines of the cash journal, the bank journal and the
// bank statement (listing, one line, saving, deleting, the next day serial and the balance at a
// date) and the vouchers a line can be linked to.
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
inline constexpr TMethodCall GetJournalBalance{5067, "GetJournalBalance", 5, 4};
// Key (kind + kOpeningItems for opening items), date, var serial; no status.
inline constexpr TMethodCall GetNextJournalSerial{5074, "GetNextJournalSerial", 3, -1};
// Kind, line id, var status; the line goes to "QueryProvider" with parameter 0 = 0 when found.
inline constexpr TMethodCall GetJournalRow{5075, "GetJournalRow", 3, 2};
// Kind, operation (kDeleteLine), line id, thirteen line values, two var integers, var status.
inline constexpr TMethodCall MaintainJournalRow{5079, "MaintainJournalRow", 19, 18};
inline constexpr int kDeleteLine = 2;

inline constexpr TMethodCall kMethods[] = {
    GetJournalBalance,
    GetNextJournalSerial,
    GetJournalRow,
    MaintainJournalRow,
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
inline constexpr TStoredProcedure JournalList{"AAAABIW", kJournalListParams};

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
inline constexpr TStoredProcedure SaveJournalLine{"AAAABJP", kSaveJournalLineParams};

// The vouchers of a period on an account, sent as "exec" text: account id, period, 1 to list
// those already linked too.
inline constexpr TCallParam kVoucherPickParams[] = {
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@Period", TFieldType::ftInteger, ptInput},
    {"@HaveSelected", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure VoucherPick{"AAAABJJ", kVoucherPickParams};

inline constexpr TStoredProcedure kProcedures[] = {JournalList, SaveJournalLine, VoucherPick};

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
inline constexpr int NoRight = -300;
}  // namespace Codes

}  // namespace CashierCalls
