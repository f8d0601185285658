#pragma once
// The opening figures that the business data hold beside the ledger's: the fixed-asset cards
// entered as opening assets (their original value and accumulated depreciation) against the
// opening balances of the fixed-asset value and accumulated-depreciation accounts.
#include "platform/DataPacket.h"

#include <sqlite3.h>

#include <QString>

// Every account with its ledger opening sides and its business opening sides (SWDEBITTTL,
// SWLENDTTL; zero for the accounts the business data keep nothing for).
TDataPacket OpeningBusinessComparison(sqlite3* db);

// Takes the business opening figure into the opening balance of the fixed-asset value or the
// accumulated-depreciation account, keeping the year's movements; refused (ELedgerError) for
// any other account, an account kept by item or a class, and once the books are opened.
void TakeBusinessOpening(sqlite3* db, const QString& accountId);

// −103 or −104 while opening fixed-asset cards exist and disagree with their account, else 0.
int FixedAssetOpeningRefusal(sqlite3* db);
