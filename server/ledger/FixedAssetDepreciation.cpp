// The month's depreciation: a run's pending lines, the run's voucher that makes them done and
// moves the cards on, the reversal of a period, and the take-back of runs that never got their
// voucher.
#include "server/ledger/FixedAssets.h"

#include "server/ledger/FixedAssetRules.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"
#include "server/schema/BoundFigures.h"
#include "server/schema/WriteGuards.h"
#include "server/session/SetCommitWatch.h"
#include "server/setupdata/AccountPeriods.h"
#include "server/storage/RowTriggersOff.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using namespace AssetCode;

constexpr int kRunRight = 163;
constexpr int kReverseRight = 164;

using AssetRules::Exists;
using AssetRules::Refuse;

// The runs' pending lines of every account set this process has open, by file, each card and
// period at most once: a second line of a card in a period is refused while the first waits.
struct TPendingRunLine {
    int AssetId = 0;
    int Period = 0;
    TFen Amount = 0;
    int Batch = 0;
    int Units = 0;
    QString WriterKey;  // the session's
};
using TPendingRunLines = std::map<std::pair<int, int>, TPendingRunLine>;  // by card and period

std::mutex RunsMutex;
QHash<QString, TPendingRunLines> RunsByFile;

// The lines of one session's batch in a period, in card order.
QList<TPendingRunLine> BatchLines(const QString& file, const QString& writerKey, int period, int batch)
{
    std::lock_guard lock(RunsMutex);
    QList<TPendingRunLine> lines;
    const auto found = RunsByFile.constFind(file);
    if (found == RunsByFile.cend())
        return lines;
    for (const auto& [key, line] : *found)
        if (line.Period == period && line.Batch == batch && line.WriterKey == writerKey)
            lines << line;
    return lines;
}

template <typename TTaken>
void TakeBackLines(const QString& file, TTaken taken)
{
    std::lock_guard lock(RunsMutex);
    const auto found = RunsByFile.find(file);
    if (found == RunsByFile.end())
        return;
    std::erase_if(*found, [&](const auto& entry) { return taken(entry.second); });
    if (found->empty())
        RunsByFile.erase(found);
}

// What a line needs of its card, and of the set: whether the books are started and the current
// period, read with the card (a line's checks are the run's per-card cost).
struct TRunCard {
    bool Found = false;
    bool BooksOpened = false;
    int CurrentPeriod = 0;
    bool Live = false, Decreased = false, TakesDepreciation = false, AddedInPeriod = false;
    bool DoneInPeriod = false;  // a line of the period in AAAAAIC
    bool ByWorkload = false;    // the workload method
    TFen Remaining = 0;  // cost less accumulated depreciation, residual value and devaluation
    int MonthsLeft = 0;
    double Workload = 0;  // of the period
};

// The card's own columns of a line's checks, ?2 being the period. The method is compared and the
// remaining value taken in fen here, not in SQL: the snapshot's scan of every card is its cost, and
// a trim and four rounds per card were most of the scan.
const char* const kRunCardColumns =
    "c.Deleted = 0 AND c.IsBaseInfo = 0, c.DoFixDep, c.Period = ?2 AND c.isStart = 1, c.Deptype,"
    " c.OriTotal - c.Hisdep - c.Pvalue - c.LessFix, c.Pmonth - c.Amonth";
constexpr int kRunCardColumnCount = 6;

// Whether the stored method, without its surrounding blanks, is the workload method.
bool IsWorkloadMethod(const TStatement& row, int column)
{
    static const QByteArray workload = kWorkloadMethod.toUtf8();
    return WithoutBlanks(row.Bytes(column)) == workload;
}

// The card from the columns above, starting at the column `first`; its decrease, workload and
// period's line are read apart.
TRunCard RunCardOf(const TStatement& row, int first)
{
    TRunCard card;
    card.Found = true;
    card.Live = row.Integer(first) != 0;
    card.TakesDepreciation = row.Integer(first + 1) != 0;
    card.AddedInPeriod = row.Integer(first + 2) != 0;
    card.ByWorkload = IsWorkloadMethod(row, first + 3);
    // The four figures are whole fen, so their difference lies far closer than half a fen to its
    // own whole fen; 0 when a figure is missing.
    card.Remaining = std::llround(row.Real(first + 4) * 100.0);
    card.MonthsLeft = int(row.Integer(first + 5));
    return card;
}

TRunCard RunCard(const TLedger& ledger, int assetId, int period)
{
    sqlite3* db = ledger.Database();
    TStatement select(db, std::string("SELECT ").append(kRunCardColumns)
                              .append(", EXISTS (SELECT 1 FROM AAAAAIB b WHERE b.fixcode = c.BillID),"
                                      " coalesce((SELECT w.Quantity FROM AAAAAIF w WHERE w.FixCode = c.BillID"
                                      " AND w.Period = ?2), 0),"
                                      " EXISTS (SELECT 1 FROM AAAAAIC l WHERE l.FixCode = c.BillID AND l.Period = ?2),"
                                      " (SELECT SysValue FROM AAAAAHJ WHERE SysName = 'iniover'),"
                                      " (SELECT SysValue FROM AAAAAHJ WHERE SysName = 'period')"
                                      " FROM AAAAAID c WHERE c.BillID = ?1")
                              .c_str());
    select.Bind(assetId).Bind(period);
    if (!select.Step()) {
        TRunCard card;
        card.BooksOpened = BooksOpened(db);
        card.CurrentPeriod = ledger.CurrentPeriod();
        return card;
    }
    TRunCard card = RunCardOf(select, 0);
    constexpr int kNext = kRunCardColumnCount;
    card.Decreased = select.Integer(kNext) != 0;
    card.Workload = card.ByWorkload ? select.Real(kNext + 1) : 0;
    card.DoneInPeriod = select.Integer(kNext + 2) != 0;
    card.BooksOpened = BooksOpenedValue(select.Text(kNext + 3));
    card.CurrentPeriod = TLedger::CurrentPeriodOf(select.Text(kNext + 4));
    return card;
}

// How far the set has moved: the commits of other connections and this connection's own changes.
// The server counts the commits that wrote what a line checks (SetCommitWatch); a connection
// without a watch asks SQLite (data_version, a read transaction of its own).
struct TSetVersion {
    bool Counted = false;
    qint64 Commits = 0, Changes = 0;
    bool operator==(const TSetVersion&) const = default;
};

// Every card of the set as a batch's first line reads them, so that the batch's later lines need
// no query of their own. A line takes its card from here only while the set is as it was read: no
// other connection has committed since and this connection has changed no row; otherwise the
// batch's lines go back to a query each.
struct TRunSnapshot {
    int Period = 0, Batch = 0;
    TSetVersion Version;
    qint64 DataVersion = 0;  // SQLite's, before the read: exact inside a unit of work
    bool Current = false;
    bool BooksOpened = false;
    int CurrentPeriod = 0;
    std::vector<std::pair<int, TRunCard>> Cards;  // by BillID, in order
    // Alongside Cards: each card's depreciation account as stored (one shared copy per account)
    // and department, which the run's voucher debits.
    std::vector<std::pair<QByteArray, int>> Debits;

    qsizetype Index(int assetId) const
    {
        const auto found = std::lower_bound(Cards.begin(), Cards.end(), assetId,
                                            [](const auto& card, int id) { return card.first < id; });
        return found != Cards.end() && found->first == assetId ? found - Cards.begin() : -1;
    }
    TRunCard* Card(int assetId)
    {
        const qsizetype index = Index(assetId);
        return index < 0 ? nullptr : &Cards[size_t(index)].second;
    }
    void Drop()
    {
        Current = false;
        Cards.clear();
        Debits.clear();
    }
};

// By account-set file and session; guarded by RunsMutex.
QHash<QString, QHash<QString, TRunSnapshot>> SnapshotsByFile;

qint64 DataVersion(sqlite3* db)
{
    TStatement dataVersion(db, "PRAGMA data_version");
    return dataVersion.Scalar().toLongLong();
}

TSetVersion SetVersion(sqlite3* db)
{
    TSetVersion version;
    version.Changes = sqlite3_total_changes64(db);
    if (const quint64 commits = TSetCommitWatch::CommitsIfWatched(db, TWatchedRows::RunCards)) {
        version.Counted = true;
        version.Commits = qint64(commits);
    } else {
        version.Commits = DataVersion(db);
    }
    return version;
}

TRunSnapshot ReadSnapshot(const TLedger& ledger, int period, int batch)
{
    sqlite3* db = ledger.Database();
    TRunSnapshot snapshot;
    snapshot.Period = period;
    snapshot.Batch = batch;
    // The version before the read: a commit in between makes the next line read its card again.
    snapshot.Version = SetVersion(db);
    snapshot.DataVersion = DataVersion(db);
    snapshot.Current = true;
    snapshot.BooksOpened = BooksOpened(db);
    snapshot.CurrentPeriod = ledger.CurrentPeriod();
    TStatement cards(db, std::string("SELECT c.BillID, ")
                             .append(kRunCardColumns)
                             .append(", c.Depatypeid, c.DepartmentID FROM AAAAAID c ORDER BY c.BillID")
                             .c_str());
    cards.Bind(QVariant()).Bind(period);
    constexpr int kAccountColumn = 1 + kRunCardColumnCount;
    QSet<QByteArray> accounts;  // each account as stored, copied once
    while (cards.Step()) {
        snapshot.Cards.emplace_back(int(cards.Integer(0)), RunCardOf(cards, 1));
        const QByteArrayView stored = cards.Bytes(kAccountColumn);
        auto account = accounts.constFind(QByteArray::fromRawData(stored.data(), stored.size()));
        if (account == accounts.cend())
            account = accounts.insert(stored.toByteArray());
        snapshot.Debits.emplace_back(*account, int(cards.Integer(kAccountColumn + 1)));
    }
    // A card's decrease, workload and line of the period come from one read of each table, not
    // from a lookup per card: the scan of the cards stays the snapshot's one cost.
    const auto markCards = [&](TStatement& select, const auto& mark) {
        while (select.Step()) {
            if (TRunCard* card = snapshot.Card(int(select.Integer(0))))
                mark(*card, select);
        }
    };
    TStatement decreased(db, "SELECT fixcode FROM AAAAAIB");
    markCards(decreased, [](TRunCard& card, const TStatement&) { card.Decreased = true; });
    TStatement workloads(db, "SELECT FixCode, coalesce(Quantity, 0) FROM AAAAAIF WHERE Period = ?");
    workloads.Bind(period);
    markCards(workloads, [](TRunCard& card, const TStatement& row) {
        if (card.ByWorkload)
            card.Workload = row.Real(1);
    });
    TStatement done(db, "SELECT FixCode FROM AAAAAIC WHERE Period = ?");
    done.Bind(period);
    markCards(done, [](TRunCard& card, const TStatement&) { card.DoneInPeriod = true; });
    return snapshot;
}

// The line's card: from the batch's snapshot while it is current, else from its own query.
TRunCard LineCard(const TLedger& ledger, const TDepreciationLine& line)
{
    TRunSnapshot* snapshot = nullptr;
    auto& sessions = SnapshotsByFile[ledger.SetFileKey()];
    const auto found = sessions.find(ledger.WriterKey());
    if (found == sessions.end() || found->Period != line.Period || found->Batch != line.Batch)
        snapshot = &(sessions[ledger.WriterKey()] = ReadSnapshot(ledger, line.Period, line.Batch));
    else
        snapshot = &*found;
    if (snapshot->Current && SetVersion(ledger.Database()) != snapshot->Version)
        snapshot->Drop();
    if (!snapshot->Current)
        return RunCard(ledger, line.AssetId, line.Period);
    const TRunCard* kept = snapshot->Card(line.AssetId);
    TRunCard card = kept ? *kept : TRunCard();
    card.BooksOpened = snapshot->BooksOpened;
    card.CurrentPeriod = snapshot->CurrentPeriod;
    return card;
}

void DropSnapshots(const QString& file, const std::function<bool(const QString&)>& ofSession)
{
    std::lock_guard lock(RunsMutex);
    const auto found = SnapshotsByFile.find(file);
    if (found == SnapshotsByFile.end())
        return;
    found->removeIf([&](const auto& entry) { return ofSession(entry.key()); });
    if (found->isEmpty())
        SnapshotsByFile.erase(found);
}

[[noreturn]] void RefuseSecondLine()
{
    Refuse(QStringLiteral("对不起，此固定资产本期已经作了计提折旧操作，不能再进行计提折旧！"));
}

// The line's amount in fen once every rule holds; reads only.
TFen CheckLine(const TLedger& ledger, const TDepreciationLine& line)
{
    const TRunCard card = LineCard(ledger, line);
    if (!card.BooksOpened)
        Refuse(QStringLiteral("系统尚未开账，不能计提折旧！"));
    if (line.Period != card.CurrentPeriod)
        Refuse(QStringLiteral("只能对本期（第 %1 期）计提折旧！").arg(card.CurrentPeriod));
    if (!card.Found || !card.Live || card.Decreased)
        Refuse(QStringLiteral("固定资产卡片 %1 不存在、已经删除或减少，不能计提折旧！").arg(line.AssetId));
    if (!card.TakesDepreciation)
        Refuse(QStringLiteral("固定资产卡片 %1 不计提折旧！").arg(line.AssetId));
    if (card.AddedInPeriod)
        Refuse(QStringLiteral("固定资产卡片 %1 是本期新增的，本期不计提折旧！").arg(line.AssetId));
    if (card.DoneInPeriod)
        RefuseSecondLine();
    const std::optional<TFen> amount = ExactFen(line.Amount);
    if (!amount || *amount <= 0 || *amount > card.Remaining)
        Refuse(QStringLiteral("折旧金额 %1 要大于0且不大于固定资产卡片 %2 尚可计提的 %3。")
                   .arg(line.Amount, 0, 'f', 2)
                   .arg(line.AssetId)
                   .arg(FenText(card.Remaining)));
    if (card.ByWorkload) {
        const int workload = int(std::floor(card.Workload));
        if (line.Units <= 0 || line.Units != workload)
            Refuse(QStringLiteral("工作量法的折旧单位数 %1 必须是本期的工作量 %2！").arg(line.Units).arg(workload));
        if (line.Units > card.MonthsLeft)
            Refuse(QStringLiteral("本期工作量 %1 超过固定资产卡片 %2 尚余的工作量 %3！")
                       .arg(line.Units).arg(line.AssetId).arg(card.MonthsLeft));
    } else if (line.Units != 1) {
        Refuse(QStringLiteral("折旧单位数 %1 必须是 1！").arg(line.Units));
    }
    return *amount;
}

void RequireUsableAccount(sqlite3* db, const QString& account)
{
    TStatement select(db, "SELECT deleted, NodeSum FROM AAAAAGE WHERE SelfID = ?");
    select.Bind(account);
    if (!select.Step() || select.Integer(0) != 0 || select.Integer(1) != 0)
        Refuse(QStringLiteral("科目已经删除或分类！折旧科目 %1 不是可用的明细科目。").arg(account), AccountUnusable);
}

// The batch's lines into AAAAAIC under the run's voucher code, done, a statement per chunk of
// lines (one statement per line would open a statement journal per line).
void InsertRunLines(sqlite3* db, int code, int period, int batch, const QString& operatorId,
                    const QList<TPendingRunLine>& lines)
{
    constexpr qsizetype kChunk = 1000;
    const QByteArray operatorText = operatorId.toUtf8();
    for (qsizetype first = 0; first < lines.size(); first += kChunk) {
        const qsizetype count = std::min(kChunk, lines.size() - first);
        std::string sql = "INSERT INTO AAAAAIC (BillID, FixCode, Period, draft, SumTo, nOrder, DepAmonth, OperateID)"
                          " SELECT ?1, v.column1, ?2, 2, v.column2 / 100.0, ?3, v.column3, ?4 FROM (VALUES ";
        sql.reserve(sql.size() + size_t(count) * 10 + 10);
        for (qsizetype i = 0; i < count; ++i)
            sql += i == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
        sql += ") v";
        TStatement insert(db, sql.c_str());
        // Bound by type: a QVariant per value was a sizeable share of the insert.
        sqlite3_stmt* statement = insert.Handle();
        sqlite3_bind_int(statement, 1, code);
        sqlite3_bind_int(statement, 2, period);
        sqlite3_bind_int(statement, 3, batch);
        sqlite3_bind_text(statement, 4, operatorText.constData(), int(operatorText.size()), SQLITE_STATIC);
        int parameter = 5;
        for (qsizetype i = first; i < first + count; ++i) {
            sqlite3_bind_int(statement, parameter++, lines[i].AssetId);
            sqlite3_bind_int64(statement, parameter++, lines[i].Amount);
            sqlite3_bind_int(statement, parameter++, lines[i].Units);
        }
        insert.Run();
    }
}

// Moves the cards by their lines' amounts (in fen) and units: forward (+1) when the lines are
// done, back (-1) when they are reversed. The figures are summed in fen, so each stays whole fen
// as the card keeps it. Each card takes its line's figures from memory: a join with the lines
// would have SQLite copy every joined row aside before writing the first card.
void MoveCards(sqlite3* db, const TBoundFigures& lines, int direction)
{
    if (lines.IsEmpty())
        return;
    TStatement move(db, "UPDATE AAAAAID"
                        " SET Hisdep = (round(Hisdep * 100) + ?1 * QUILLBOUNDFIGURE(?4, BillID, 0)) / 100.0,"
                        " Netvalue = (round(Netvalue * 100) - ?1 * QUILLBOUNDFIGURE(?4, BillID, 0)) / 100.0,"
                        " Amonth = Amonth + ?1 * QUILLBOUNDFIGURE(?4, BillID, 1)"
                        " WHERE BillID BETWEEN ?2 AND ?3 AND QUILLBOUNDFIGURE(?4, BillID, 0) IS NOT NULL");
    move.Bind(direction).Bind(lines.FirstKey()).Bind(lines.LastKey());
    lines.BindTo(move.Handle(), 4);
    move.Run();
}

// The period's lines by card: amount in fen, units.
TBoundFigures PeriodLines(sqlite3* db, int period)
{
    TBoundFigures lines(2);
    TStatement select(db, "SELECT FixCode, round(SumTo * 100), DepAmonth FROM AAAAAIC WHERE Period = ?"
                          " ORDER BY FixCode");
    select.Bind(period);
    while (select.Step())
        lines.Add(select.Integer(0), {select.Integer(1), select.Integer(2)});
    return lines;
}

// What a run's voucher is made of: the batch's lines whose card is still there, and their amounts
// by the card's depreciation account and department (IndexID).
struct TRunDebits {
    QList<TPendingRunLine> Lines;
    std::map<std::pair<QString, int>, TFen> ByCardAccount;
};

// Groups the lines' amounts by the account as stored and the department; each group's text is
// taken once, without the account's surrounding blanks.
class TRunDebitGroups {
public:
    explicit TRunDebitGroups(qsizetype lines) { Debits.Lines.reserve(lines); }

    void Add(const TPendingRunLine& line, QByteArrayView account, int department)
    {
        Debits.Lines << line;
        // looked up in the caller's bytes, copied once per group
        const std::pair key(QByteArray::fromRawData(account.data(), account.size()), department);
        auto group = ByStored.find(key);
        if (group == ByStored.end())
            group = ByStored.emplace(std::pair(account.toByteArray(), department), 0).first;
        group->second += line.Amount;
    }

    TRunDebits Done()
    {
        for (const auto& [key, amount] : ByStored)
            Debits.ByCardAccount[{QString::fromUtf8(WithoutBlanks(key.first)), key.second}] += amount;
        return std::move(Debits);
    }

private:
    TRunDebits Debits;
    std::map<std::pair<QByteArray, int>, TFen> ByStored;
};

// Read in the voucher's unit of work before anything is written: the move leaves the accounts and
// departments as they are. The cards of the lines' range are read in one pass and met with the
// lines (both in card order), cheaper than a lookup per line or than the move handing back each
// row it wrote.
TRunDebits RunDebits(sqlite3* db, const QList<TPendingRunLine>& lines)
{
    TRunDebitGroups groups(lines.size());
    if (lines.isEmpty())
        return groups.Done();
    TStatement cards(db, "SELECT BillID, Depatypeid, DepartmentID FROM AAAAAID WHERE BillID BETWEEN ? AND ?"
                         " ORDER BY BillID");
    cards.Bind(lines.front().AssetId).Bind(lines.back().AssetId);
    auto line = lines.cbegin();
    while (line != lines.cend() && cards.Step()) {
        const int assetId = int(cards.Integer(0));
        while (line != lines.cend() && line->AssetId < assetId)
            ++line;
        if (line != lines.cend() && line->AssetId == assetId)
            groups.Add(*line, cards.Bytes(1), int(cards.Integer(2)));
    }
    return groups.Done();
}

// The run's debits from the accounts its batch's first line read with the cards, when the set has
// not moved since: no other connection has committed (SQLite's data version, read inside the
// voucher's unit of work, which holds the write lock, so exact) and this connection has changed no
// row. Nothing otherwise, and the voucher reads them itself.
std::optional<TRunDebits> SnapshotDebits(const TLedger& ledger, int period, int batch,
                                         const QList<TPendingRunLine>& lines)
{
    std::lock_guard lock(RunsMutex);
    const auto sessions = SnapshotsByFile.constFind(ledger.SetFileKey());
    if (sessions == SnapshotsByFile.cend())
        return std::nullopt;
    const auto found = sessions->constFind(ledger.WriterKey());
    if (found == sessions->cend() || !found->Current || found->Period != period || found->Batch != batch
        || sqlite3_total_changes64(ledger.Database()) != found->Version.Changes
        || DataVersion(ledger.Database()) != found->DataVersion)
        return std::nullopt;
    TRunDebitGroups groups(lines.size());
    for (const TPendingRunLine& line : lines) {
        const qsizetype index = found->Index(line.AssetId);
        if (index < 0)
            continue;
        const auto& [account, department] = found->Debits[size_t(index)];
        groups.Add(line, account, department);
    }
    return groups.Done();
}

// The run's lines into AAAAAIC and the cards moved on by them. Every trigger of the two tables is
// a guard that admits this writer or a rounding of figures these statements write in whole fen,
// so they run without row triggers, which SQLite would otherwise run for every line and card.
void WriteRunLinesAndMoveCards(sqlite3* db, int code, int period, int batch, const QString& operatorId,
                               const QList<TPendingRunLine>& lines)
{
    const TLedgerWriting writing(db);
    const TRowTriggersOff engineStatements(db);
    InsertRunLines(db, code, period, batch, operatorId, lines);
    TBoundFigures moves(2);
    for (const TPendingRunLine& line : lines)
        moves.Add(line.AssetId, {line.Amount, line.Units});
    MoveCards(db, moves, +1);
}

// The credit side of a run's voucher, refused before anything is written when it cannot be used.
QString UsableAccumulatedDepreciationAccount(sqlite3* db)
{
    const QString accumulated = AssetBusinessAccount(db, "00002", "累计折旧");
    RequireUsableAccount(db, accumulated);
    return accumulated;
}

// The run's voucher: each depreciation account debited (per department where it keeps
// departments), accumulated depreciation credited with the total.
TAssetVoucherDraft DepreciationVoucherDraft(sqlite3* db, int code, const QString& date, const QString& accumulated,
                                            const std::map<std::pair<QString, int>, TFen>& byCards)
{
    TAssetVoucherDraft draft = AssetVoucherDraft(db, code, date, QStringLiteral("计提固定资产折旧"));
    std::map<std::pair<QString, QString>, TFen> debits;
    TFen total = 0;
    QHash<QString, bool> byDepartment;  // per account, checked once
    QHash<int, QString> departments;    // SelfID by IndexID, '' for none
    TStatement department(db, "SELECT trim(SelfID) FROM AAAAABS WHERE IndexID = ?");
    for (const auto& [key, amount] : byCards) {
        const QString& account = key.first;
        auto kept = byDepartment.constFind(account);
        if (kept == byDepartment.cend()) {
            RequireUsableAccount(db, account);
            TStatement select(db, "SELECT CheckDep FROM AAAAAGE WHERE SelfID = ?");
            select.Bind(account);
            kept = byDepartment.insert(account, select.Step() && select.Integer(0) != 0);
        }
        QString departmentId;
        if (*kept) {
            auto found = departments.constFind(key.second);
            if (found == departments.cend()) {
                department.Bind(key.second);
                found = departments.insert(key.second, department.Step() ? department.Text(0) : QString());
                department.Reset();
            }
            departmentId = *found;
        }
        debits[{account, departmentId}] += amount;
        total += amount;
    }
    for (const auto& [key, amount] : debits)
        AddAssetVoucherLine(db, draft, key.first, amount, 0, key.second);
    AddAssetVoucherLine(db, draft, accumulated, 0, total, QString());
    return draft;
}

}  // namespace

void TFixedAssets::WriteDepreciationLine(const TDepreciationLine& line)
{
    RequireRight(kRunRight, QStringLiteral("计提折旧"));
    try {
        RequireCurrentOperator(line.OperatorId);
        // Held over the checks, so that a line another session turns done meanwhile is either
        // still pending here or already in AAAAAIC.
        std::lock_guard lock(RunsMutex);
        const TFen amount = CheckLine(Ledger, line);
        TPendingRunLines& pending = RunsByFile[Ledger.SetFileKey()];
        const TPendingRunLine pendingLine{line.AssetId, line.Period, amount, line.Batch, line.Units, Ledger.WriterKey()};
        if (!pending.try_emplace({line.AssetId, line.Period}, pendingLine).second)
            RefuseSecondLine();
    } catch (const ELedgerError&) {
        // A run that stops leaves no line without its voucher.
        TakeBackBatch(line.Batch);
        throw;
    }
}

void TFixedAssets::TakeBackBatch(int batch)
{
    const QString& key = Ledger.WriterKey();
    TakeBackLines(Ledger.SetFileKey(),
                  [&](const TPendingRunLine& line) { return line.Batch == batch && line.WriterKey == key; });
    DropSnapshots(Ledger.SetFileKey(), [&](const QString& session) { return session == key; });
}

void TFixedAssets::TakeBackRunsOf(const QString& setFileKey, const QString& writerKey)
{
    TakeBackLines(setFileKey, [&](const TPendingRunLine& line) { return line.WriterKey == writerKey; });
    DropSnapshots(setFileKey, [&](const QString& session) { return session == writerKey; });
}

void TFixedAssets::TakeBackEveryRun(sqlite3* db)
{
    TakeBackLines(AccountSetFileKey(db), [](const TPendingRunLine&) { return true; });
    DropSnapshots(AccountSetFileKey(db), [](const QString&) { return true; });
}

int TFixedAssets::PendingLines(sqlite3* db, int assetId, int period)
{
    std::lock_guard lock(RunsMutex);
    const auto found = RunsByFile.constFind(AccountSetFileKey(db));
    if (found == RunsByFile.cend())
        return 0;
    int count = 0;
    for (const auto& [key, line] : *found)
        count += (assetId == 0 || line.AssetId == assetId) && (period == 0 || line.Period == period);
    return count;
}

int TFixedAssets::MakeDepreciationVoucher(const QString& date, int batch, const QString& makerId)
{
    RequireRight(kRunRight, QStringLiteral("计提折旧"));
    const int period = Ledger.CurrentPeriod();
    try {
        RequireCurrentOperator(makerId);
        TUnitOfWork unit(Db, "Making a depreciation voucher");
        if (!BooksOpened(Db))
            Refuse(QStringLiteral("对不起，系统尚未开账，不能计提折旧！"), BooksNotStarted);
        const int datePeriod = Ledger.PeriodOfDate(date.trimmed());
        if (datePeriod == 0)
            Refuse(QStringLiteral("对不起，日期不在本年内，不能计提折旧！"), OutsideYear);
        if (datePeriod < Ledger.FirstOpenPeriod())
            Refuse(QStringLiteral("对不起，当前日期在月结存日期之前，不能计提折旧！"), BeforeMonthEnd);
        if (datePeriod != period)
            Refuse(QStringLiteral("折旧日期 %1 必须在本会计期间（第 %2 期）内。").arg(date.trimmed()).arg(period));
        if (Exists(Db, "SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND ModeNo = ? LIMIT 1", period,
                   kCarryForwardModule))
            Refuse(QStringLiteral("对不起，本月已经结转损益，不能过账！"), ProfitAndLossCarried);
        const QList<TPendingRunLine> lines = BatchLines(Ledger.SetFileKey(), Ledger.WriterKey(), period, batch);
        if (lines.isEmpty()) {
            if (Exists(Db, "SELECT 1 FROM AAAAAIC WHERE Period = ? AND nOrder = ?", period, batch))
                Refuse(QStringLiteral("对不起，本期已经作了计提折旧操作，不能再进行计提折旧！"), BatchAlreadyDone);
            Refuse(QStringLiteral("对不起，本期没有要折旧的固定资产项目！"), NothingPending);
        }
        const int code = NextVoucherCode();
        const QString accumulated = UsableAccumulatedDepreciationAccount(Db);
        std::optional<TRunDebits> snapshotDebits = SnapshotDebits(Ledger, period, batch, lines);
        const TRunDebits debits = snapshotDebits ? std::move(*snapshotDebits) : RunDebits(Db, lines);
        const TAssetVoucherDraft draft = DepreciationVoucherDraft(Db, code, date, accumulated, debits.ByCardAccount);
        // The voucher before the lines and the cards: its statements keep the programs they were
        // prepared with, which the stretch without row triggers sends back to be prepared anew.
        if (IsSwitchOn(Db, kAssetVouchersSwitch))
            Ledger.SaveVoucher(draft.Header, draft.Lines);
        WriteRunLinesAndMoveCards(Db, code, period, batch, Ledger.Operator().Id, debits.Lines);
        unit.Commit();
        TakeBackBatch(batch);  // done now
        return code;
    } catch (const ELedgerError&) {
        TakeBackBatch(batch);
        throw;
    } catch (const std::exception&) {
        TakeBackBatch(batch);
        throw;
    }
}

void TFixedAssets::ReverseDepreciation(int period)
{
    // The ledger's refusal code: the reversal's -1 would tell the window nothing was depreciated.
    RequireRight(kReverseRight, QStringLiteral("反计提折旧"), LedgerCode::NoRight);
    TUnitOfWork unit(Db, "Reversing a period's depreciation");
    if (period != Ledger.CurrentPeriod()
        || !Exists(Db, "SELECT 1 FROM AAAAAIC WHERE Period = ? AND draft = ?", period, 2))
        Refuse(QStringLiteral("本期还未作计提折旧，不能进行反计提折旧！"), NothingDepreciated);
    QList<qint64> vouchers;
    {
        TStatement codes(Db, "SELECT DISTINCT BillID FROM AAAAAIC WHERE Period = ? ORDER BY BillID");
        codes.Bind(period);
        while (codes.Step())
            if (const qint64 id = VoucherOfCode(int(codes.Integer(0)), kFixedAssetModeNo))
                vouchers << id;
    }
    for (const qint64 id : vouchers) {
        const std::optional<THeaderRow> header = ReadHeader(Db, id);
        if (header && !header->Poster.trimmed().isEmpty())
            Refuse(QStringLiteral("计提折旧凭证已审核或过账，不能反记提折旧！"), VoucherPosted);
        if (header && !header->Auditor.trimmed().isEmpty())
            Refuse(QStringLiteral("计提折旧凭证已审核，不能反记提折旧！"), VoucherAudited);
    }
    if (Exists(Db, "SELECT 1 FROM AAAAAIB WHERE Period = ?", period))
        Refuse(QStringLiteral("有固定资产减少并且没有取消，不能反记提折旧！"), DecreaseInPeriod);
    if (Exists(Db, "SELECT 1 FROM AAAAAIE WHERE period = ?", period))
        Refuse(QStringLiteral("有固定资产变更或减值没有取消，不能反记提折旧！"), ChangeInPeriod);

    for (const qint64 id : vouchers)
        Ledger.DeleteVoucher(id, TVoucherCaller::FixedAssets);
    const TLedgerWriting writing(Db);
    MoveCards(Db, PeriodLines(Db, period), -1);
    TStatement remove(Db, "DELETE FROM AAAAAIC WHERE Period = ?");
    remove.Bind(period);
    remove.Run();
    unit.Commit();
}
