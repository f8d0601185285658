/*
 * Builds the SQL text of the triggers that guard the cashier tables; nothing is executed here.
 * Small helpers supply the shared pieces (refusal, change test, settle date), LineLocks joins them
 * into the set for one line table, and CashierGuardsMigration applies that to three tables. The
 * two later migrations replace single update triggers under the same names with versions that run
 * on fewer updates.
 */
#include "server/schema/CashierGuards.h"

#include <QByteArray>

namespace {

// The message is placed between single quotes as it stands, so an apostrophe in it must already be
// doubled.
std::string Refusal(const std::string& message)
{
    return " BEGIN SELECT RAISE(ABORT, '" + message + "'); END;\n";
}

// Every column of a line but the reconciliation's.
const char* kLineContent[] = {"Period", "KeepAcntDate", "SerialNo", "BillID", "AccountID", "OtherATypeID",
                              "PersonID", "Summary", "DebitTotal", "LendTotal", "SettlementType",
                              "SettlementNo", "SettlementDate"};

// Gives "(NEW.[Period] IS NOT OLD.[Period] OR ...)". IS NOT treats NULL as a value, so a change
// from or to NULL counts, where <> would yield NULL and let it through. The outer parentheses keep
// the ORs together when a caller joins the test with AND.
std::string ContentChanged()
{
    std::string sql;
    for (const char* column : kLineContent)
        sql += std::string(sql.empty() ? "(" : " OR ") + "NEW.[" + column + "] IS NOT OLD.[" + column + "]";
    return sql + ")";
}

// A missing row, a NULL and a value under ten characters all fall back to 1800-01-01, so ordinary
// dates stay open. Dates compare as text: with '2024-03-31' stored, a line of 2024-03-31 is
// settled and one of 2024-04-01 is not.
const char* kSettleDate = "coalesce((SELECT CASE WHEN length(trim(SysValue)) >= 10 THEN trim(SysValue) END"
                          " FROM AAAAAHJ WHERE SysName = 'RPSettleDate' COLLATE NOCASE), '1800-01-01')";

// The condition calls an application function, so a connection that has not registered it cannot
// write these tables.
std::string EngineOnly(const std::string& table)
{
    std::string sql;
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        sql += "CREATE TRIGGER IF NOT EXISTS [" + table + "_cashier_" + QByteArray(event).toLower().toStdString() + "] BEFORE "
               + event + " ON [" + table + "] WHEN NOT QUILL_LEDGER_WRITING()"
               + Refusal("The cashier books change only through the cashier engine");
    return sql;
}

// Only a change of a line's content can meet the settle date: the change is tested first, so the
// reconciliation's writes of its own columns never read the settle date.
std::string SettledUpdateLock(const std::string& t)
{
    std::string columns;
    for (const char* column : kLineContent)
        columns += std::string(columns.empty() ? "" : ", ") + "[" + column + "]";
    // UPDATE OF looks at the columns a statement names, not at their values, so the change test is
    // still needed to let equal values be saved again. Testing both dates stops a line from being
    // moved out of the settled span or into it.
    return "CREATE TRIGGER IF NOT EXISTS [" + t + "_settled_update] BEFORE UPDATE OF " + columns + " ON [" + t
           + "] WHEN " + ContentChanged() + " AND (OLD.KeepAcntDate <= " + kSettleDate + " OR NEW.KeepAcntDate <= "
           + kSettleDate + ")" + Refusal("A line on or before the settle date cannot be changed");
}

// A reconciled line keeps its content; only a write of a content column can change it, so the
// reconciliation's writes of its own columns do not run the lock at all.
std::string ReconciledUpdateLock(const std::string& t)
{
    std::string columns;
    for (const char* column : kLineContent)
        columns += std::string(columns.empty() ? "" : ", ") + "[" + column + "]";
    // The old mark decides, so one statement cannot clear IsCheck and change the content together;
    // clearing it first, on its own, passes this lock.
    return "CREATE TRIGGER IF NOT EXISTS [" + t + "_reconciled_update] BEFORE UPDATE OF " + columns + " ON [" + t
           + "] WHEN coalesce(OLD.IsCheck, 0) = 1 AND " + ContentChanged() + Refusal("A reconciled line cannot be changed");
}

// With bank set, the table also gets the two locks that read IsCheck.
std::string LineLocks(const char* table, bool bank)
{
    const std::string t = table, settle = kSettleDate;
    std::string sql = EngineOnly(t);
    sql += "CREATE TRIGGER IF NOT EXISTS [" + t + "_settled_insert] BEFORE INSERT ON [" + t + "] WHEN NEW.KeepAcntDate <= " + settle
           + Refusal("The cashier books are settled up to this date");
    sql += "CREATE TRIGGER IF NOT EXISTS [" + t + "_settled_update] BEFORE UPDATE ON [" + t + "] WHEN (OLD.KeepAcntDate <= " + settle
           + " OR NEW.KeepAcntDate <= " + settle + ") AND " + ContentChanged()
           + Refusal("A line on or before the settle date cannot be changed");
    sql += "CREATE TRIGGER IF NOT EXISTS [" + t + "_settled_delete] BEFORE DELETE ON [" + t + "] WHEN OLD.KeepAcntDate <= " + settle
           + Refusal("A line on or before the settle date cannot be deleted");
    if (bank) {
        sql += "CREATE TRIGGER IF NOT EXISTS [" + t + "_reconciled_update] BEFORE UPDATE ON [" + t
               + "] WHEN coalesce(OLD.IsCheck, 0) = 1 AND " + ContentChanged()
               + Refusal("A reconciled line cannot be changed");
        sql += "CREATE TRIGGER IF NOT EXISTS [" + t + "_reconciled_delete] BEFORE DELETE ON [" + t
               + "] WHEN coalesce(OLD.IsCheck, 0) = 1" + Refusal("A reconciled line cannot be deleted");
    }
    sql += "CREATE INDEX IF NOT EXISTS [" + t + "_period_serial] ON [" + t + "] ([Period], [SerialNo], [KeepAcntDate]);\n";
    return sql;
}

}  // namespace

std::string CashierSettledUpdateMigration()
{
    std::string sql;
    // The drop must come first: IF NOT EXISTS would otherwise keep the older trigger of that name.
    for (const char* table : {"AAAAAHX", "AAAAAHU", "AAAAAHT"})
        sql += "DROP TRIGGER IF EXISTS [" + std::string(table) + "_settled_update];\n" + SettledUpdateLock(table);
    return sql;
}

std::string CashierReconciledUpdateMigration()
{
    std::string sql;
    // Just the two tables that LineLocks treats as bank tables carry this lock.
    for (const char* table : {"AAAAAHU", "AAAAAHT"})
        sql += "DROP TRIGGER IF EXISTS [" + std::string(table) + "_reconciled_update];\n" + ReconciledUpdateLock(table);
    return sql;
}

std::string CashierGuardsMigration()
{
    // The openings table is created before its triggers, which SQLite requires. It and AAAAAHV get
    // the engine guard alone, with no date or reconciliation lock.
    const std::string openings = kBankOpeningTable;
    return "CREATE TABLE IF NOT EXISTS [" + openings + "] ([AccountID] TEXT NOT NULL, [Kind] INTEGER NOT NULL,"
           " [Balance] REAL NOT NULL DEFAULT 0, PRIMARY KEY ([AccountID], [Kind]));\n"
           + LineLocks("AAAAAHX", false) + LineLocks("AAAAAHU", true) + LineLocks("AAAAAHT", true)
           + EngineOnly("AAAAAHV") + EngineOnly(openings);
}
