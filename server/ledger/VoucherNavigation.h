#pragma once
// Paging through the voucher file in the voucher window: first, previous, next and last voucher,
// and locating one by type and number. Vouchers are in the order of the books: period, voucher
// type, number (the id breaks ties), and only those the viewer may see take part.

#include "server/ledger/VoucherViewer.h"

#include <QVariant>

struct sqlite3;

enum class TVoucherStep { Next = 0, Previous = 1, Locate = 2, First = 3, Last = 4 };

// What to page from: the voucher shown (Next, Previous; an id that names no visible voucher, as
// 99999999 for one not saved, stands after the last), the period (First, Last), or a number and
// a voucher type in the current period (Locate).
struct TVoucherStepKey {
    qint64 BillID = 0;
    int Period = 0;
    int VoucherTypeID = 0;
    int VoucherNo = 0;
};

// The voucher found: its id; 0 when there is none (after the last voucher, an empty period, no
// such number); -1 when there is nothing before the first voucher.
qint64 FindVoucher(sqlite3* db, const TVoucherViewer& viewer, TVoucherStep step,
                   const TVoucherStepKey& key);
