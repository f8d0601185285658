/*
 * Lists bank journal and statement lines, collects marks on them in memory, and turns those marks
 * into reconciled lines. Mark stores an image of the line's content in the run, and Rows lays the
 * pending marks over what the database returns. Save copies the marks of one side at a time into a
 * temporary table, compares the images with the present lines, and only then updates them; both
 * sides share one unit of work. CancelRange works on saved reconciliations alone and leaves the
 * run as it is.
 */
#include "server/ledger/CashierReconciliation.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace CashierCalls;

namespace {

constexpr int kReconciliationModule = 408;
// The first two marks are stored by Save; the chosen mark is only shown by Rows, so a line marked
// by hand changes from "√" to "手" once it is saved.
const char* const kHandMark = "手";
const char* const kAutomaticMark = "自";
const char* const kChosenMark = "√";

// Table and Key are put into SQL text as identifiers, Name only into messages.
struct TSide {
    const char* Table;
    const char* Key;
    const char* Name;
};
constexpr TSide kJournalSide{"AAAAAHU", "BankDailyAcntID", "银行日记账"};
constexpr TSide kStatementSide{"AAAAAHT", "BankCheckBillID", "银行对账单"};

// Any other number is refused here, so the identifiers in the SQL come from the two constants
// above.
const TSide& SideOf(int side)
{
    if (side == kReconcileJournal)
        return kJournalSide;
    if (side == kReconcileStatement)
        return kStatementSide;
    throw ELedgerError(Codes::BadLine, QString("There is no reconciliation side %1").arg(side));
}

QString SideSql(const char* text, const TSide& side)
{
    // The text is read as Latin-1, so the Chinese marks cannot stand in it; they are bound as
    // parameters instead.
    return QString::fromLatin1(text)
        .replace(QLatin1String("%1"), QLatin1String(side.Table))
        .replace(QLatin1String("%2"), QLatin1String(side.Key));
}

QString LineName(const TSide& side, qint64 id)
{
    return QString("%1 line %2").arg(QString::fromUtf8(side.Name)).arg(id);
}

// Every column of a line but the reconciliation's, as one exact value.
constexpr const char* kContent =
    "QUILLROWCONTENT(Period, KeepAcntDate, SerialNo, BillID, AccountID, OtherATypeID, PersonID, Summary, DebitTotal,"
    " LendTotal, SettlementType, SettlementNo, SettlementDate)";

QString Placeholders(qsizetype count)
{
    // Three accounts give "?,?,?". None gives an empty text, and SQLite takes the resulting IN ()
    // as matching no row.
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// A save touches about a thousand pages of the line tables: with room for them all in the cache
// none is spilled to the log before the commit and read back from it.
class TLargerPageCache {
public:
    // The initializer reads the present size before the body changes it, so Before holds the value
    // to go back to.
    explicit TLargerPageCache(sqlite3* db) : Db(db), Before(TStatement(db, "PRAGMA cache_size").Scalar().toString())
    {
        ExecSql(Db, "PRAGMA cache_size = -32768");  // 32 MiB
    }
    // Back to the connection's own size, which frees the pages above it.
    ~TLargerPageCache() { sqlite3_exec(Db, ("PRAGMA cache_size = " + Before.toStdString()).c_str(), nullptr, nullptr, nullptr); }
    // A copy would put the old size back at its own end, while the first object still counts on
    // the larger one.
    TLargerPageCache(const TLargerPageCache&) = delete;
    TLargerPageCache& operator=(const TLargerPageCache&) = delete;

private:
    sqlite3* Db;
    QString Before;
};

// The run's marks of one side into temp.ReconciliationMarks, for the save to join to the lines:
// in line order, so the lines' pages are read and written once each, and many rows a statement.
void FillPendingMarks(sqlite3* Db, const TBankReconciliationRun& Run, int sideNumber)
{
    // The table lasts as long as the connection, hence IF NOT EXISTS. Its column names differ from
    // those in kContent, which can therefore stand unqualified in the join of RefuseMovedLines.
    ExecSql(Db, "CREATE TEMP TABLE IF NOT EXISTS ReconciliationMarks (LineID INTEGER PRIMARY KEY, PendingAutomatic INTEGER,"
                " PendingDate TEXT, PendingContent BLOB)");
    // Save fills the table once per side. Journal rows left here would clash with equal statement
    // ids or mark the wrong statement lines.
    ExecSql(Db, "DELETE FROM temp.ReconciliationMarks");
    std::vector<std::pair<qint64, const TBankReconciliationRun::TMark*>> marks;
    for (auto mark = Run.Marks.constBegin(); mark != Run.Marks.constEnd(); ++mark)
        if (mark.key().first == sideNumber)
            marks.emplace_back(mark.key().second, &mark.value());
    // An id occurs once per side, so the order is settled by the ids and the pointers are never
    // compared. They point into Run.Marks, which must not change while they are in use.
    std::sort(marks.begin(), marks.end());
    constexpr qsizetype kRowsPerInsert = 250;
    for (qsizetype from = 0; from < qsizetype(marks.size()); from += kRowsPerInsert) {
        // The last statement takes the remainder: 600 marks go in as 250, 250 and 100 rows. With
        // no marks the loop is skipped and the later steps for the side find nothing.
        const qsizetype count = std::min<qsizetype>(kRowsPerInsert, qsizetype(marks.size()) - from);
        TStatement add(Db, "INSERT INTO temp.ReconciliationMarks VALUES (?, ?, ?, ?)"
                               + QString(", (?, ?, ?, ?)").repeated(count - 1));
        for (qsizetype i = from; i < from + count; ++i) {
            const auto& [id, mark] = marks[size_t(i)];
            add.Bind(id).Bind(int(mark->Automatic)).Bind(mark->CheckDate).Bind(mark->Content);
        }
        add.Run();
    }
}

// Refuses the save, naming the first line of the side that another connection deleted, reconciled
// or changed since it was marked.
void RefuseMovedLines(sqlite3* Db, const TSide& side)
{
    // The LEFT JOIN keeps a mark whose line is gone, with a NULL key. Reconciling does not alter
    // kContent, so IsCheck needs its own test; IS NOT also compares correctly when one value is
    // NULL.
    TStatement moved(Db, SideSql("SELECT m.LineID, l.[%2] IS NULL, coalesce(l.IsCheck, 0) FROM temp.ReconciliationMarks m"
                                 " LEFT JOIN [%1] l ON l.[%2] = m.LineID WHERE l.[%2] IS NULL OR coalesce(l.IsCheck, 0) = 1"
                                 " OR ",
                                 side)
                             + QLatin1String(kContent) + " IS NOT m.PendingContent ORDER BY m.LineID LIMIT 1");
    if (!moved.Step())
        return;
    const QString line = LineName(side, moved.Integer(0));
    if (moved.Integer(1) == 1)
        throw ELedgerError(Codes::RunLineChanged, QString("%1 was deleted meanwhile").arg(line));
    if (moved.Integer(2) == 1)
        throw ELedgerError(Codes::RunLineChanged, QString("%1 was reconciled by another connection meanwhile").arg(line));
    throw ELedgerError(Codes::RunLineChanged, QString("%1 was changed meanwhile").arg(line));
}

void WritePendingMarks(sqlite3* Db, const TSide& side)
{
    // The outer WHERE is essential: without it unmarked lines would be set reconciled too, with
    // NULL marks and dates. The automatic mark is bound first because THEN precedes ELSE.
    TStatement(Db, SideSql("UPDATE [%1] SET IsCheck = 1, (IsAutoCheck, CheckDate) = (SELECT CASE PendingAutomatic"
                           " WHEN 1 THEN ? ELSE ? END, PendingDate FROM temp.ReconciliationMarks WHERE LineID = [%1].[%2])"
                           " WHERE [%2] IN (SELECT LineID FROM temp.ReconciliationMarks)",
                           side))
        .Bind(QString::fromUtf8(kAutomaticMark))
        .Bind(QString::fromUtf8(kHandMark))
        .Run();
}

}  // namespace

TBankReconciliation::TBankReconciliation(TLedger& ledger, TBankReconciliationRun& run)
    : Ledger(ledger), Run(run), Db(ledger.Database())
{
}

void TBankReconciliation::RequireRight() const
{
    if (!Ledger.Operator().HasRight(kReconciliationModule))
        throw ELedgerError(Codes::NoRight, QString("The operator %1 has no right %2 to reconcile the bank")
                                               .arg(Ledger.Operator().Id)
                                               .arg(kReconciliationModule));
}

TDataPacket TBankReconciliation::Rows(int sideNumber, const QStringList& accountIds, bool includeReconciled) const
{
    const TSide& side = SideOf(sideNumber);
    // A settlement method that AAAAAIK does not have is shown by its stored id. The key ends the
    // ORDER BY, so lines of equal date and serial keep a fixed order.
    TStatement select(Db, SideSql("SELECT CASE WHEN coalesce(l.IsCheck, 0) = 1 THEN coalesce(l.IsAutoCheck, '') ELSE '' END"
                                  " AS IsAutoCheck, l.SettlementDate,"
                                  " CASE WHEN coalesce(l.SettlementType, '') = '' THEN '' ELSE coalesce(j.LongName,"
                                  " l.SettlementType) END AS SettlementType, l.SettlementNo, l.Summary, l.DebitTotal,"
                                  " l.LendTotal, CASE WHEN coalesce(l.IsCheck, 0) = 1 THEN l.CheckDate ELSE '' END AS CheckDate,"
                                  " l.[%2] AS DailyAcntID, coalesce(l.IsCheck, 0) AS IsCheck"
                                  " FROM [%1] l LEFT JOIN AAAAAIK j ON j.SelfID = l.SettlementType AND l.SettlementType <> ''"
                                  " WHERE l.AccountID IN (",
                                  side)
                              + Placeholders(accountIds.size()) + ")"
                              + (includeReconciled ? QString() : QStringLiteral(" AND coalesce(l.IsCheck, 0) <> 1"))
                              + SideSql(" ORDER BY l.KeepAcntDate, l.SerialNo, l.[%2]", side));
    for (const QString& id : accountIds)
        select.Bind(id);
    TDataPacket rows = select.Packet();
    // Below, the columns are taken by position: 0 is IsAutoCheck, 8 the line id and 9 IsCheck. A
    // change to the SELECT list must keep these in step.
    if (rows.Fields.size() == 10 && !Run.Marks.isEmpty()) {
        for (QVector<QVariant>& row : rows.Rows) {
            const auto mark = Run.Marks.constFind({sideNumber, row[8].toLongLong()});
            // A line reconciled since it was marked keeps its saved mark in the list; Save will
            // refuse it.
            if (mark != Run.Marks.constEnd() && row[9].toInt() != 1)
                row[0] = QString::fromUtf8(mark->Automatic ? kAutomaticMark : kChosenMark);
        }
    }
    return rows;
}

void TBankReconciliation::Mark(int sideNumber, qint64 id, bool automatic, const QString& checkDate)
{
    RequireRight();
    const TSide& side = SideOf(sideNumber);
    if (Run.Marks.contains({sideNumber, id}))
        throw ELedgerError(Codes::LineAlreadyReconciled, QString("%1 is marked in this run already").arg(LineName(side, id)));
    // The image uses the same kContent expression as the later comparison; a different one would
    // make unchanged lines look changed.
    TStatement select(Db, SideSql("SELECT coalesce(IsCheck, 0), ", side) + QLatin1String(kContent)
                              + SideSql(" FROM [%1] WHERE [%2] = ?", side));
    select.Bind(id);
    if (!select.Step())
        throw ELedgerError(Codes::LineNotFound, QString("%1 is gone; another operator may have deleted it").arg(LineName(side, id)));
    if (select.Integer(0) == 1)
        throw ELedgerError(Codes::LineAlreadyReconciled, QString("%1 is reconciled already").arg(LineName(side, id)));
    Run.Marks.insert({sideNumber, id}, {automatic, checkDate.trimmed(), select.Value(1).toByteArray()});
}

void TBankReconciliation::Release(int sideNumber, qint64 id)
{
    RequireRight();
    // Only the run is touched, so a line deleted meanwhile can still be released, which lets the
    // remaining marks be saved.
    if (!Run.Marks.remove({sideNumber, id}))
        throw ELedgerError(Codes::LineNotMarked, QString("%1 is not marked in this run").arg(LineName(SideOf(sideNumber), id)));
}

void TBankReconciliation::Save()
{
    RequireRight();
    // Declared before the unit, so it is destroyed after it and the larger cache lasts through the
    // commit.
    const TLargerPageCache cache(Db);
    TUnitOfWork unit(Db, "save a bank reconciliation");
    const TLedgerWriting writing(Db);
    for (int sideNumber : {kReconcileJournal, kReconcileStatement}) {
        const TSide& side = SideOf(sideNumber);
        FillPendingMarks(Db, Run, sideNumber);
        RefuseMovedLines(Db, side);
        WritePendingMarks(Db, side);
    }
    ExecSql(Db, "DELETE FROM temp.ReconciliationMarks");
    unit.Commit();
    // Cleared only after the commit: a refused save keeps its marks, and the operator can release
    // the line named and save again.
    Run.Marks.clear();
}

void TBankReconciliation::Drop()
{
    Run.Marks.clear();
}

int TBankReconciliation::CancelRange(const QString& startDate, const QString& endDate)
{
    RequireRight();
    TUnitOfWork unit(Db, "cancel the bank reconciliation of a range");
    const TLedgerWriting writing(Db);
    int released = 0;
    for (const TSide* side : {&kJournalSide, &kStatementSide}) {
        // BETWEEN includes both ends and compares text, so the bounds must be written in the form
        // of the stored check dates. A start after the end matches nothing and ends in
        // NothingInRange.
        TStatement update(Db, SideSql("UPDATE [%1] SET IsCheck = 0, IsAutoCheck = '', CheckDate = ''"
                                      " WHERE coalesce(IsCheck, 0) = 1 AND CheckDate BETWEEN ? AND ?",
                                      *side));
        update.Bind(startDate.trimmed()).Bind(endDate.trimmed()).Run();
        // sqlite3_changes tells only of the latest statement, so it is read after each update: 3
        // journal and 2 statement lines give 5.
        released += sqlite3_changes(Db);
    }
    if (released == 0)
        throw ELedgerError(Codes::NothingInRange,
                           QString("No line was reconciled between %1 and %2").arg(startDate, endDate));
    unit.Commit();
    return released;
}
