/*
 * Builds SQL text and runs none of it, leaving execution to the caller. One helper gives the text
 * columns their shared collation and empty default. No CREATE here has IF NOT EXISTS, so a second
 * run over the same set fails.
 */
#include "server/schema/VoucherSideTables.h"

#include "server/schema/Schema.h"

namespace {

// SQLite does not enforce the length: Text("Type", 1) declares varchar(1), yet a longer value is
// stored whole.
std::string Text(const char* name, int bytes)
{
    return std::string("[") + name + "] varchar(" + std::to_string(bytes) + ") COLLATE "
           + kTextCollation + " NOT NULL DEFAULT ''";
}

}  // namespace

std::string VoucherSideTablesMigration()
{
    const std::string phrases = kSummaryPhraseTable;
    const std::string allocation = kCashFlowAllocationTable;
    // BillID as primary key allows one mark per voucher, while the allocation's index on it admits
    // many rows.
    return "CREATE TABLE [" + phrases + "] ([Id] INTEGER PRIMARY KEY AUTOINCREMENT,"
           " [TypeID] INTEGER NOT NULL DEFAULT 0, " + Text("Abstract", kPhraseTextBytes) + ", "
           + Text("CodeName", kPhraseCodeBytes) + ", " + Text("Bopomofo", kPhraseSpellBytes) + ");\n"
           "CREATE INDEX [" + phrases + "_type] ON [" + phrases + "] ([TypeID]);\n"
           "CREATE TABLE [" + allocation + "] ([msdid] INTEGER PRIMARY KEY AUTOINCREMENT,"
           " [BillID] INTEGER NOT NULL, [ItemID] INTEGER NOT NULL,"
           " [Inflow] REAL NOT NULL DEFAULT 0, [Outflow] REAL NOT NULL DEFAULT 0, "
           + Text("Date", 10) + ");\n"
           "CREATE INDEX [" + allocation + "_bill] ON [" + allocation + "] ([BillID]);\n"
           "CREATE TABLE [" + std::string(kCashFlowDoneTable) + "] ([BillID] INTEGER PRIMARY KEY,"
           " [Done] INTEGER NOT NULL DEFAULT 0);\n";
}

std::string AccountMappingMigration()
{
    const std::string mapping = kAccountMappingTable;
    // The index is not unique, so the table itself accepts several codes for one account and type.
    return "CREATE TABLE [" + mapping + "] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, "
           + Text("AtypeID1", 26) + ", " + Text("AtypeID2", kMappedCodeBytes) + ", "
           + Text("Type", 1) + ");\n"
           "CREATE INDEX [" + mapping + "_type] ON [" + mapping + "] ([Type], [AtypeID1]);\n";
}
