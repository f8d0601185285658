#pragma once
// Indexes of the voucher lines by account and auxiliary item, for the books of one item or of a
// list of items; the item ids of lines and opening rows are trimmed first, so a book compares them
// as stored.
#include <string>

std::string ItemIndexesMigration();
// The opening rows by account and business unit (a customer's, else a supplier's), as the books
// of one unit read them.
std::string OpeningUnitIndexMigration();
