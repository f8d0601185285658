#pragma once
// Subject reconciliation: the voucher lines of an account over a date range, each with the
// reconciliation group the operator gave it (AAAAAHO.DetailGroup, 0 = none), and the account's
// opening figures for the range that the client reads as dbo.AAAAAOA.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

// The lines of every finished voucher (posted or not) of the account and its sub-accounts dated
// from start to end, by voucher id and line: BillID, DATE, vtname, NUMBER, COMMENT, DetailGroup,
// VCHTYPE, BillSerial, DIRECTION (the account's direction letter), DEBITTOTAL, LENDTOTAL,
// Abolish. An account not in the chart has none.
TDataPacket ReconcileLines(sqlite3* db, const QString& accountId, const QString& startDate,
                           const QString& endDate);

// Gives the line of that serial the group (0 clears it), in one unit of work; only the voucher
// lines (source "a") have groups. False for an unknown line, a negative group or another source.
bool SetReconcileGroup(sqlite3* db, qint64 lineSerial, qint64 group, const QString& source);

// An edited voucher's new lines take the groups of the old lines they repeat (same account, same
// amounts on the same sides), each old line's group going to one new line, in line order; inside
// the caller's unit of work, before the old lines go.
void CarryReconcileGroups(sqlite3* db, qint64 fromBillId, qint64 toBillId);

// The account's balance on the day before start, as a debit figure (figure 0: the balance when it
// lies on the debit side, else 0) or a credit figure (1: likewise on the credit side), in fen.
// Voucher state 0 counts the posted vouchers, any other state the unposted ones too.
qint64 ReconcileOpeningFen(sqlite3* db, const QString& accountId, int figure, int voucherState,
                           const QString& startDate);

// Makes dbo.AAAAAOA(account, 0, figure, voucher state, start, end) available to the SQL text of
// every account-set connection opened afterwards.
void RegisterReconcileOpeningFunction();

