/*
 * Builds the SQL that adds five figure columns to AAAAAGE and creates the table of opening rows by
 * auxiliary item, which holds ten figures per row.
 */
#include "server/schema/OpeningColumns.h"

#include "server/schema/Schema.h"

namespace {

const char* kFigureColumns[] = {"DebitTTL00", "LendTTL00", "Debit00", "Lend00", "DebitLend",
                                "wDebitTTL00", "wLendTTL00", "wDebit00", "wLend00", "wDebitLend"};

std::string Id(const char* name)
{
    return std::string("[") + name + "] varchar(50) COLLATE " + kTextCollation + " NOT NULL DEFAULT ''";
}

}  // namespace

std::string OpeningColumnsMigration()
{
    std::string sql;
    // ADD COLUMN fails on a column that exists, so this runs once per set; rows already there read
    // 0.
    for (const char* column : {"wDebitTTL00", "wLendTTL00", "wDebit00", "wLend00", "wDebitLend"})
        sql += std::string("ALTER TABLE [AAAAAGE] ADD COLUMN [") + column + "] REAL DEFAULT 0;\n";
    return sql;
}

std::string OpeningItemsMigration()
{
    const std::string table = kOpeningItemTable;
    std::string sql = "CREATE TABLE [" + table + "] ([hstypeid] INTEGER PRIMARY KEY AUTOINCREMENT, "
                      + Id("AccountID") + ", " + Id("BranchID") + ", " + Id("ClientID") + ", "
                      + Id("PersonID") + ", " + Id("client2id") + ", " + Id("ItemsID")
                      + ", [Quantity] REAL NOT NULL DEFAULT 0";
    // Each figure starts with a comma because it continues the column list left open above; the
    // closing bracket follows the loop.
    for (const char* column : kFigureColumns)
        sql += std::string(", [") + column + "] REAL NOT NULL DEFAULT 0";
    sql += ");\nCREATE INDEX [" + table + "_account] ON [" + table + "] ([AccountID]);\n";
    return sql;
}
