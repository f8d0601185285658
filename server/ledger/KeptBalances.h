#pragma once
// The kept balances per account and period (AAAAAIM): period 0 holds the opening balance, periods
// 1-12 the posted debit and credit of the period. Every account on the path of a line's account
// (its parents and its class root) carries the line as well, so a trial balance is a lookup.
// A voucher counts as posted when its AccountE is not blank. Only the ledger writes them, inside
// its unit of work and a TLedgerWriting.

#include <sqlite3.h>

#include <QList>
#include <QString>
#include <QStringList>

// Adds a voucher's lines to the totals of its period (sign +1), or takes them away (sign -1).
void ApplyVoucherToBalances(sqlite3* db, qint64 billId, int sign);

// The same for every voucher listed in temp.LedgerBatch (BillID).
void ApplyBatchToBalances(sqlite3* db, int sign);

// Rewrites period 0 from the opening balances of the leaf accounts (AAAAAGE DebitTTL00 and
// LendTTL00, AAAAAGP quantities), rolled up to their parents.
void RebuildOpeningBalances(sqlite3* db);

// A kept total that differs from the recomputation.
struct TBalanceDifference {
    QString AccountID;
    int Period = 0;
    double KeptDebit = 0, ComputedDebit = 0, KeptCredit = 0, ComputedCredit = 0;
};
// Recomputes every total from the opening balances and the posted lines; the rows that differ,
// by account and period.
QList<TBalanceDifference> BalanceDifferences(sqlite3* db);

// Recomputes every total from the opening balances and the posted lines and lists each row that
// differs from the kept totals ("account 0000100003 period 2: debit kept 10, computed 12");
// empty when they agree.
QStringList CheckBalances(sqlite3* db);
