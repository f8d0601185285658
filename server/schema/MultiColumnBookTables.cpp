/*
 * Builds the SQL for the multi-column book tables and the print settings. None of the statements
 * has IF NOT EXISTS, so each migration can run only once on a set.
 */
#include "server/schema/MultiColumnBookTables.h"

#include "server/schema/Schema.h"

namespace {

// SQLite does not enforce a varchar length, so the byte limit has to be checked before a write.
// The result is a whole column definition, to which a caller may append a constraint.
std::string Text(const char* name, int bytes)
{
    return std::string("[") + name + "] varchar(" + std::to_string(bytes) + ") COLLATE "
           + kTextCollation + " NOT NULL DEFAULT ''";
}

}  // namespace

std::string MultiColumnBookTablesMigration()
{
    // The key pairs BookID with OrderID, so column numbers may repeat between books. Deleting a
    // book removes its columns only on a connection with foreign keys enabled.
    const std::string books = kMultiColumnBookTable;
    const std::string columns = kMultiColumnBookColumnTable;
    // One book per operator and book account; one column per book and column account.
    return "CREATE TABLE [" + books + "] ([OrderID] INTEGER PRIMARY KEY AUTOINCREMENT, "
           + Text("OperatorID", 50) + ", " + Text("AccountID", 50) + ", "
           + Text("LongName", kMultiColumnBookNameBytes) + ", UNIQUE ([OperatorID], [AccountID]));\n"
           "CREATE TABLE [" + columns + "] ([BookID] INTEGER NOT NULL REFERENCES [" + books
           + "] ([OrderID]) ON DELETE CASCADE, [OrderID] INTEGER NOT NULL, " + Text("AccountID", 50) + ", "
           + Text("LongName", kMultiColumnColumnNameBytes) + ", PRIMARY KEY ([BookID], [OrderID]),"
           " UNIQUE ([BookID], [AccountID]));\n";
}

std::string BookPrintSettingTableMigration()
{
    // A row inserted with its AccountID alone takes the defaults, among them PageRowCount 80.
    return "CREATE TABLE [" + std::string(kBookPrintSettingTable) + "] (" + Text("AccountID", 50) + " PRIMARY KEY,"
           " [PrintNextPage] INTEGER NOT NULL DEFAULT 0, [PrintNextTotal] INTEGER NOT NULL DEFAULT 0,"
           " [PrintBeforePage] INTEGER NOT NULL DEFAULT 0, [PrintBeforeTotal] INTEGER NOT NULL DEFAULT 0,"
           " [PrintMonthNewPage] INTEGER NOT NULL DEFAULT 1, [PrintAllYear] INTEGER NOT NULL DEFAULT 0,"
           " [PageRowCount] INTEGER NOT NULL DEFAULT 80, [PrintedPageCount] INTEGER NOT NULL DEFAULT 0);\n";
}
