#pragma once
// The statements' prepared figures (server/ledger/ReportFigures.h) are derived like the kept
// balances: the database refuses them to every writer but the ledger.

#include <string>
#include <vector>

// The opening columns that lead the prepared columns of AAAAAGE: DebitTTL00, LendTTL00, Debit00,
// Lend00, DebitLend (the leaves' are the opening entry's; the parents' are prepared).
inline constexpr int kReportOpeningColumns = 5;

// The month-less columns that close the prepared columns, those of the month asked: DebitTTL,
// LendTTL, Debit, Lend. They alone change when another month is prepared.
inline constexpr int kReportMonthLessColumns = 4;

// The prepared columns of AAAAAGE in order: the opening columns, Debit01 … 12, Lend01 … 12,
// DebitTTL01 … 12, LendTTL01 … 12, DebitTTL, LendTTL, Debit, Lend.
const std::vector<std::string>& ReportFigureColumns();

// The account-set migration with the guards of the prepared columns after the opening ones and of
// the cash-flow items' InTotal and OutTotal, and the index of the vouchers by module.
std::string ReportFigureGuardsMigration();

// The account-set migration after which an update of the accounts rounds only the amounts it
// changed, so that preparing another month, which writes only the month-less columns, checks
// only those.
std::string ReportFigureRoundingMigration();

// The account-set migration that rounds the month-less columns by a trigger of their own, so that
// an update of only them (another month prepared) tests those four and not the other amounts.
std::string ReportFigureMonthRoundingMigration();

// The account-set migration after which the guard of the prepared columns of AAAAAGE refuses,
// to every writer but the ledger, any update that sets one of them, changed or not (no other
// writer of the server sets them, and client text may write no column of AAAAAGE), in a form
// that costs the ledger's own updates next to nothing. The rounding of the accounts' amounts
// leaves the prepared columns out: their one writer, the preparation, writes them in whole fen.
std::string ReportFigureGuardNarrowingMigration();
