#pragma once
// The cash-flow items and the allocation of a voucher's cash movement to them. The voucher
// window stores an allocation in steps: the mark (confirmed balanced or not), clearing the
// voucher's rows, then one row per item. A voucher whose allocation is locked (CASHFLOWLOCK 1)
// or held by another operator refuses every step, and so does a voucher the operator may not see.

#include "platform/DataPacket.h"
#include "server/ledger/VoucherViewer.h"

#include <QString>

struct sqlite3;

// Mode 0: id, ParentID, NodeSum, CodeName, ShortName, Direction; with openings: id, CodeName,
// ShortName, Direction, D_Ttl01 … D_Ttl12, L_Ttl01 … L_Ttl12. In code order.
TDataPacket CashFlowItemRows(sqlite3* db, bool withOpenings);

// msdid, msdType, mstusercode, mstname, input, output of the voucher's allocation, in item code
// order; none for a voucher the viewer may not see.
TDataPacket VoucherCashFlowRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId);

enum class TCashFlowStep {
    Row = 0,         // one item's inflow and outflow
    Balanced = -1,   // the allocation was confirmed and balances the voucher's cash lines
    Unbalanced = -2, // confirmed though it does not balance them
    Clear = -3,      // the voucher's rows go, before they are sent again
};

struct TCashFlowRow {
    int ItemID = 0;
    qint64 InflowFen = 0;
    qint64 OutflowFen = 0;
    QString Date;  // "YYYY-MM-DD", the day of the allocation
};

// Runs one step in its own unit of work; false (nothing written) when the voucher is missing,
// hidden from the viewer, locked or held by another operator, or a row names no cash-flow item.
bool StoreCashFlowStep(sqlite3* db, const TVoucherViewer& viewer, qint64 billId,
                       TCashFlowStep step, const TCashFlowRow& row = {});

// For the voucher writers: whether a voucher has allocation rows (it then may not be deleted or
// reversed). A voucher replaced by a new copy keeps its id, and with it its allocation.
bool HasCashFlowAllocation(sqlite3* db, qint64 billId);

// The voucher's allocation rows, its mark and its lock holder go with the voucher, inside the
// caller's unit.
void RemoveCashFlowAllocation(sqlite3* db, qint64 billId);
