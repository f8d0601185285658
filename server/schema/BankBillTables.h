#pragma once
// The bank bill register's own table: one row per bill with its number, counterparty, due date,
// amount (whole fen), remark and finish mark. Only the bill register's server calls write it; a
// finished bill is neither changed (but for being finished again) nor removed, by any writer.

#include <string>

std::string BankBillTablesMigration();
