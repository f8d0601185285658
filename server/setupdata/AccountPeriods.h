#pragma once
// The twelve accounting periods of an account set (AAAAAGH: Period, StartDate, EndDate, dates as
// "YYYY-MM-DD" texts). Once the books are opened (system value iniover not 0) the periods are
// fixed: a period's dates and the set of periods no longer change, since the vouchers and kept
// balances are filed by them. A missing row may still be added, and a row without a valid start
// date still be given its dates.
//
// Before that, each change files the vouchers again by their dates in the same unit of work: a
// voucher goes to the period its date now lies in (0 while it lies in none). A posted voucher
// keeps its period, since its kept balances are filed by it: a change that would move one is
// refused.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

enum class TPeriodChange { Done, NoSuchPeriod, BooksOpened, PostedVouchersMove };

// A valid date written "YYYY-MM-DD".
bool IsPeriodDateText(const QString& text);
// Whether the books of the account set are opened, and whether the INIOVER value says so.
bool BooksOpened(sqlite3* db);
bool BooksOpenedValue(const QString& iniover);

// StartDate and EndDate of one period (1-12), or of all twelve in order for period 0.
TDataPacket AccountPeriodRows(sqlite3* db, int period);
// Adds the row of a period; NoSuchPeriod when the period already has one.
TPeriodChange InsertAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end);
// Stores the dates of a period.
TPeriodChange UpdateAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end);
// Removes every period row.
TPeriodChange DeleteAccountPeriods(sqlite3* db);
