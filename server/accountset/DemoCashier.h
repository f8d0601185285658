#pragma once
// The demo's cashier books, written through the cashier engine once the demo's vouchers are in.

struct sqlite3;

// Cash and bank openings equal to the ledger's (the second bank account with an outstanding opening
// item on each side), every cash and bank line of the demo's vouchers as a journal line linked to
// its voucher, a few lines without a voucher, a bank statement of the first bank account that
// holds most of January, reconciled as one saved run, the books enabled from January, a few bank
// bills (one due and unfinished, one finished) and a batch of cheques of the first bank account
// with drawn, written-off and void ones among the unused. The caller holds the transaction.
void WriteDemoCashier(sqlite3* db);
