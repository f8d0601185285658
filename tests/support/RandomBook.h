#pragma once
// A seeded random book for the book oracles: net openings on three leaves, then vouchers over
// twelve periods in random states, some of the posted ones reversed in red later in the year.
// What was written is returned, so that a test recomputes its figures from it.

#include "support/VoucherBook.h"

#include <QHash>
#include <vector>

struct TRandomVoucher {
    qint64 BillID = 0;
    std::vector<TBookLine> Lines;
    int Sign = 1;  // -1 for a red reversal
    int Period = 0;
    bool Posted = false;
    QString Date{};
    bool CarryForward = false;  // a voucher of the profit-and-loss carry-forward's module
};

struct TRandomBook {
    QHash<QString, qint64> Opening;  // fen by account code, debit positive
    std::vector<TRandomVoucher> Vouchers;
};

// The leaf accounts the lines are written on.
const std::vector<QString>& RandomBookLeaves();

// With varied makers and types the vouchers are made by two makers, of types 1 and 4, with up to
// two attachments; otherwise all by kOwnOnly, of type 1, without attachments.
TRandomBook WriteRandomBook(TVoucherBook& book, unsigned seed, int vouchers, bool variedMakersAndTypes);

// In each of the months a posted voucher of the carry-forward's module that moves part of an
// expense leaf into the profit account; added to the written book.
void WriteCarryForwards(TVoucherBook& book, TRandomBook& written, const std::vector<int>& months);

// One allocation row written to a voucher, with the voucher's date and state.
struct TCashFlowAllocationWritten {
    qint64 BillID = 0;
    QString Date, ItemCode;
    qint64 InflowFen = 0, OutflowFen = 0;
    bool Posted = false;
};

// Five cash-flow items (two groups "01" and "02" with their children) and allocations of random
// amounts to the children, on about a third of the vouchers that are not red reversals.
std::vector<TCashFlowAllocationWritten> AllocateCashFlows(TVoucherBook& book, const TRandomBook& written,
                                                          unsigned seed);
