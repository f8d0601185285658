#pragma once
// The monthly comparison of an account: its posted debit and credit of each month of the year,
// from the kept balances.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

// One row: Quantity01 … Quantity12 the month's debit amount and SumTo01 … SumTo12 its credit
// amount, in yuan. "00000" or an empty id is the whole chart; an unknown account has no row.
TDataPacket MonthlyAccountFigures(sqlite3* db, const QString& accountId);
