/*
 * Works out one figure of an account in whole fen by summing its kept rows over a span of periods
 * and taking one side or the difference of the two. The SQL function is a thin wrapper that runs
 * the same calculation on the calling connection.
 */
#include "server/ledger/AccountFigures.h"

#include "server/sql/SqlServerFunctions.h"
#include "server/storage/Statement.h"

#include <cmath>
#include <stdexcept>

namespace {

// Rounds each stored amount before it is added, so the sums are exact integers: 0.29 * 100 falls
// just short of 29 in floating point and still gives 29.
qint64 Fen(double amount)
{
    return std::llround(amount * 100.0);
}

struct TKeptTotals {
    qint64 Debit = 0;
    qint64 Credit = 0;
};

TKeptTotals SumKept(sqlite3* db, const QString& accountId, int firstPeriod, int lastPeriod)
{
    TStatement kept(db, "SELECT DebitTotal, LendTotal FROM AAAAAIM WHERE AccountID = ?"
                        " AND Period BETWEEN ? AND ?");
    kept.Bind(accountId.trimmed()).Bind(firstPeriod).Bind(lastPeriod);
    TKeptTotals totals;
    while (kept.Step()) {
        totals.Debit += Fen(kept.Real(0));
        totals.Credit += Fen(kept.Real(1));
    }
    return totals;
}

}  // namespace

qint64 AccountFigureFen(sqlite3* db, const QString& accountId, int range, int figure, int period)
{
    if (range < 0 || range > 2 || figure < 0 || figure > 3)
        throw std::invalid_argument("AAAAAOJ has no figure (" + std::to_string(range) + ", "
                                    + std::to_string(figure) + ")");
    const bool balance = figure < 2;
    int first = period;
    // Range 0 ignores the period and reads period 0 alone. For period 3, range 2 reads 0 to 3 for
    // a balance but 1 to 3 for a total.
    if (range == 0)
        first = 0;
    else if (range == 2)
        first = balance ? 0 : 1;
    const TKeptTotals totals = SumKept(db, accountId, first, range == 0 ? 0 : period);
    switch (figure) {
    case 0: return totals.Debit - totals.Credit;
    case 1: return totals.Credit - totals.Debit;
    case 2: return totals.Debit;
    default: return totals.Credit;
    }
}

void RegisterAccountFigureFunction()
{
    RegisterSqlFunction("AAAAAOJ", 5, [](sqlite3* db, const QVariantList& args) -> QVariant {
        // The fourth argument is not read; the period is the fifth.
        const qint64 fen = AccountFigureFen(db, args[0].toString(), args[1].toInt(),
                                            args[2].toInt(), args[4].toInt());
        return double(fen) / 100.0;
    });
}
