#pragma once
// The operation log of an account set: one row per logged command of a list window.
#include <string>

inline constexpr const char* kWorkLogTable = "SysWorkLog";

// The account-set migration that creates the table.
std::string WorkLogMigration();
