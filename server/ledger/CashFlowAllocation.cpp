/*
 * Lists the cash-flow items and reads, stores and removes a voucher's allocation to them.
 * StoreCashFlowStep checks access, then the item, and only then lets WriteStep change a table.
 * Each step commits by itself, so a series broken off halfway keeps the steps already done. Rows,
 * mark and lock holder lie in separate tables tied by BillID, which is why removal has to go
 * through all three.
 */
#include "server/ledger/CashFlowAllocation.h"

#include "server/ledger/CashFlowPreparation.h"
#include "server/schema/CashFlowLockHolder.h"
#include "server/schema/VoucherSideTables.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

// Starts with a comma because it is appended to a column list. Month 3 of side D becomes ",
// D_ttl03 AS D_Ttl03"; the twelve D columns come before the twelve L columns.
QString OpeningColumns()
{
    QString columns;
    for (const char* side : {"D", "L"})
        for (int month = 1; month <= 12; ++month)
            columns += QStringLiteral(", %1_ttl%2 AS %1_Ttl%2")
                           .arg(QLatin1String(side))
                           .arg(month, 2, 10, QLatin1Char('0'));
    return columns;
}

// Asked again for each step, so an allocation locked between two steps refuses the next one.
bool AllocationOpen(sqlite3* db, const TVoucherViewer& viewer, qint64 billId)
{
    return VoucherVisibleTo(db, viewer, billId) && CashFlowAllocationOpenTo(db, viewer.OperatorID, billId);
}

bool ItemExists(sqlite3* db, int itemId)
{
    TStatement item(db, "SELECT 1 FROM AAAAAGJ WHERE id = ?");
    item.Bind(itemId);
    return item.Step();
}

void WriteStep(sqlite3* db, qint64 billId, TCashFlowStep step, const TCashFlowRow& row)
{
    switch (step) {
    case TCashFlowStep::Balanced:
    case TCashFlowStep::Unbalanced: {
        // A voucher has one mark, which a later confirmation overwrites in either direction. The
        // allocation rows are not touched.
        TStatement mark(db, QStringLiteral("INSERT INTO [%1] (BillID, Done) VALUES (?, ?)"
                                           " ON CONFLICT (BillID) DO UPDATE SET Done = excluded.Done")
                                .arg(QLatin1String(kCashFlowDoneTable)));
        mark.Bind(billId).Bind(step == TCashFlowStep::Balanced ? 1 : 0).Run();
        break;
    }
    // The mark stays as it was; only the rows go. Clearing a voucher without rows succeeds as
    // well.
    case TCashFlowStep::Clear: {
        TStatement clear(db, QStringLiteral("DELETE FROM [%1] WHERE BillID = ?")
                                 .arg(QLatin1String(kCashFlowAllocationTable)));
        clear.Bind(billId).Run();
        break;
    }
    case TCashFlowStep::Row: {
        // Nothing here replaces an earlier row, so the caller clears before sending the rows
        // again. Amounts are stored in hundreds of fen: 12345 becomes 123.45.
        TStatement insert(db, QStringLiteral("INSERT INTO [%1] (BillID, ItemID, Inflow, Outflow,"
                                             " Date) VALUES (?, ?, ?, ?, ?)")
                                  .arg(QLatin1String(kCashFlowAllocationTable)));
        insert.Bind(billId).Bind(row.ItemID).Bind(double(row.InflowFen) / 100.0)
            .Bind(double(row.OutflowFen) / 100.0).Bind(row.Date).Run();
        break;
    }
    }
}

}  // namespace

TDataPacket CashFlowItemRows(sqlite3* db, bool withOpenings)
{
    const QString columns = withOpenings
                                ? "id, CodeName, ShortName, Direction" + OpeningColumns()
                                : QStringLiteral("id, ParentID, NodeSum, CodeName, ShortName, Direction");
    TStatement items(db, QStringLiteral("SELECT %1 FROM AAAAAGJ ORDER BY CodeName, id").arg(columns));
    return items.Packet();
}

TDataPacket VoucherCashFlowRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId)
{
    // The second argument puts a %1 back into the text, the place VisibleVoucherRows fills with
    // its own condition. The left join keeps an allocation row whose item is not found, with null
    // code and name.
    return VisibleVoucherRows(
        db, viewer,
        QStringLiteral("SELECT c.msdid, c.ItemID AS msdType, i.CodeName AS mstusercode,"
                       " i.ShortName AS mstname, c.Inflow AS input, c.Outflow AS output"
                       " FROM [%1] c JOIN AAAAAHR h ON h.BillID = c.BillID"
                       " LEFT JOIN AAAAAGJ i ON i.id = c.ItemID"
                       " WHERE h.BillID = ? AND %2 ORDER BY i.CodeName, c.msdid")
            .arg(QLatin1String(kCashFlowAllocationTable), QStringLiteral("%1")),
        billId);
}

bool StoreCashFlowStep(sqlite3* db, const TVoucherViewer& viewer, qint64 billId,
                       TCashFlowStep step, const TCashFlowRow& row)
{
    TUnitOfWork unit(db, "store a cash-flow allocation");
    if (!AllocationOpen(db, viewer, billId))
        return false;
    // Only a row step names an item. The other steps may carry the default row, whose ItemID 0
    // must not make them fail.
    if (step == TCashFlowStep::Row && !ItemExists(db, row.ItemID))
        return false;
    WriteStep(db, billId, step, row);
    unit.Commit();
    return true;
}

// Looks at the rows alone: a voucher that has only a mark counts as having no allocation.
bool HasCashFlowAllocation(sqlite3* db, qint64 billId)
{
    TStatement rows(db, QStringLiteral("SELECT 1 FROM [%1] WHERE BillID = ? LIMIT 1")
                            .arg(QLatin1String(kCashFlowAllocationTable)));
    rows.Bind(billId);
    return rows.Step();
}

void RemoveCashFlowAllocation(sqlite3* db, qint64 billId)
{
    // The deletions must stand or fall with the caller's change to the voucher, so they need its
    // open unit. Neither viewer nor lock is checked here; that is left to the caller.
    TUnitOfWork::RequireOpen(db, "Removing a cash-flow allocation");
    for (const char* table : {kCashFlowAllocationTable, kCashFlowDoneTable, kCashFlowLockHolderTable}) {
        TStatement remove(db, QStringLiteral("DELETE FROM [%1] WHERE BillID = ?").arg(QLatin1String(table)));
        remove.Bind(billId).Run();
    }
}
