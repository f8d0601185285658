#include "server/schema/CashFlowLockHolder.h"

#include "server/schema/Schema.h"
#include "server/schema/VoucherSideTables.h"

std::string CashFlowLockHolderMigration()
{
    const std::string allocation = kCashFlowAllocationTable;
    return std::string("ALTER TABLE [AAAAAHR] ADD COLUMN [CashFlowEID] varchar(25) COLLATE ") + kTextCollation
           + " NOT NULL DEFAULT '';\n"
             "CREATE INDEX IF NOT EXISTS [" + allocation + "_item] ON [" + allocation + "] ([ItemID]);\n";
}
