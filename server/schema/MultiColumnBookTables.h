#pragma once
// Tables of the account books that the client reaches only through server calls. The operators'
// multi-column book definitions: a book header (the book account and the book's
// name, numbered by the server) and its columns (each a column account below the book account,
// with its order number and column name). The client reaches them only through AAAABGU.
#include <string>

inline constexpr const char* kMultiColumnBookTable = "MultiColumnBook";
inline constexpr const char* kMultiColumnBookColumnTable = "MultiColumnBookColumn";

// Text limits, in code page 936 bytes.
inline constexpr int kMultiColumnBookNameBytes = 100;
inline constexpr int kMultiColumnColumnNameBytes = 100;

// The account-set migration that creates the two tables.
std::string MultiColumnBookTablesMigration();

// The print settings of the account books, one row per account.
inline constexpr const char* kBookPrintSettingTable = "BookPrintSetting";
std::string BookPrintSettingTableMigration();
