// The façade's life: the operator it acts for, the saves it has under way, and what it shares
// with every part (periods, rights, the balance proof).
#include "server/ledger/Ledger.h"

#include "platform/RecordIds.h"
#include "server/accountset/AccountSet.h"
#include "server/storage/Statement.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/VoucherLoading.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/UnitOfWork.h"

#include <QFileInfo>
#include <QUuid>
#include <mutex>

namespace {

constexpr int kSupervisorModule = 10;

// Headers being written, per account-set file, by every ledger of this process. A header in the
// being-written state that no ledger holds was left by a save that never finished.
std::mutex PendingMutex;
// Touched only under PendingMutex. The keys come from AccountSetFileKey, so ledgers with separate
// connections to one file share one set.
QHash<QString, QSet<qint64>> PendingByFile;
} // namespace

// A database without a file has an empty name; the connection's address then serves as its key, so
// it shares pending saves with no other connection.
QString AccountSetFileKey(sqlite3* db)
{
    const char* name = sqlite3_db_filename(db, "main");
    const QString path = name ? QString::fromUtf8(name) : QString();
    return path.isEmpty() ? QString::number(quintptr(db)) : QFileInfo(path).canonicalFilePath();
}

// An operator who is not stored keeps the trimmed id given, with no manager flag and an empty
// rights text; a stored one takes the id as the table spells it.
TLedgerOperator ReadLedgerOperator(sqlite3* db, const QString& operatorId)
{
    TLedgerOperator op;
    op.Id = operatorId.trimmed();
    TStatement select(db, "SELECT PersonID, IsManager, [Limit] FROM AAAAAHA WHERE PersonID = ?");
    select.Bind(op.Id);
    if (select.Step()) {
        op.Id = select.Text(0).trimmed();
        op.Manager = select.Integer(1) == 1;
        op.Rights = select.Text(2);
    }
    return op;
}

// With the rights text "101" modules 1 and 3 are granted, 2 is refused, and 4 is refused because
// the text ends before it. The administrator and module 10 are decided before the text is read.
bool TLedgerOperator::HasRight(int module) const
{
    if (Id == kAdministratorId)
        return true;
    if (module == kSupervisorModule)
        return Manager;
    return module >= 1 && module <= Rights.size() && Rights[module - 1] == QLatin1Char('1');
}

// Members are initialised in the order the class declares them; View reads Op.Id, so Op must stay
// declared before View.
TLedger::TLedger(sqlite3* db, const QString& operatorId)
    : Db(db), FileKey(AccountSetFileKey(db)), Op(ReadLedgerOperator(db, operatorId)),
      View(VoucherViewerOf(db, Op.Id)), Key(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    TUnitOfWork unit(Db, "Removing unfinished saves");
    QSet<qint64> live;
    {
        std::lock_guard lock(PendingMutex);
        live = PendingByFile.value(FileKey);
    }
    TStatement abandoned(Db, "SELECT BillID FROM AAAAAHR WHERE Draft = 3");
    // The ids are gathered first and the rows deleted afterwards, so the select is not stepping
    // through a table that is being changed.
    QList<qint64> ids;
    while (abandoned.Step())
        if (!live.contains(abandoned.Integer(0)))
            ids << abandoned.Integer(0);
    for (const qint64 id : ids)
        DeleteVoucherRows(Db, id);
    unit.Commit();
}

TLedger::~TLedger()
{
    // An exception leaving a destructor would end the process, so a failed removal is swallowed
    // here.
    try {
        TUnitOfWork unit(Db, "Removing unfinished saves");
        for (auto it = Pending.cbegin(); it != Pending.cend(); ++it)
            DeleteVoucherRows(Db, it.key());
        unit.Commit();
    } catch (const std::exception&) {
        // The next open removes them.
    }
    TFixedAssets::TakeBackRunsOf(FileKey, Key);
    // The shared entries go only after the rows were dealt with; until then another ledger opening
    // this file takes the headers for live saves and leaves them. They go even when the removal
    // failed, which lets a later open clear the rows.
    std::lock_guard lock(PendingMutex);
    for (auto it = Pending.cbegin(); it != Pending.cend(); ++it)
        PendingByFile[FileKey].remove(it.key());
}

void TLedger::SetOperator(const TLedgerOperator& op)
{
    // The id is not compared, because the caller passes the same operator read again; unchanged
    // rights spare rebuilding the viewer.
    if (op.Manager == Op.Manager && op.Rights == Op.Rights)
        return;
    Op = op;
    View = VoucherViewerOf(Db, Op.Id);
}

void TLedger::RequireRight(int module, const QString& what) const
{
    if (!Op.HasRight(module))
        throw ELedgerError(LedgerCode::NoRight,
                           QStringLiteral("操作员%1没有%2的权限（权限号 %3）！").arg(Op.Id, what).arg(module));
}

// Callers with the same SQL text share one statement, so asking for it again resets a run still in
// progress. If preparing throws, the empty entry remains and the next call tries again.
TStatement& TLedger::Cached(const std::string& sql)
{
    std::unique_ptr<TStatement>& statement = Statements[sql];
    if (!statement)
        statement = std::make_unique<TStatement>(Db, sql.c_str());
    statement->Reset();
    return *statement;
}

// The reference points into the hash, so do not hold it across a RegisterPending or Forget, which
// may move the entries.
TLedger::TPendingSave& TLedger::PendingSave(qint64 billId)
{
    auto it = Pending.find(billId);
    if (it == Pending.end())
        throw ELedgerError(LedgerCode::Failed,
                           QStringLiteral("凭证草稿 %1 不是本次会话正在保存的凭证！").arg(billId));
    return *it;
}

// The id goes into both this ledger's own hash and the process-wide set; the second keeps another
// ledger's constructor from deleting the header as abandoned.
void TLedger::RegisterPending(qint64 billId, const QString& problem)
{
    Pending.insert(billId, TPendingSave{{}, 0, problem});
    std::lock_guard lock(PendingMutex);
    PendingByFile[FileKey].insert(billId);
}

void TLedger::Forget(qint64 billId)
{
    Pending.remove(billId);
    std::lock_guard lock(PendingMutex);
    PendingByFile[FileKey].remove(billId);
}

void TLedger::RemovePending(qint64 billId)
{
    // This test keeps AbandonVoucher from deleting a finished voucher or another ledger's save.
    // Forget follows the commit, so rows that could not be removed stay registered.
    if (!Pending.contains(billId))
        return;
    try {
        TUnitOfWork unit(Db, "Removing a refused save");
        DeleteVoucherRows(Db, billId);
        unit.Commit();
        Forget(billId);
    } catch (const std::exception&) {
        // Kept as pending; the ledger removes it when it closes.
    }
}

TDataPacket TLedger::LoadVoucherHeader(qint64 billId)
{
    TDataPacket header = VoucherHeaderRows(Db, View, billId);
    if (!header.Rows.isEmpty())
        NoteVoucherLoaded(billId);
    return header;
}

TDataPacket TLedger::LoadVoucherLines(qint64 billId) const
{
    return VoucherLineRows(Db, View, billId);
}

qint64 TLedger::FindVoucher(TVoucherStep step, const TVoucherStepKey& key) const
{
    // The leading :: picks the free function; without it the name would resolve to this member.
    return ::FindVoucher(Db, View, step, key);
}

TDataPacket TLedger::VoucherCashFlow(qint64 billId) const
{
    return VoucherCashFlowRows(Db, View, billId);
}

bool TLedger::StoreCashFlowStep(qint64 billId, TCashFlowStep step, const TCashFlowRow& row) const
{
    return ::StoreCashFlowStep(Db, View, billId, step, row);
}

void TLedger::NoteVoucherLoaded(qint64 billId)
{
    const std::optional<THeaderRow> header = ReadHeader(Db, billId);
    if (header)
        LoadedVersions.insert(billId, header->RowVersion);
}

// Versions this ledger noted itself win: holding version 5 of a voucher and handed version 3, it
// keeps 5.
void TLedger::AdoptLoadedVersions(const QHash<qint64, qint64>& versions)
{
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it)
        if (!LoadedVersions.contains(it.key()))
            LoadedVersions.insert(it.key(), it.value());
}

// Both end dates belong to the period; if periods overlap, the lowest one is returned.
int TLedger::PeriodOfDate(const QString& date) const
{
    TStatement select(Db, "SELECT Period FROM AAAAAGH WHERE StartDate <= ?1 AND EndDate >= ?1"
                            " ORDER BY Period LIMIT 1");
    select.Bind(date.trimmed());
    return select.Step() ? int(select.Integer(0)) : 0;
}

int TLedger::CurrentPeriod() const
{
    return CurrentPeriodOf(ReadSystemValue(Db, "period"));
}

// Blank or unreadable text gives period 1. A readable number is returned without a range check, so
// a caller that needs 1 to 12 must test it.
int TLedger::CurrentPeriodOf(const QString& value)
{
    bool ok = false;
    const int period = value.trimmed().toInt(&ok);
    return ok ? period : 1;
}

void TLedger::RebuildOpeningBalances()
{
    TUnitOfWork unit(Db, "Rebuilding the opening balances");
    // Declared after the unit, so it is destroyed before the unit is, and it covers the rewrite
    // and the commit.
    const TLedgerWriting writing(Db);
    ::RebuildOpeningBalances(Db);
    unit.Commit();
}

QStringList TLedger::CheckBalances() const
{
    return ::CheckBalances(Db);
}
