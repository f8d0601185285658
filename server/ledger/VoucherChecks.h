#pragma once
// The checks a voucher's lines must pass to be finished and to be audited: accounts that are
// leaves in use and that the configuration lets vouchers use, one side per line, the auxiliary items each account keeps, an amount at all, and
// debits equal to credits to the fen. Each problem names the line (1-based, in line order).

#include <sqlite3.h>

#include <QString>
#include <optional>

struct TLineProblem {
    int Code;
    QString Text;
};

// The first line that breaks a rule, or the voucher's own problem (no line, no amount, not
// balanced); nullopt when the lines may stand.
std::optional<TLineProblem> FirstLineProblem(sqlite3* db, qint64 billId);

// The first auxiliary item a line's account keeps and the line lacks.
std::optional<TLineProblem> FirstMissingItem(sqlite3* db, qint64 billId);

// True when a line's account lies under the cash or the bank account of the system roles.
bool MovesCash(sqlite3* db, qint64 billId);
