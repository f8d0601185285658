#include "server/schema/ItemIndexes.h"

#include "server/schema/WriteGuards.h"
#include "server/schema/OpeningColumns.h"

namespace {

// Sets each column to its trimmed self where it carries blanks (the columns' comparison ignores
// trailing blanks, so the lengths tell).
std::string TrimColumns(const std::string& table, std::initializer_list<const char*> columns)
{
    std::string assignments, condition;
    for (const char* column : columns) {
        const std::string name = std::string("[") + column + "]";
        assignments += (assignments.empty() ? "" : ", ") + name + " = trim(" + name + ")";
        condition += (condition.empty() ? "" : " OR ") + ("length(" + name + ") <> length(trim(" + name + "))");
    }
    return "UPDATE [" + table + "] SET " + assignments + " WHERE " + condition + ";\n";
}

}  // namespace

std::string ItemIndexesMigration()
{
    // Trimming blanks changes no figure, but the line guard counts it a change of a posted line:
    // the guard steps aside for this one statement and is made again as it stands.
    std::string sql = "DROP TRIGGER IF EXISTS [AAAAAHO_guard_update];\n"
                      + TrimColumns("AAAAAHO", {"ClientID", "PersonID", "ProjectID", "ItemsID"})
                      + ReconcileGroupGuardMigration()
                      + TrimColumns(kOpeningItemTable, {"BranchID", "ClientID", "PersonID", "client2id", "ItemsID"});
    for (const char* column : {"ClientID", "PersonID", "ProjectID", "ItemsID"})
        sql += std::string("CREATE INDEX [AAAAAHO_account_") + column + "] ON [AAAAAHO] ([AccountID], [" + column
               + "]);\n";
    return sql;
}

std::string OpeningUnitIndexMigration()
{
    const std::string table = kOpeningItemTable;
    return "CREATE INDEX [" + table + "_account_unit] ON [" + table
           + "] ([AccountID], (CASE WHEN [client2id] <> '' THEN [client2id] ELSE [ClientID] END));\n";
}
