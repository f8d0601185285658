/*
 * Returns SQL that makes the holder table, whose BillID key permits one row per voucher, and an
 * ItemID index on the allocation rows; both statements leave existing objects alone.
 */
#include "server/schema/CashFlowLockHolder.h"

#include "server/schema/Schema.h"
#include "server/schema/VoucherSideTables.h"

std::string CashFlowLockHolderMigration()
{
    const std::string holder = kCashFlowLockHolderTable;
    const std::string allocation = kCashFlowAllocationTable;
    return "CREATE TABLE IF NOT EXISTS [" + holder + "] ([BillID] INTEGER PRIMARY KEY, [Holder] varchar(25) COLLATE "
           + kTextCollation + " NOT NULL DEFAULT '');\n"
             "CREATE INDEX IF NOT EXISTS [" + allocation + "_item] ON [" + allocation + "] ([ItemID]);\n";
}
