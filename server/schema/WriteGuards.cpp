#include "server/schema/WriteGuards.h"

#include <QHash>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

std::mutex WritingMutex;
QHash<sqlite3*, int> WritingDepth;

void LedgerWritingFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3* db = sqlite3_context_db_handle(context);
    std::lock_guard lock(WritingMutex);
    sqlite3_result_int(context, WritingDepth.value(db) > 0 ? 1 : 0);
}

// The client-text scopes open on this thread, innermost last.
struct TextScope {
    const sqlite3* Db;
    bool ClientText;
};
thread_local std::vector<TextScope> textScopes;

void ClientTextFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, ClientTextRunning(sqlite3_context_db_handle(context)) ? 1 : 0);
}

void RegisterFunction(sqlite3* db, const char* name, void (*function)(sqlite3_context*, int, sqlite3_value**))
{
    if (sqlite3_create_function_v2(db, name, 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, function, nullptr,
                                   nullptr, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register the write guard ") + name + ": " + sqlite3_errmsg(db));
}

// The first open period: finished vouchers dated before it belong to closed periods. It is the
// current period, or the one after 12 while period 12 is closed and waits for the year's close.
const char* kCurrentPeriod =
    "((SELECT CAST(SysValue AS INTEGER) FROM AAAAAHJ WHERE SysName = 'period')"
    " + coalesce((SELECT trim(SysValue) = '1' FROM AAAAAHJ WHERE SysName = 'CheckOut12'), 0))";

std::string Refuse(const std::string& message)
{
    return " BEGIN SELECT RAISE(ABORT, '" + message + "'); END;\n";
}

std::string PostedHeader(const std::string& billId)
{
    return "EXISTS (SELECT 1 FROM AAAAAHR WHERE BillID = " + billId + " AND trim(AccountE) <> '')";
}

// The last day of the closed periods (NULL while none is closed): a finished voucher dated on or
// before it lies in a closed period, whatever its period column says.
const char* kLastClosedDay = "(SELECT max(EndDate) FROM AAAAAGH WHERE Period < "
    "((SELECT CAST(SysValue AS INTEGER) FROM AAAAAHJ WHERE SysName = 'period')"
    " + coalesce((SELECT trim(SysValue) = '1' FROM AAAAAHJ WHERE SysName = 'CheckOut12'), 0)))";

// The row's period, or with byDate its date as well, lies in a closed period.
std::string InClosedPeriod(const std::string& period, const std::string& date, bool byDate)
{
    const std::string byPeriod = period + " < " + kCurrentPeriod;
    return byDate ? "(" + byPeriod + " OR " + date + " <= " + kLastClosedDay + ")" : byPeriod;
}

std::string ClosedHeader(const std::string& billId, bool byDate)
{
    return "EXISTS (SELECT 1 FROM AAAAAHR WHERE BillID = " + billId + " AND Draft = 2 AND "
           + InClosedPeriod("Period", "[Date]", byDate) + ")";
}

std::string LineOfSerial(const std::string& serial, const std::string& condition)
{
    return "EXISTS (SELECT 1 FROM AAAAAHO o WHERE o.BillSerial = " + serial + " AND " + condition + ")";
}

// Header columns that make up a posted voucher; its posting mark and red-reversal links change
// only through the ledger, its cash-flow lock freely.
const char* kHeaderContent[] = {"BillID", "Date", "VoucherNo", "CountType", "Summary", "Period",
                                "AdjunctCount", "Draft", "VchType", "AuditingMan", "CheckE",
                                "CasherID", "CheckError", "OriginVchcode", "ModeNo"};
const char* kLedgerOnlyHeader[] = {"AccountE", "Abolish", "OldAbolish", "RedVchCode"};
// A posted voucher of an open period keeps everything but its number, which the ledger's
// renumbering may change.
const char* kPostedContent[] = {"BillID", "Date", "CountType", "Summary", "Period", "AdjunctCount",
                                "Draft", "VchType", "AuditingMan", "CheckE", "CasherID", "CheckError",
                                "OriginVchcode", "ModeNo"};

template <size_t N>
std::string AnyChanged(const char* const (&columns)[N])
{
    std::string sql;
    for (const char* column : columns)
        sql += std::string(sql.empty() ? "" : " OR ") + "NEW.[" + column + "] IS NOT OLD.[" + column + "]";
    return "(" + sql + ")";
}

// BEFORE INSERT, UPDATE and DELETE triggers that refuse a row of the table when the guard holds
// for it (the new row, the old or the new one, the old row).
std::string RowTriggers(const char* table, const char* name,
                        const std::function<std::string(const std::string& row)>& guard,
                        const std::string& message)
{
    const std::string prefix = std::string("CREATE TRIGGER [") + table + "_" + name + "_";
    const std::string on = std::string(" ON [") + table + "] WHEN ";
    return prefix + "insert] BEFORE INSERT" + on + guard("NEW") + Refuse(message)
           + prefix + "update] BEFORE UPDATE" + on + "(" + guard("OLD") + ") OR (" + guard("NEW") + ")"
           + Refuse(message)
           + prefix + "delete] BEFORE DELETE" + on + guard("OLD") + Refuse(message);
}

std::string BalanceTriggers()
{
    return EngineOnlyTableTriggers("AAAAAIM", "The kept balances change only by posting");
}

std::string PostedHeaderUpdateTrigger()
{
    return "CREATE TRIGGER [AAAAAHR_posted_update] BEFORE UPDATE ON [AAAAAHR]"
           " WHEN (trim(OLD.AccountE) <> '' AND (" + AnyChanged(kPostedContent)
           + " OR (NOT QUILL_LEDGER_WRITING() AND NEW.VoucherNo IS NOT OLD.VoucherNo)))"
           " OR (NOT QUILL_LEDGER_WRITING() AND " + AnyChanged(kLedgerOnlyHeader) + ")"
           + Refuse("A posted voucher cannot be changed, and only posting marks a voucher posted");
}

std::string PostedHeaderTriggers()
{
    std::string sql;
    sql += "CREATE TRIGGER [AAAAAHR_posted_insert] BEFORE INSERT ON [AAAAAHR]"
           " WHEN trim(NEW.AccountE) <> '' AND NOT QUILL_LEDGER_WRITING()"
           + Refuse("A voucher is posted only by posting it");
    sql += PostedHeaderUpdateTrigger();
    sql += "CREATE TRIGGER [AAAAAHR_posted_delete] BEFORE DELETE ON [AAAAAHR]"
           " WHEN trim(OLD.AccountE) <> ''" + Refuse("A posted voucher cannot be deleted");
    return sql;
}

std::string ClosedHeaderTriggers(bool byDate)
{
    auto closed = [byDate](const std::string& row) {
        return row + ".Draft = 2 AND " + InClosedPeriod(row + ".Period", row + ".[Date]", byDate);
    };
    std::string sql;
    sql += "CREATE TRIGGER [AAAAAHR_closed_insert] BEFORE INSERT ON [AAAAAHR]"
           " WHEN " + closed("NEW")
           + Refuse("The period of the voucher is closed");
    sql += "CREATE TRIGGER [AAAAAHR_closed_update] BEFORE UPDATE ON [AAAAAHR]"
           " WHEN ((" + closed("OLD") + ") OR (" + closed("NEW") + ")) AND (" + AnyChanged(kHeaderContent) + " OR "
           + AnyChanged(kLedgerOnlyHeader) + ")" + Refuse("The period of the voucher is closed");
    sql += "CREATE TRIGGER [AAAAAHR_closed_delete] BEFORE DELETE ON [AAAAAHR]"
           " WHEN " + closed("OLD")
           + Refuse("The period of the voucher is closed");
    return sql;
}

// A line of a posted voucher or of a closed period.
std::string LockedLine(const std::string& row, bool byDate)
{
    return PostedHeader(row + ".BillID") + " OR " + ClosedHeader(row + ".BillID", byDate)
           + " OR (" + InClosedPeriod(row + ".period", row + ".date", byDate) + " AND EXISTS (SELECT 1 FROM AAAAAHR WHERE"
           " BillID = " + row + ".BillID AND Draft = 2))";
}

// Every column of a voucher line but its reconciliation group.
const char* kLineContent[] = {"BillID", "BillSerial", "AccountID", "DebitTotal", "LendTotal", "debitqty",
                              "lendqty", "Quantity", "Price", "ClientID", "PersonID", "ProjectID",
                              "ItemsID", "SettleID", "JBillNo", "JDate", "Comment", "Orientation",
                              "ReadOnly", "SumTo", "memo", "vchtype", "Abolish", "date", "period",
                              "DebitForeignTotal", "LendForeignTotal", "ForeignRate"};

std::string LineTriggers(bool byDate)
{
    auto lineGuard = [byDate](const std::string& row) { return LockedLine(row, byDate); };
    // Custom values belong to a line by its serial.
    auto customGuard = [lineGuard](const std::string& row) {
        return LineOfSerial(row + ".BillSerial", "(" + lineGuard("o") + ")");
    };
    const std::string message = "The lines of a posted voucher or of a closed period cannot be changed";
    return RowTriggers("AAAAAHO", "guard", lineGuard, message)
           + RowTriggers("AAAAAHM", "guard", customGuard, message);
}

} // namespace

std::string EngineOnlyTableTriggers(const char* table, const std::string& message)
{
    return RowTriggers(table, "ledger", [](const std::string&) { return "NOT QUILL_LEDGER_WRITING()"; },
                       message);
}

std::string EngineOnlyTableAfterTriggers(const char* table, const std::string& message)
{
    std::string sql;
    const struct {
        const char* name;
        const char* event;
    } actions[] = {{"insert", "INSERT"}, {"update", "UPDATE"}};
    for (const auto& action : actions) {
        const std::string name = std::string("[") + table + "_ledger_" + action.name + "]";
        sql += "DROP TRIGGER IF EXISTS " + name + ";\nCREATE TRIGGER " + name + " AFTER " + action.event + " ON ["
               + table + "] WHEN NOT QUILL_LEDGER_WRITING()" + Refuse(message);
    }
    return sql;
}

void RegisterWriteGuardFunctions(sqlite3* db)
{
    RegisterFunction(db, "QUILL_LEDGER_WRITING", LedgerWritingFunction);
    RegisterFunction(db, "QUILL_CLIENT_TEXT", ClientTextFunction);
}

TClientTextScope::TClientTextScope(const sqlite3* db, bool clientText) : Db(db)
{
    textScopes.push_back({db, clientText});
}

TClientTextScope::~TClientTextScope()
{
    for (auto it = textScopes.rbegin(); it != textScopes.rend(); ++it) {
        if (it->Db == Db) {
            textScopes.erase(std::next(it).base());
            return;
        }
    }
}

bool ClientTextRunning(const sqlite3* db)
{
    for (auto it = textScopes.rbegin(); it != textScopes.rend(); ++it) {
        if (it->Db == db)
            return it->ClientText;
    }
    return false;
}

TLedgerWriting::TLedgerWriting(sqlite3* db) : Db(db)
{
    std::lock_guard lock(WritingMutex);
    ++WritingDepth[Db];
}

TLedgerWriting::~TLedgerWriting()
{
    std::lock_guard lock(WritingMutex);
    if (--WritingDepth[Db] <= 0)
        WritingDepth.remove(Db);
}

std::string LedgerGuardsMigration()
{
    // RowVersion counts the changes of a finished voucher, so that an edit loaded before another
    // session's change is refused instead of overwriting it.
    return "ALTER TABLE [AAAAAHR] ADD COLUMN [RowVersion] INTEGER NOT NULL DEFAULT 0;\n"
           "CREATE INDEX [AAAAAHR_draft] ON [AAAAAHR] ([Draft]);\n"
           + BalanceTriggers() + PostedHeaderTriggers() + ClosedHeaderTriggers(false) + LineTriggers(false);
}

std::string ClosedYearEndGuardsMigration()
{
    std::string sql;
    for (const char* trigger : {"AAAAAHR_closed_insert", "AAAAAHR_closed_update", "AAAAAHR_closed_delete",
                                "AAAAAHO_guard_insert", "AAAAAHO_guard_update", "AAAAAHO_guard_delete",
                                "AAAAAHM_guard_insert", "AAAAAHM_guard_update", "AAAAAHM_guard_delete"})
        sql += std::string("DROP TRIGGER IF EXISTS [") + trigger + "];\n";
    return sql + ClosedHeaderTriggers(false) + LineTriggers(false);
}

std::string RenumberPostedGuardMigration()
{
    return "DROP TRIGGER IF EXISTS [AAAAAHR_posted_update];\n" + PostedHeaderUpdateTrigger();
}

namespace {

// The line guard on updates that leaves a line's reconciliation group free.
std::string LineUpdateTrigger(bool byDate)
{
    return "DROP TRIGGER IF EXISTS [AAAAAHO_guard_update];\n"
           "CREATE TRIGGER [AAAAAHO_guard_update] BEFORE UPDATE ON [AAAAAHO] WHEN ((" + LockedLine("OLD", byDate)
           + ") OR (" + LockedLine("NEW", byDate) + ")) AND " + AnyChanged(kLineContent)
           + Refuse("The lines of a posted voucher or of a closed period cannot be changed");
}

// A finished voucher's lines carry its date and period: a line that disagrees with its header is
// refused, and so is a header change that would leave its lines disagreeing. The ledger, which
// moves both in one unit of work, writes them in an order that never disagrees.
std::string AgreementTriggers()
{
    const std::string message = "The date and period of a voucher line must be those of its voucher";
    auto lineDisagrees = [](const std::string& row) {
        return "EXISTS (SELECT 1 FROM AAAAAHR h WHERE h.BillID = " + row + ".BillID AND h.Draft = 2 AND (h.[Date] IS NOT "
               + row + ".date OR h.Period IS NOT " + row + ".period))";
    };
    return "CREATE TRIGGER [AAAAAHO_agree_insert] BEFORE INSERT ON [AAAAAHO] WHEN " + lineDisagrees("NEW")
           + Refuse(message)
           + "CREATE TRIGGER [AAAAAHO_agree_update] BEFORE UPDATE OF BillID, date, period ON [AAAAAHO] WHEN "
           + lineDisagrees("NEW") + Refuse(message)
           + "CREATE TRIGGER [AAAAAHR_agree_update] BEFORE UPDATE OF Draft, [Date], Period ON [AAAAAHR] WHEN NEW.Draft = 2"
             " AND EXISTS (SELECT 1 FROM AAAAAHO o WHERE o.BillID = NEW.BillID AND (o.date IS NOT NEW.[Date]"
             " OR o.period IS NOT NEW.Period))" + Refuse(message);
}

} // namespace

std::string ReconcileGroupGuardMigration()
{
    return LineUpdateTrigger(false);
}

std::string ClosedByDateGuardsMigration()
{
    std::string sql;
    for (const char* trigger : {"AAAAAHR_closed_insert", "AAAAAHR_closed_update", "AAAAAHR_closed_delete",
                                "AAAAAHO_guard_insert", "AAAAAHO_guard_delete", "AAAAAHM_guard_insert",
                                "AAAAAHM_guard_update", "AAAAAHM_guard_delete", "AAAAAHO_agree_insert",
                                "AAAAAHO_agree_update", "AAAAAHR_agree_update"})
        sql += std::string("DROP TRIGGER IF EXISTS [") + trigger + "];\n";
    // LineTriggers makes the old line update guard too; the one that frees the group replaces it.
    return sql + "DROP TRIGGER IF EXISTS [AAAAAHO_guard_update];\n" + ClosedHeaderTriggers(true) + LineTriggers(true)
           + LineUpdateTrigger(true) + AgreementTriggers();
}

std::string ClientSwitchRowsMigration()
{
    return "DROP TRIGGER IF EXISTS [AAAAAHK_client_rows];\n"
           "CREATE TRIGGER [AAAAAHK_client_rows] BEFORE UPDATE ON [AAAAAHK]"
           " WHEN QUILL_CLIENT_TEXT() AND (OLD.ConID IS NOT 73 OR NEW.ConID IS NOT 73)"
           + Refuse("SQL text may change only switch 73 of table AAAAAHK; the other switches are written by the "
                    "configuration window");
}
