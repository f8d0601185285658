#include "server/accountset/SystemRebuild.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/KeptBalances.h"
#include "server/schema/CashierGuards.h"
#include "server/schema/OpeningColumns.h"
#include "server/schema/CashFlowLockHolder.h"
#include "server/schema/VoucherSideTables.h"
#include "server/schema/WriteGuards.h"
#include "server/setupdata/BasicRecords.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace {

void Exec(sqlite3* db, const std::string& sql)
{
    ExecSql(db, sql, "Rebuilding the account set");
}

// Runs a deletion of most of a table's rows without its indexes and the guards that refuse
// deletions, all made again afterwards on what is left: the rows then go in their own order
// instead of one entry of every index and one guard at a time (a million voucher lines take
// seconds, not minutes). The guards keep other writers off posted vouchers and closed periods;
// the rebuild has lifted the posting marks and holds the set alone inside its unit of work, so a
// kill or a failure brings every index and guard back with the rows.
void DeleteWithoutIndexesAndGuards(sqlite3* db, const char* table, const std::string& deletion)
{
    std::vector<std::pair<std::string, std::string>> objects;  // (kind and name, its statement)
    {
        TStatement select(db, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL"
                              " AND (type = 'index' OR (type = 'trigger' AND sql LIKE '%BEFORE DELETE ON%'"
                              " AND sql LIKE '%RAISE%'))");
        select.Bind(QString::fromLatin1(table));
        while (select.Step())
            objects.emplace_back((select.Text(0) + " [" + select.Text(1) + "]").toStdString(), select.Text(2).toStdString());
    }
    for (const auto& object : objects)
        Exec(db, "DROP " + object.first);
    Exec(db, deletion);
    for (const auto& object : objects)
        Exec(db, object.second);
}

// Every voucher goes, or every finished one when the drafts stay, with its lines, their custom
// values and its cash-flow allocations. When every voucher goes the lines and headers are emptied
// whole, which frees their pages at once instead of rewriting each.
void RemoveVouchers(sqlite3* db, bool drafts)
{
    const std::string chosen = std::string("(SELECT BillID FROM AAAAAHR") + (drafts ? ")" : " WHERE Draft = 2)");
    const std::string ofChosen = drafts ? std::string() : " WHERE BillID IN " + chosen;
    for (const char* table : {kCashFlowAllocationTable, kCashFlowDoneTable, kCashFlowLockHolderTable})
        Exec(db, std::string("DELETE FROM [") + table + "]" + ofChosen);
    if (drafts) {
        // Custom values belong to lines only: with every line they all go.
        DeleteWithoutIndexesAndGuards(db, "AAAAAHM", "DELETE FROM AAAAAHM");
    } else {
        DeleteWithoutIndexesAndGuards(db, "AAAAAHM",
                                      "DELETE FROM AAAAAHM WHERE BillSerial IN (SELECT BillSerial FROM AAAAAHO"
                                          + ofChosen + ")");
    }
    DeleteWithoutIndexesAndGuards(db, "AAAAAHO", "DELETE FROM AAAAAHO" + ofChosen);
    DeleteWithoutIndexesAndGuards(db, "AAAAAHR", "DELETE FROM AAAAAHR" + ofChosen);
}

void ClearOpenings(sqlite3* db)
{
    Exec(db, "UPDATE AAAAAGE SET DebitTTL00 = 0, LendTTL00 = 0, wDebitTTL00 = 0, wLendTTL00 = 0, Debit00 = 0,"
             " Lend00 = 0, DebitLend = 0, wDebit00 = 0, wLend00 = 0, wDebitLend = 0");
    Exec(db, "DELETE FROM AAAAAGP");
    Exec(db, std::string("DELETE FROM [") + kOpeningItemTable + "]");
}

void ClearCashier(sqlite3* db, bool openings)
{
    WriteSystemValue(db, "RPSettleDate", "1800-01-01");
    WriteSystemValue(db, "RPSettleDateBak", "1800-01-01");
    const std::string lines = openings ? "" : " WHERE Period > 0";
    for (const char* bank : {"AAAAAHT", "AAAAAHU"})
        Exec(db, std::string("UPDATE [") + bank + "] SET IsCheck = 0" + lines);
    for (const char* journal : {"AAAAAHT", "AAAAAHU", "AAAAAHX"})
        Exec(db, std::string("DELETE FROM [") + journal + "]" + lines);
    Exec(db, "DELETE FROM AAAAAHW");
    if (!openings)
        return;
    Exec(db, "DELETE FROM AAAAAHV");
    Exec(db, std::string("DELETE FROM [") + kBankOpeningTable + "]");
    WriteSystemValue(db, "RPInitOver", "0");
}

}  // namespace

void RebuildAccountSet(TDatabase& set, const TRebuildOptions& options)
{
    sqlite3* db = set.Handle();
    TUnitOfWork unit(db, "Rebuilding the account set");
    const TLedgerWriting writing(db);
    // Period 1 current first: no voucher then lies in a closed period.
    WriteSystemValue(db, "period", "1");
    WriteSystemValue(db, "CheckOut12", "0");
    RemoveVouchers(db, options.ClearDrafts);
    Exec(db, "DELETE FROM AAAAAIM");
    if (options.ClearOpenings)
        ClearOpenings(db);
    // Before the balances are rebuilt, so a purged account leaves no balance row behind.
    if (options.PurgeDeletedRecords)
        SetupData::PurgeDeletedRecords(set);
    RebuildOpeningBalances(db);
    WriteSystemValue(db, "INIOVER", "0");
    WriteSystemValue(db, "OpenPeriod", "1");
    if (options.ClearFixedAssets)
        for (const char* table : {"AAAAAIB", "AAAAAIC", "AAAAAID", "AAAAAIE", "AAAAAIF", "AssetEquipment"})
            Exec(db, std::string("DELETE FROM [") + table + "]");
    if (options.ClearPayroll)
        for (const char* table : {"AAAAAIP", "AAAAAIT", "AAAAAIU"})
            Exec(db, std::string("DELETE FROM [") + table + "]");
    if (options.Cashier != 0)
        ClearCashier(db, options.Cashier > 0);
    unit.Commit();
}
