#pragma once
// Refusal codes of the period end, as the client's result texts know them, and what the
// period-end writers share.

#include "server/ledger/Ledger.h"

#include <sqlite3.h>

#include <QString>

namespace PeriodCode {
inline constexpr int UnpostedVouchers = -123;       // close and carry-forward
inline constexpr int AlreadyCarriedForward = -124;
inline constexpr int ProfitAndLossLeft = -125;
inline constexpr int PostedInCurrentPeriod = -126;  // reverse close
inline constexpr int BooksNotOpened = -127;         // close and reverse close
inline constexpr int FirstPeriod = -128;
inline constexpr int PreviousPeriodEmpty = -129;
inline constexpr int NothingToCarry = -102;
inline constexpr int CarryBooksNotOpened = -165;
inline constexpr int BeforeOpeningPeriod = -167;
inline constexpr int NoProfitAndLoss = -168;
inline constexpr int YearEndReached = -179;
inline constexpr int YearUnpostedVouchers = -162;    // year-end close
inline constexpr int YearProfitAndLossLeft = -163;
inline constexpr int YearAssetsNotCarried = -176;
inline constexpr int YearNotEnded = -191;           // the current period is not the last one
inline constexpr int BackupFailed = -103;
} // namespace PeriodCode

// The module number of the carry-forward; its vouchers carry it as their ModeNo.
inline constexpr int kCarryForwardModule = 204;

// True when a finished voucher of the period is not posted.
bool HasUnpostedVouchers(sqlite3* db, int period);
// The transfer type of the voucher-type group in use: a type that asks for no cash or bank line.
int TransferVoucherType(sqlite3* db);
// The last day of the period, "YYYY-MM-DD".
QString PeriodEndDate(sqlite3* db, int period);
// The header of a voucher the period end makes itself: dated on the period's last day, of the
// transfer type, with the module number that marks its kind.
TVoucherHeaderInput PeriodEndHeader(sqlite3* db, int period, int module, const QString& summary);
