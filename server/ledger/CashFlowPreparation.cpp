/*
 * Lists the lines of finished vouchers that touch a cash-flow account, and guards a voucher's
 * allocation with a lock that remembers its holder. The lock flag lives on the voucher row and the
 * holder in a side table, so LockOf reads them together for both LockVoucherCashFlow and
 * CashFlowAllocationOpenTo. Locking reads, decides and writes both places within one unit of work.
 */
#include "server/ledger/CashFlowPreparation.h"

#include "server/ledger/LedgerError.h"
#include "server/schema/CashFlowLockHolder.h"
#include "server/schema/VoucherSideTables.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

namespace {

using namespace CashFlowLockStatus;

bool IsDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

struct TLock {
    bool Found = false;
    QString Holder;
    bool Locked = false;
};

// The left join keeps a voucher nobody has held, with an empty holder. A missing or unfinished
// voucher gives Found false, which callers must test before the other two fields.
TLock LockOf(sqlite3* db, qint64 billId)
{
    TStatement lock(db, QStringLiteral("SELECT trim(coalesce(o.Holder, '')), coalesce(h.CashFlowLock, 0) FROM AAAAAHR h"
                                       " LEFT JOIN [%1] o ON o.BillID = h.BillID WHERE h.BillID = ? AND h.Draft = 2")
                            .arg(QLatin1String(kCashFlowLockHolderTable)));
    lock.Bind(billId);
    if (!lock.Step())
        return {};
    return {true, lock.Text(0), lock.Integer(1) > 0};
}

}  // namespace

TDataPacket CashFlowVoucherRows(sqlite3* db, const TVoucherViewer& viewer, const QString& start,
                                const QString& end, bool includeDone)
{
    if (!IsDate(start) || !IsDate(end))
        throw ELedgerError(LedgerCode::NotFound, QStringLiteral("The dates \"%1\" and \"%2\" are not dates").arg(start, end));
    // The EXISTS tests the voucher, not the line, so one cash-flow line brings in all the lines of
    // its voucher.
    TStatement rows(db, QStringLiteral(
        "SELECT h.BillID AS dxvchcode, coalesce(a.CheckMoneySpare, 0) AS acheck,"
        " coalesce(d.Done, 0) AS dxcashover, coalesce(o.Holder, '') AS cashfloweid,"
        " coalesce(h.CashFlowLock, 0) AS cashflowlock, h.Date AS date, t.vtShortName AS dxpzz,"
        " h.VoucherNo AS dxcomment, a.CodeName AS ausercode, a.LongName AS aname,"
        " l.Comment AS dxsummary, l.DebitTotal AS dadtotal, l.LendTotal AS daltotal"
        " FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID"
        " LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID"
        " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
        " LEFT JOIN [%1] d ON d.BillID = h.BillID LEFT JOIN [%3] o ON o.BillID = h.BillID"
        " WHERE h.Date >= ? AND h.Date <= ? AND %2 AND (? = 1 OR coalesce(d.Done, 0) <> 1)"
        " AND EXISTS (SELECT 1 FROM AAAAAHO c JOIN AAAAAGE ca ON ca.SelfID = c.AccountID"
        " WHERE c.BillID = h.BillID AND ca.CheckMoneySpare = 1)"
        " ORDER BY h.Date, h.CountType, h.VoucherNo, h.BillID, l.BillSerial")
        .arg(QLatin1String(kCashFlowDoneTable), VisibleVoucherCondition(QStringLiteral("h")),
             QLatin1String(kCashFlowLockHolderTable)));
    // Values go in the order of the question marks: the dates, then those of the visibility
    // condition, then includeDone. Moving one shifts the rest.
    rows.Bind(start).Bind(end);
    BindVoucherViewer(rows, viewer);
    rows.Bind(includeDone ? 1 : 0);
    return rows.Packet();
}

int LockVoucherCashFlow(sqlite3* db, const TVoucherViewer& viewer, qint64 billId, int state)
{
    if (state != Locked && state != Unlocked)
        return Failed;
    TUnitOfWork unit(db, "Locking a voucher's cash-flow allocation");
    const TLock lock = LockOf(db, billId);
    if (!lock.Found || !VoucherVisibleTo(db, viewer, billId))
        return Failed;
    const bool held = !lock.Holder.isEmpty() && lock.Holder != viewer.OperatorID;
    // If another operator holds it locked, asking to lock gives -100 and asking to unlock -101; if
    // he holds it unlocked, both give -101.
    if (held)
        return lock.Locked && state == Locked ? LockedByOther : HeldByOther;
    if (lock.Locked && state == Locked)
        return AlreadyLocked;
    TStatement write(db, "UPDATE AAAAAHR SET CashFlowLock = ? WHERE BillID = ?");
    write.Bind(state).Bind(billId).Run();
    // Unlocking records the operator too, so the allocation stays reserved for him: once he has
    // locked and unlocked it, another operator gets HeldByOther.
    TStatement hold(db, QStringLiteral("INSERT INTO [%1] (BillID, Holder) VALUES (?, ?)"
                                       " ON CONFLICT (BillID) DO UPDATE SET Holder = excluded.Holder")
                            .arg(QLatin1String(kCashFlowLockHolderTable)));
    hold.Bind(billId).Bind(viewer.OperatorID).Run();
    unit.Commit();
    return state;
}

bool CashFlowAllocationOpenTo(sqlite3* db, const QString& operatorId, qint64 billId)
{
    const TLock lock = LockOf(db, billId);
    return lock.Found && !lock.Locked && (lock.Holder.isEmpty() || lock.Holder == operatorId);
}
