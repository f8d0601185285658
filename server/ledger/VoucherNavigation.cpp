/*
 * Finds the voucher to show next by querying one id at a time, so no list or position is kept
 * between calls. FindVoucher chooses the query for the step; each one starts from VisibleHeaders,
 * adds its own condition and order, and takes the first row. The helpers answer 0 for nothing
 * found, and FindVoucher turns that into -1 for Previous alone.
 */
#include "server/ledger/VoucherNavigation.h"

#include "server/storage/Statement.h"

namespace {

constexpr qint64 kNoMove = -1;

// The order of the books, both ways; the key columns also make the row value of a voucher.
const char* kForward = "h.Period, h.CountType, h.VoucherNo, h.BillID";
// DESC applies to a single column, so each one needs its own to make this the exact reverse of
// kForward.
const char* kBackward = "h.Period DESC, h.CountType DESC, h.VoucherNo DESC, h.BillID DESC";

// Ends inside the WHERE clause, so callers append " AND ..." or an order. The viewer's markers
// come first in the text and must be bound before the caller's own values.
QString VisibleHeaders()
{
    return QStringLiteral("SELECT h.BillID FROM AAAAAHR h WHERE %1")
        .arg(VisibleVoucherCondition("h"));
}

qint64 FirstId(TStatement& query)
{
    return query.Step() ? query.Integer(0) : 0;
}

qint64 EdgeOfPeriod(sqlite3* db, const TVoucherViewer& viewer, int period, bool last)
{
    TStatement query(db, VisibleHeaders() + QStringLiteral(" AND h.Period = ? ORDER BY %1 LIMIT 1")
                                                .arg(last ? kBackward : kForward));
    BindVoucherViewer(query, viewer).Bind(period);
    return FirstId(query);
}

// The neighbour of a visible voucher in the order of the books (0 when it has none).
qint64 Neighbour(sqlite3* db, const TVoucherViewer& viewer, qint64 billId, bool next)
{
    // Row values compare column by column: (5, 1, 12, 80) comes before (5, 2, 1, 40) because the
    // type decides before the number. The sort must run away from the shown voucher, forward for
    // ">" and backward for "<"; otherwise LIMIT 1 would give the farthest voucher, not the
    // nearest.
    TStatement query(db, VisibleHeaders()
                             + QStringLiteral(" AND (%1) %2 (SELECT Period, CountType, VoucherNo,"
                                              " BillID FROM AAAAAHR WHERE BillID = ?)"
                                              " ORDER BY %3 LIMIT 1")
                                   .arg(kForward, next ? ">" : "<", next ? kForward : kBackward));
    BindVoucherViewer(query, viewer).Bind(billId);
    return FirstId(query);
}

qint64 LastOfAll(sqlite3* db, const TVoucherViewer& viewer)
{
    TStatement query(db, VisibleHeaders() + QStringLiteral(" ORDER BY %1 LIMIT 1").arg(kBackward));
    BindVoucherViewer(query, viewer);
    return FirstId(query);
}

qint64 Locate(sqlite3* db, const TVoucherViewer& viewer, const TVoucherStepKey& key)
{
    // If several visible vouchers share the number, the lowest id is taken.
    TStatement query(db, VisibleHeaders() + " AND h.Period = ? AND h.CountType = ? AND"
                                            " h.VoucherNo = ? ORDER BY h.BillID LIMIT 1");
    BindVoucherViewer(query, viewer).Bind(key.Period).Bind(key.VoucherTypeID).Bind(key.VoucherNo);
    return FirstId(query);
}

}  // namespace

qint64 FindVoucher(sqlite3* db, const TVoucherViewer& viewer, TVoucherStep step,
                   const TVoucherStepKey& key)
{
    switch (step) {
    case TVoucherStep::First:
    case TVoucherStep::Last:
        return EdgeOfPeriod(db, viewer, key.Period, step == TVoucherStep::Last);
    case TVoucherStep::Locate:
        return Locate(db, viewer, key);
    case TVoucherStep::Next:
        // A voucher that is not visible stands after the last one, so nothing follows it.
        return VoucherVisibleTo(db, viewer, key.BillID) ? Neighbour(db, viewer, key.BillID, true)
                                                        : 0;
    case TVoucherStep::Previous:
        break;
    }
    // From that same place after the end, the step back leads to the last voucher of all periods,
    // not just of key.Period.
    const qint64 found = VoucherVisibleTo(db, viewer, key.BillID)
                             ? Neighbour(db, viewer, key.BillID, false)
                             : LastOfAll(db, viewer);
    return found != 0 ? found : kNoMove;
}
