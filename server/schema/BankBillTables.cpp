#include "server/schema/BankBillTables.h"

#include "server/schema/WriteGuards.h"

// Like the asset tables' migration it may run again over its own work.
std::string BankBillTablesMigration()
{
    std::string dropped;
    for (const char* action : {"insert", "update", "delete"})
        dropped += std::string("DROP TRIGGER IF EXISTS [BankBill_ledger_") + action + "];\n";
    // AUTOINCREMENT: the id of a deleted bill is never given again, so a stale register row can
    // reach no other bill.
    return "CREATE TABLE IF NOT EXISTS [BankBill] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT,"
           " [TicketNo] TEXT NOT NULL, [BtypeName] TEXT NOT NULL, [ToDate] TEXT NOT NULL,"
           " [SumTo] REAL NOT NULL, [Finish] INTEGER NOT NULL DEFAULT 0 CHECK ([Finish] IN (0, 1)),"
           " [Memo] TEXT NOT NULL DEFAULT '');\n"
           "CREATE INDEX IF NOT EXISTS [BankBill_due] ON [BankBill] ([Finish], [ToDate]);\n"
           + dropped + EngineOnlyTableTriggers("BankBill", "The bank bills change only through the bill register")
           + "CREATE TRIGGER IF NOT EXISTS [BankBill_finished_update] BEFORE UPDATE ON [BankBill]"
             " WHEN OLD.Finish = 1 AND (NEW.Finish <> 1 OR NEW.TicketNo IS NOT OLD.TicketNo"
             " OR NEW.BtypeName IS NOT OLD.BtypeName OR NEW.ToDate IS NOT OLD.ToDate"
             " OR NEW.SumTo IS NOT OLD.SumTo OR NEW.Memo IS NOT OLD.Memo)"
             " BEGIN SELECT RAISE(ABORT, '已经完成的票据不能修改！'); END;\n"
             "CREATE TRIGGER IF NOT EXISTS [BankBill_finished_delete] BEFORE DELETE ON [BankBill]"
             " WHEN OLD.Finish = 1 BEGIN SELECT RAISE(ABORT, '已经完成的票据不能删除！'); END;\n";
}
