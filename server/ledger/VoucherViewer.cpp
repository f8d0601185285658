/*
 * Decides which vouchers an operator may see and expresses it as an SQL condition that other
 * queries embed. VoucherViewerOf reduces the operator to an id and one flag,
 * VisibleVoucherCondition writes the text with two placeholders, and BindVoucherViewer fills them.
 * The text and the binding must change together, as their order is all that links them.
 */
#include "server/ledger/VoucherViewer.h"

#include "platform/RecordIds.h"
#include "server/ledger/VoucherRows.h"

namespace {

constexpr int kSeeOthersRight = 418;

// Rights count from 1, so right 418 is the character at index 417. A string too short to hold the
// right does not grant it.
bool HasRight(const QString& rights, int right)
{
    return right <= rights.size() && rights.at(right - 1) == QLatin1Char('1');
}

}  // namespace

TVoucherViewer VoucherViewerOf(sqlite3* db, const QString& operatorId)
{
    TVoucherViewer viewer;
    viewer.OperatorID = operatorId.trimmed();
    // The administrator needs no operator row. For anyone else a missing row leaves SeesOthers
    // false.
    if (viewer.OperatorID == kAdministratorId) {
        viewer.SeesOthers = true;
        return viewer;
    }
    TStatement row(db, "SELECT IsManager, [Limit] FROM AAAAAHA WHERE PersonID = ?");
    row.Bind(viewer.OperatorID);
    if (row.Step())
        viewer.SeesOthers = row.Integer(0) == 1 || HasRight(row.Text(1), kSeeOthersRight);
    return viewer;
}

QString VisibleVoucherCondition(const QString& header, TVoucherScope scope)
{
    // Nearly every header is a finished voucher, so the draft mark is no index to search by: the
    // unary plus keeps the planner on the dates, periods or numbers the query names.
    const QString kept = scope == TVoucherScope::Finished
                             ? QStringLiteral("+%1.Draft = %2").arg(header).arg(kDraftFinished)
                             : QStringLiteral("%1.Draft <> %2").arg(header).arg(kDraftWriting);
    // A flag bound as 1 makes the OR true for every maker. The outer parentheses keep that OR
    // together when a query adds further conditions.
    return QStringLiteral("(%1 AND (%2.AuditingMan = ? OR ? = 1))").arg(kept, header);
}

TStatement& BindVoucherViewer(TStatement& statement, const TVoucherViewer& viewer)
{
    return statement.Bind(viewer.OperatorID).Bind(viewer.SeesOthers ? 1 : 0);
}

TDataPacket VisibleVoucherRows(sqlite3* db, const TVoucherViewer& viewer, const QString& sql,
                               qint64 billId)
{
    TStatement rows(db, sql.arg(VisibleVoucherCondition("h", TVoucherScope::Stored)));
    // The voucher id is bound first because its placeholder stands before the visibility condition
    // in the text.
    rows.Bind(billId);
    return BindVoucherViewer(rows, viewer).Packet();
}

bool VoucherVisibleTo(sqlite3* db, const TVoucherViewer& viewer, qint64 billId,
                      TVoucherScope scope)
{
    TStatement visible(db, "SELECT 1 FROM AAAAAHR h WHERE h.BillID = ? AND "
                               + VisibleVoucherCondition("h", scope));
    visible.Bind(billId);
    return BindVoucherViewer(visible, viewer).Step();
}
