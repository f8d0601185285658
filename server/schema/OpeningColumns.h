#pragma once
// The opening figures beside the chart: an account's figures in its foreign currency, and the
// opening rows of the accounts kept by auxiliary item (department, supplier, employee, customer,
// project, quantity), whose sums are the account's own opening figures.
#include <string>

// The table of the opening rows by auxiliary item.
inline constexpr const char* kOpeningItemTable = "OpeningItem";

std::string OpeningColumnsMigration();
std::string OpeningItemsMigration();
