#include "server/schema/PayrollBillTables.h"

std::string PayrollBillTablesMigration()
{
    // Kind is the month marker the bill goes with: -400 an allocation, -300 a payment; MonthKey is
    // that marker's key date. LedgerBillID is the ledger voucher made from the bill, 0 for none.
    return "CREATE TABLE IF NOT EXISTS [PayrollBill] ([BillID] INTEGER NOT NULL PRIMARY KEY,"
           " [Kind] INTEGER NOT NULL, [MonthKey] TEXT NOT NULL, [Date] TEXT NOT NULL,"
           " [HandlerID] TEXT NOT NULL DEFAULT '', [DepartmentID] TEXT NOT NULL DEFAULT '',"
           " [OperatorID] TEXT NOT NULL DEFAULT '', [LedgerBillID] INTEGER NOT NULL DEFAULT 0);\n"
           "CREATE INDEX IF NOT EXISTS [PayrollBill_month] ON [PayrollBill] ([Kind], [MonthKey]);\n"
           "CREATE TABLE IF NOT EXISTS [PayrollBillLine] ([BillID] INTEGER NOT NULL, [LineNo] INTEGER NOT NULL,"
           " [AccountID] TEXT NOT NULL, [ClientID] TEXT NOT NULL DEFAULT '', [PersonID] TEXT NOT NULL DEFAULT '',"
           " [DepartmentID] TEXT NOT NULL DEFAULT '', [ItemsID] TEXT NOT NULL DEFAULT '',"
           " [Debit] REAL NOT NULL DEFAULT 0, [Credit] REAL NOT NULL DEFAULT 0,"
           " [DebitQty] REAL NOT NULL DEFAULT 0, [LendQty] REAL NOT NULL DEFAULT 0,"
           " [Comment] TEXT NOT NULL DEFAULT '', PRIMARY KEY ([BillID], [LineNo]));\n"
           "CREATE TABLE IF NOT EXISTS [PayrollBillSequence] ([Id] INTEGER NOT NULL PRIMARY KEY CHECK ([Id] = 1),"
           " [LastID] INTEGER NOT NULL);\n"
           "INSERT OR IGNORE INTO [PayrollBillSequence] ([Id], [LastID]) VALUES (1, 0);\n";
}
