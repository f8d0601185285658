#pragma once
// The period figures the statements' account functions read, derived from the kept balances as
// they are: the prepared columns of AAAAAGE for every live account with NodeIndex > 0, and the
// allocated totals of the cash-flow items (AAAAAGJ InTotal, OutTotal). Only posted vouchers
// count. Per account, from its own kept rows (which carry its descendants' lines) and its own
// direction:
//   DebitTTL00, LendTTL00, Debit00, Lend00, DebitLend  the leaves' as the opening entry wrote
//                                  them, summed into every parent;
//   Debitmm, Lendmm                the posted movements of month mm without the lines of the
//                                  profit-and-loss carry-forward;
//   DebitTTLmm, LendTTLmm          the balance at the end of month mm on the account's side (a
//                                  debit account's net balance in DebitTTLmm and 0 in LendTTLmm,
//                                  the mirror for a credit account);
//   DebitTTL, LendTTL              those of the month asked;
//   Debit, Lend                    Debit01 … that month (Lend01 …), with DebitLend on the
//                                  account's side.
// Every preparation fills all twelve months, and writes only the rows whose figures changed (only
// their month-less columns when nothing else changed, as when another month is asked).
// The columns are the ledger's: the database refuses them to every other writer.

#include <QString>
#include <QtGlobal>

#include <memory>

struct sqlite3;

// Month 1 to 12; anything else is refused (ELedgerError) and nothing is written.
void PrepareAccountFigures(sqlite3* db, int month);

// What the database held when the figures of a month were prepared on this connection: the
// commits of other connections (data_version) and this connection's own changes. While the mark
// stands, preparing the same month again would write nothing.
struct TFiguresMark {
    int Month = 0;
    qint64 OthersVersion = -1;
    qint64 OwnChanges = -1;
    bool operator==(const TFiguresMark&) const = default;
    bool SameBooks(const TFiguresMark& other) const
    {
        return OthersVersion == other.OthersVersion && OwnChanges == other.OwnChanges;
    }
};
TFiguresMark FiguresMark(sqlite3* db, int month);

// The figures the last preparation on a connection computed and left stored, with its mark,
// kept by the connection's ledger.
class TPreparedFigures;

// The same as PrepareAccountFigures, and when kept holds what a preparation of any month left
// while nothing changed since (its mark stands but for the month), it starts from that instead
// of reading the accounts and the kept balances again. Afterwards kept holds what this one left,
// or nothing when it was not committed by itself (it ran inside an open transaction, which may
// yet be rolled back, or it failed).
void PrepareAccountFigures(sqlite3* db, int month, std::shared_ptr<TPreparedFigures>& kept);

// The mark of what kept holds (a month of 0 when it holds nothing).
TFiguresMark MarkOf(const std::shared_ptr<TPreparedFigures>& kept);

// The allocations of the posted vouchers dated from start to end ("YYYY-MM-DD"; both empty: the
// whole year), each item with the sums of the items below it. A date that is no date or a range
// that ends before it starts is refused and nothing is written.
void PrepareCashFlowTotals(sqlite3* db, const QString& start, const QString& end);
