#pragma once
// The twelve accounting periods of an account set (AAAAAGH: Period, StartDate, EndDate, dates as
// "YYYY-MM-DD" texts).

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

// StartDate and EndDate of one period (1-12), or of all twelve in order for period 0.
TDataPacket AccountPeriodRows(sqlite3* db, int period);
// Adds the row of a period; false when the period already has one.
bool InsertAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end);
// Stores the dates of a period; false when the period has no row.
bool UpdateAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end);
// Removes every period row.
void DeleteAccountPeriods(sqlite3* db);
