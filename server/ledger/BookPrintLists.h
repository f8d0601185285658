#pragma once
// What account-book printing reads: the accounts a print may choose from and an account's ledger
// lines of the year in the order to print.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

// The accounts a book may be printed for: SelfID, CodeName, LongName, DIRECTION and NodeSum (its
// sub-accounts), in tree order; the class roots are left out. With cashAndBankOnly, only the cash
// and bank accounts and their sub-accounts, on which the journals are kept.
TDataPacket BookPrintAccounts(sqlite3* db, bool cashAndBankOnly);

// The account's lines (with its sub-accounts') of every finished voucher of the year by period,
// date and voucher number: DATE, NUMBER, COMMENT, Abolish, PERIOD, DEBITTOTAL, LENDTOTAL.
TDataPacket BookPrintLines(sqlite3* db, const QString& accountId, bool withUnposted);

