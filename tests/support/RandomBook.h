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
