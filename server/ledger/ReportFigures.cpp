#include "server/ledger/ReportFigures.h"

#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/PeriodClose.h"
#include "server/schema/CashFlowDayTotals.h"
#include "server/schema/ReportFigureGuards.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/CommitSync.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>
#include <sqlite3.h>
#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kMonths = 12;
constexpr int kOpeningColumns = kReportOpeningColumns;
constexpr int kMonthLessColumns = kReportMonthLessColumns;
constexpr int kFigureColumns = kOpeningColumns + 4 * kMonths + kMonthLessColumns;

// The update of the prepared columns from first to last of one account, by rowid (a SelfID
// would cost each row a search of the key by its collation).
std::string UpdateOf(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last)
{
    std::string assignments;
    for (; first != last; ++first)
        assignments += (assignments.empty() ? "[" : ", [") + *first + "] = ?";
    return "UPDATE AAAAAGE SET " + assignments + " WHERE rowid = ?";
}

// A stored amount in fen. The ledger stores amounts of whole fen, which read back exactly; any
// other, and any beyond the largest amount (9e13), goes the general rounding.
TFen StoredFen(double amount)
{
    const double fen = std::nearbyint(amount * 100);
    if (std::fabs(fen) <= 9.0e15 && fen / 100 == amount)
        return TFen(fen);
    return RoundedFen(amount);
}

// The figures of one account in fen, in the order of ReportFigureColumns.
struct TFigures {
    std::array<TFen, kFigureColumns> Values{};
    TFen& Opening(int i) { return Values[size_t(i)]; }
    TFen& Debit(int month) { return Values[size_t(kOpeningColumns + month - 1)]; }
    TFen& Lend(int month) { return Values[size_t(kOpeningColumns + kMonths + month - 1)]; }
    TFen& DebitBalance(int month) { return Values[size_t(kOpeningColumns + 2 * kMonths + month - 1)]; }
    TFen& LendBalance(int month) { return Values[size_t(kOpeningColumns + 3 * kMonths + month - 1)]; }
    TFen& Tail(int i) { return Values[size_t(kOpeningColumns + 4 * kMonths + i)]; }
};

struct TFigureAccount {
    QString Id;
    qint64 Row = 0;
    bool DebitSide = true;
    bool Leaf = false;
    bool Prepared = false;  // NodeIndex > 0: the rows the statements read
    TFigures Stored;
    TFigures Computed;
    std::array<TFen, kMonths + 1> Net{};  // posted debit minus credit of each month, all lines
};

class TFigureBook {
public:
    explicit TFigureBook(sqlite3* db) : Db(db) {}

    void Load()
    {
        std::string columns;
        for (const std::string& column : ReportFigureColumns())
            columns += ", [" + column + "]";
        TStatement accounts(Db, ("SELECT SelfID, lower(trim(Direction)), NodeSum, NodeIndex, rowid" + columns
                                 + " FROM AAAAAGE WHERE deleted = 0").c_str());
        while (accounts.Step()) {
            TFigureAccount account;
            account.Id = accounts.Text(0).trimmed();
            account.DebitSide = accounts.Text(1) != u"l";
            account.Leaf = accounts.Integer(2) == 0;
            account.Prepared = accounts.Integer(3) > 0;
            account.Row = accounts.Integer(4);
            for (int i = 0; i < kFigureColumns; ++i)
                account.Stored.Values[size_t(i)] = StoredFen(accounts.Real(5 + i));
            Index.insert(account.Id.toUtf8(), int(Accounts.size()));
            Accounts.push_back(std::move(account));
        }
    }

    // The leaves' openings as written, into every account on their path.
    void SumOpenings()
    {
        for (const TFigureAccount& leaf : Accounts) {
            if (!leaf.Leaf)
                continue;
            ForPath(leaf.Id, [&leaf](TFigureAccount& account) {
                for (int i = 0; i < kOpeningColumns; ++i)
                    account.Computed.Opening(i) += leaf.Stored.Values[size_t(i)];
            });
        }
    }

    void AddKeptMovements()
    {
        TStatement kept(Db, "SELECT AccountID, Period, DebitTotal, LendTotal FROM AAAAAIM"
                            " WHERE Period BETWEEN 1 AND 12");
        while (kept.Step()) {
            TFigureAccount* account = FindStored(kept, 0);
            if (!account)
                continue;
            const int month = int(kept.Integer(1));
            const TFen debit = StoredFen(kept.Real(2)), credit = StoredFen(kept.Real(3));
            account->Computed.Debit(month) += debit;
            account->Computed.Lend(month) += credit;
            account->Net[size_t(month)] += debit - credit;
        }
    }

    // The carry-forward moves the month's income and expenses, which the movements leave out so
    // that the income statement of a closed month still shows them.
    void TakeOutCarryForwards()
    {
        TStatement lines(Db, "SELECT o.AccountID, h.Period, o.DebitTotal, o.LendTotal FROM AAAAAHR h"
                             " JOIN AAAAAHO o ON o.BillID = h.BillID"
                             " WHERE h.ModeNo = ? AND trim(h.AccountE) <> '' AND h.Period BETWEEN 1 AND 12");
        lines.Bind(kCarryForwardModule);
        while (lines.Step()) {
            const int month = int(lines.Integer(1));
            const TFen debit = StoredFen(lines.Real(2)), credit = StoredFen(lines.Real(3));
            ForPath(lines.Text(0).trimmed(), [&](TFigureAccount& account) {
                account.Computed.Debit(month) -= debit;
                account.Computed.Lend(month) -= credit;
            });
        }
    }

    void Balance(int month)
    {
        for (TFigureAccount& account : Accounts) {
            TFigures& f = account.Computed;
            TFen net = f.Opening(0) - f.Opening(1);
            for (int m = 1; m <= kMonths; ++m) {
                net += account.Net[size_t(m)];
                f.DebitBalance(m) = account.DebitSide ? net : 0;
                f.LendBalance(m) = account.DebitSide ? 0 : -net;
            }
            f.Tail(0) = f.DebitBalance(month);
            f.Tail(1) = f.LendBalance(month);
            TFen debit = account.DebitSide ? f.Opening(4) : 0;
            TFen credit = account.DebitSide ? 0 : f.Opening(4);
            for (int m = 1; m <= month; ++m) {
                debit += f.Debit(m);
                credit += f.Lend(m);
            }
            f.Tail(2) = debit;
            f.Tail(3) = credit;
        }
    }

    // Another month changes only the four month-less columns, so only those are written then:
    // each written column costs its row the rounding check of its trigger. Returns the number of
    // rows written; each statement sets prepared columns of one account and nothing else.
    qint64 WriteChanged()
    {
        qint64 written = 0;
        const std::vector<std::string>& columns = ReportFigureColumns();
        TStatement whole(Db, UpdateOf(columns.begin(), columns.end()).c_str());
        TStatement monthLess(Db, UpdateOf(columns.end() - kMonthLessColumns, columns.end()).c_str());
        for (const TFigureAccount& account : Accounts) {
            if (!account.Prepared || account.Computed.Values == account.Stored.Values)
                continue;
            const bool onlyMonthLess = std::equal(account.Computed.Values.begin(),
                                                  account.Computed.Values.end() - kMonthLessColumns,
                                                  account.Stored.Values.begin());
            TStatement& update = onlyMonthLess ? monthLess : whole;
            for (auto fen = account.Computed.Values.begin() + (onlyMonthLess ? kFigureColumns - kMonthLessColumns : 0);
                 fen != account.Computed.Values.end(); ++fen)
                update.Bind(FenToAmount(*fen));
            update.Bind(account.Row);
            update.Run();
            written += sqlite3_changes64(Db);
            update.Reset();
        }
        return written;
    }

    // Once the written figures are committed, they are what the rows hold.
    void KeepWritten()
    {
        for (TFigureAccount& account : Accounts)
            if (account.Prepared)
                account.Stored = account.Computed;
    }

private:
    sqlite3* Db;
    std::vector<TFigureAccount> Accounts;
    QHash<QByteArray, int> Index;  // by the UTF-8 of the trimmed SelfID

    TFigureAccount* Find(const QByteArray& id)
    {
        const auto found = Index.constFind(id);
        return found == Index.constEnd() ? nullptr : &Accounts[size_t(*found)];
    }

    TFigureAccount* Find(const QString& id) { return Find(id.trimmed().toUtf8()); }

    // The account a column of the current row names, found from SQLite's own bytes: the kept
    // balances hold thousands of rows, and a text made of each would cost more than the rest.
    TFigureAccount* FindStored(const TStatement& row, int column)
    {
        const QByteArrayView stored = row.Bytes(column);
        if (stored.isNull())
            return nullptr;
        const QByteArrayView id = WithoutBlanks(stored);
        return Find(QByteArray::fromRawData(id.data(), id.size()));
    }

    // The account and each of its parents (ids in segments of five characters).
    template <typename Apply>
    void ForPath(const QString& id, Apply apply)
    {
        for (qsizetype length = id.size(); length >= 5; length -= 5)
            if (TFigureAccount* account = Find(id.left(length)))
                apply(*account);
    }
};

bool IsDateOrEmpty(const QString& text)
{
    return text.isEmpty() || QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// Refusals of the preparation: the client shows its connection message for any negative status.
[[noreturn]] void Refuse(const QString& text)
{
    throw ELedgerError(LedgerCode::Failed, text);
}

}  // namespace

class TPreparedFigures {
public:
    explicit TPreparedFigures(sqlite3* db) : Book(db) {}
    TFigureBook Book;
    TFiguresMark Mark;
};

namespace {

// The month's figures and the changed rows written, in one unit of work: from the figures kept
// when the books are still as they were when those were committed (checked inside the unit, where
// no other connection can commit), else computed afresh. When onlyFigures, the unit is kept only
// if it wrote nothing but prepared columns of the accounts: it reads, and writes through
// WriteChanged alone, whose statements each set prepared columns of one account; the
// connection's count of changed rows, which counts what triggers write too, must have grown by
// exactly the rows those statements wrote. Otherwise the unit is rolled back and false returned.
bool PrepareInOneUnit(std::shared_ptr<TPreparedFigures>& figures, sqlite3* db, int month, bool onlyFigures)
{
    TUnitOfWork unit(db, "Preparing the report figures");
    const qint64 before = sqlite3_total_changes64(db);
    const TLedgerWriting writing(db);
    if (!figures || !figures->Mark.SameBooks(FiguresMark(db, month))) {
        figures = std::make_shared<TPreparedFigures>(db);
        TFigureBook& book = figures->Book;
        book.Load();
        book.SumOpenings();
        book.AddKeptMovements();
        book.TakeOutCarryForwards();
    }
    figures->Book.Balance(month);
    const qint64 written = figures->Book.WriteChanged();
    if (onlyFigures && sqlite3_total_changes64(db) - before != written)
        return false;
    // Taken before the commit: a commit of another connection right after it must not count as
    // seen. This connection's own commit changes neither count.
    const TFiguresMark mark = FiguresMark(db, month);
    unit.Commit();
    figures->Book.KeepWritten();
    figures->Mark = mark;
    return true;
}

}  // namespace

void PrepareAccountFigures(sqlite3* db, int month, std::shared_ptr<TPreparedFigures>& kept)
{
    if (month < 1 || month > kMonths)
        Refuse(QStringLiteral("The report month %1 is not a month from 1 to 12").arg(month));
    std::shared_ptr<TPreparedFigures> figures = std::move(kept);
    bool done = false;
    {
        // The prepared figures are derived: every preparation recomputes them from the kept
        // balances and rewrites each row that differs from what it finds, and the statements
        // prepare before they read. So a unit that wrote nothing but them may be committed
        // without syncing: a crash can lose only figures that the next preparation writes
        // again, and the next durable commit on the set puts them on the disk with it.
        const TUnsyncedCommits unsynced(db);
        done = unsynced.Active() && PrepareInOneUnit(figures, db, month, true);
    }
    if (!done)
        PrepareInOneUnit(figures, db, month, false);
    // Inside an open transaction the preparation may yet be rolled back with it, which leaves
    // the mark's counts as they are: only a committed one is known to stand.
    if (sqlite3_get_autocommit(db))
        kept = std::move(figures);
}

void PrepareAccountFigures(sqlite3* db, int month)
{
    std::shared_ptr<TPreparedFigures> none;
    PrepareAccountFigures(db, month, none);
}

TFiguresMark MarkOf(const std::shared_ptr<TPreparedFigures>& kept)
{
    return kept ? kept->Mark : TFiguresMark{};
}

TFiguresMark FiguresMark(sqlite3* db, int month)
{
    TStatement version(db, "PRAGMA data_version");
    version.Step();
    return {month, version.Integer(0), sqlite3_total_changes64(db)};
}

void PrepareCashFlowTotals(sqlite3* db, const QString& start, const QString& end)
{
    if (!IsDateOrEmpty(start) || !IsDateOrEmpty(end))
        Refuse(QStringLiteral("The report dates \"%1\" and \"%2\" are not dates").arg(start, end));
    if (!start.isEmpty() && !end.isEmpty() && end < start)
        Refuse(QStringLiteral("The report range %1 to %2 ends before it starts").arg(start, end));
    TUnitOfWork unit(db, "Preparing the cash-flow figures");
    const TLedgerWriting writing(db);
    struct TItem {
        int Id = 0;
        TFen In = 0, Out = 0, StoredIn = 0, StoredOut = 0;
    };
    QHash<QString, TItem> items;
    QHash<int, QString> codes;
    TStatement read(db, "SELECT id, trim(CodeName), InTotal, OutTotal FROM AAAAAGJ");
    while (read.Step()) {
        const TItem item{int(read.Integer(0)), 0, 0, RoundedFen(read.Real(2)), RoundedFen(read.Real(3))};
        items.insert(read.Text(1), item);
        codes.insert(item.Id, read.Text(1));
    }
    // The allocations of the posted vouchers as their triggers keep them, per item and date.
    TStatement allocated(db, QStringLiteral("SELECT ItemID, sum(InflowFen), sum(OutflowFen) FROM [%1]"
                                            " WHERE (?1 = '' OR Date >= ?1) AND (?2 = '' OR Date <= ?2) GROUP BY ItemID")
                                 .arg(kCashFlowDayTotalTable));
    allocated.Bind(start).Bind(end);
    while (allocated.Step()) {
        const QString code = codes.value(int(allocated.Integer(0)));
        // The item and each parent: codes in segments of two characters.
        for (qsizetype length = code.size(); length >= 1; length -= 2) {
            const auto item = items.find(code.left(length));
            if (item == items.end())
                continue;
            item->In += allocated.Integer(1);
            item->Out += allocated.Integer(2);
        }
    }
    TStatement write(db, "UPDATE AAAAAGJ SET InTotal = ?, OutTotal = ? WHERE id = ?");
    for (const TItem& item : std::as_const(items)) {
        if (item.In == item.StoredIn && item.Out == item.StoredOut)
            continue;
        write.Bind(FenToAmount(item.In)).Bind(FenToAmount(item.Out)).Bind(item.Id);
        write.Run();
        write.Reset();
    }
    unit.Commit();
}

void TLedger::PrepareReportFigures(int month)
{
    // The client's sequence asks the same month three times (3075, 5005, 5047); the first
    // prepares it, the others find nothing changed since.
    if (PreparedFigures && MarkOf(PreparedFigures) == FiguresMark(Db, month))
        return;
    PrepareAccountFigures(Db, month, PreparedFigures);
}

void TLedger::PrepareCashFlowTotals(const QString& start, const QString& end)
{
    ::PrepareCashFlowTotals(Db, start, end);
}
