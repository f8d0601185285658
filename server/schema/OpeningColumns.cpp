#include "server/schema/OpeningColumns.h"

std::string OpeningColumnsMigration()
{
    std::string sql;
    for (const char* column : {"wDebitTTL00", "wLendTTL00", "wDebit00", "wLend00", "wDebitLend"})
        sql += std::string("ALTER TABLE [AAAAAGE] ADD COLUMN [") + column + "] REAL DEFAULT 0;\n";
    return sql;
}
