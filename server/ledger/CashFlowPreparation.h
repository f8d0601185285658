#pragma once
// Preparing the cash-flow data: the lines of the vouchers of a date range that move cash (a line
// on an account of the cash-flow class, CheckMoneySpare 1), with their allocation's done mark and
// lock, and the lock itself. A lock records its holder; only the holder, or anybody while there
// is none, may lock or unlock the allocation, and only while it is unlocked may the holder (or
// anybody while there is none) allocate it.

#include "platform/DataPacket.h"
#include "server/ledger/VoucherViewer.h"

#include <QString>

struct sqlite3;

namespace CashFlowLockStatus {
inline constexpr int Unlocked = 0;
inline constexpr int Locked = 1;
inline constexpr int Failed = -1;           // no such voucher for the operator, or a bad request
inline constexpr int LockedByOther = -100;  // another operator holds it locked
inline constexpr int HeldByOther = -101;    // another operator holds it
inline constexpr int AlreadyLocked = -102;
inline constexpr int NotTheOperator = -300; // asked in the name of another operator than the session's
}  // namespace CashFlowLockStatus

// One row per line of the finished vouchers dated from start to end (texts "YYYY-MM-DD") that
// the viewer may see and that have a cash-flow line, the lines of a voucher adjacent, in date,
// type and number order: dxvchcode, acheck, dxcashover, cashfloweid, cashflowlock, date, dxpzz,
// dxcomment, ausercode, aname, dxsummary, dadtotal, daltotal. Without includeDone only the
// vouchers whose allocation is not done. Dates that are no dates are refused (ELedgerError -1).
TDataPacket CashFlowVoucherRows(sqlite3* db, const TVoucherViewer& viewer, const QString& start,
                                const QString& end, bool includeDone);

// Locks (state 1) or unlocks (0) the voucher's allocation for the viewer's operator; answers
// the new state or a refusal.
int LockVoucherCashFlow(sqlite3* db, const TVoucherViewer& viewer, qint64 billId, int state);

// Whether the operator may allocate the voucher: unlocked, and held by nobody or by him.
bool CashFlowAllocationOpenTo(sqlite3* db, const QString& operatorId, qint64 billId);
