#pragma once
// Who is looking at vouchers, and which of them that operator may see: every finished voucher
// for the administrator, a supervisor and an operator granted right 418; otherwise only the
// vouchers the operator made. A header still being written (Draft 3) is never shown to anyone.
// The chart keeps no per-operator account restriction, so no account hides a voucher.

#include "platform/DataPacket.h"
#include "server/storage/Statement.h"

#include <QString>

struct sqlite3;

struct TVoucherViewer {
    QString OperatorID;
    bool SeesOthers = false;
};

// The viewer for a logged-in operator, from the operator row (supervisor flag, rights string).
TVoucherViewer VoucherViewerOf(sqlite3* db, const QString& operatorId);

// Which stored headers count: finished vouchers only (lists, navigation, search), or also the
// drafts kept for later (opening one voucher by its id).
enum class TVoucherScope { Finished, Stored };

// The condition on a voucher header of alias `header` (for example "h") that keeps the vouchers
// of the scope the viewer may see; it holds two "?" that BindVoucherViewer fills, in order.
QString VisibleVoucherCondition(const QString& header, TVoucherScope scope = TVoucherScope::Finished);
TStatement& BindVoucherViewer(TStatement& statement, const TVoucherViewer& viewer);

// The rows of a query about one stored voucher (its header joined as "h"), none when the viewer
// may not see it: `sql` says "h.BillID = ? AND %1", and %1 becomes the visibility condition.
TDataPacket VisibleVoucherRows(sqlite3* db, const TVoucherViewer& viewer, const QString& sql,
                               qint64 billId);

// True when the voucher exists in the scope and the viewer may see it.
bool VoucherVisibleTo(sqlite3* db, const TVoucherViewer& viewer, qint64 billId,
                      TVoucherScope scope = TVoucherScope::Finished);
