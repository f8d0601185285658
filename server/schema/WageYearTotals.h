#pragma once
// The wage amounts of each calendar year per employee and item, in whole fen (WageYearTotals):
// the wage reports of a whole year read one row per employee and item from it instead of every
// month's amounts. Triggers on AAAAAIP keep it on every road that writes an amount, so it always
// equals the sum of AAAAAIP's amounts of the year's dates.
#include <string>

std::string WageYearTotalsMigration();
// The update trigger split so that an amount changed in place moves its total in one statement.
std::string WageYearTotalsAmountChangeMigration();
