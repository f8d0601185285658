#pragma once
// The rows of the general ledger from one account's year: the opening row, then for each month
// with movement its row with the running balance and its cumulative row, and after December the
// year's total. Cells are keyed by column name as in the detail ledger ("月" the first column);
// amounts are summed in whole fen. The balance is debit-positive and shown on its own side.

#include "books/core/DetailLedgerRows.h"

#include <array>

struct TLedgerMonth {
    double Debit = 0, DebitQty = 0, Credit = 0, CreditQty = 0;
};

struct TGeneralLedgerInput {
    bool WithQuantities = false;
    int CurrentPeriod = 0;
    double OpeningDebit = 0, OpeningCredit = 0, OpeningQuantity = 0;
    double DebitBefore = 0, CreditBefore = 0;  // the year before the first month
    std::array<TLedgerMonth, 12> Months;
};

std::vector<TLedgerRow> BuildGeneralLedgerRows(const TGeneralLedgerInput& input);
