#pragma once
// The locks on the cashier books in the database: their lines and openings are written only by
// the cashier engine (inside a TLedgerWriting), and a reconciled line or one dated on or before
// the settle date keeps its content for every writer, the engine included; the reconciliation
// columns stay free.

#include <string>

// The bank journal's and the bank statement's openings (Kind 1 or 2); cash openings are AAAAAHV.
inline constexpr const char* kBankOpeningTable = "CashierBankOpening";

// The account-set migration with the openings table, the triggers and the serial index.
std::string CashierGuardsMigration();
// The settle-date lock on changed lines, testing the change before the settle date.
std::string CashierSettledUpdateMigration();
// The lock on reconciled lines, run only by writes of their content columns.
std::string CashierReconciledUpdateMigration();
