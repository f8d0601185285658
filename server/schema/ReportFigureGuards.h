#pragma once
// The statements' prepared figures (server/ledger/ReportFigures.h) are derived like the kept
// balances: the database refuses them to every writer but the ledger.

#include <string>
#include <vector>

// The opening columns that lead the prepared columns of AAAAAGE: DebitTTL00, LendTTL00, Debit00,
// Lend00, DebitLend (the leaves' are the opening entry's; the parents' are prepared).
inline constexpr int kReportOpeningColumns = 5;

// The prepared columns of AAAAAGE in order: the opening columns, Debit01 … 12, Lend01 … 12,
// DebitTTL01 … 12, LendTTL01 … 12, DebitTTL, LendTTL, Debit, Lend.
const std::vector<std::string>& ReportFigureColumns();

// The account-set migration with the guards of the prepared columns after the opening ones and of
// the cash-flow items' InTotal and OutTotal, and the index of the vouchers by module.
std::string ReportFigureGuardsMigration();
