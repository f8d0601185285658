#pragma once
// The internal reconciliation of an account set: test 1 compares, for every closed period, the
// posted lines with the general ledger (the kept balances), per account and period; test 2
// compares every kept balance, the openings included, with its recomputation from the posted
// vouchers. Each difference becomes one message naming the account, the period and both
// figures.

#include <sqlite3.h>

#include <QStringList>

// The messages of the test (1 or 2); throws std::invalid_argument for any other number.
QStringList RunInternalCheck(sqlite3* db, int test);
