// The card family's reads and the changes and devaluations of a card: the voucher of the
// difference, pending until the record that carries its code is saved; the record written with
// the card's new state and its figures before, in one unit of work; the record of the period
// deleted with its voucher, the card put back exactly as it was; and the records listed.
#include "server/ledger/FixedAssets.h"

#include "server/ledger/FixedAssetRules.h"

#include "platform/Gbk.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/schema/WriteGuards.h"
#include "server/setupdata/AccountPeriods.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

using namespace AssetCode;
using AssetRules::Exists;
using AssetRules::Refuse;

// Changes an asset card's figures through a record that can be undone. MakeChangeVoucher writes a
// pending voucher for the difference and returns its code; SaveChangeRecord receives that code
// back, works out the difference itself, writes the record and the card, commits the voucher and
// compares what it booked. If the save fails, DropChangeVoucher clears the pending voucher.
// DeletePeriodChange goes the other way, from the Old columns of the record back to the card. The
// kind, C for a change and D for a devaluation, decides the right, the accounts and the fields
// that count.
constexpr int kChangeRight = 485;
constexpr int kDevalueRight = 487;

// Everything that isn't C counts as a devaluation here, so a kind from outside has to pass
// CheckedKind first.
bool IsChange(QChar kind) { return kind.toUpper() == u'C'; }

// Accepts c or d as well and returns the capital, the form stored in ChangeType and compared in
// the queries.
QChar CheckedKind(QChar kind)
{
    const QChar upper = kind.toUpper();
    if (upper != u'C' && upper != u'D')
        Refuse(QStringLiteral("不能识别的记录类型“%1”！").arg(kind));
    return upper;
}

QString KindName(QChar kind) { return IsChange(kind) ? QStringLiteral("变更") : QStringLiteral("减值"); }

// The card figures a record sets, in the order of the record's columns and their Old copies.
const char* const kFigureColumns = "DepartmentID, StateID, OriTotal, Pvalrate, Pvalue, Deptype, Pmonth, Depatypeid,"
                                   " DoFixDep, LessFix, Monthrate, Monthdep, Netvalue, StockPlace";
// Each Old column stands at the same place as its figure in the other two lists, since the insert
// and the restore match columns by place alone. A new figure must enter all three lists at one
// place, and also the spelled-out update in WriteChangeRecord and the numbered reads in
// SaveChangeRecord.
const char* const kOldFigureColumns = "OldDepartmentID, OldStateID, OldOriTotal, OldPvalrate, OldPvalue, OldDeptype,"
                                      " OldPmonth, OldDepatypeid, OldDoFixDep, OldLessFix, OldMonthrate,"
                                      " OldMonthdep, OldNetvalue, OldStockPlace";
// The same figures as the card names them.
const char* const kCardColumns = "DepartmentID, StateID, OriTotal, Pvalrate, Pvalue, Deptype, Pmonth, Depatypeid,"
                                 " DoFixDep, LessFix, Monthrate, Monthdep, Netvalue, Stockplace";

// The card as it stands before the change, with amounts in fen so that differences are exact
// integers.
struct TStoredCard {
    QString Name, DepartmentSelfID;
    TFen Cost = 0, Depreciation = 0, Devaluation = 0;
    int Code = 0, Period = 0, Months = 0, Life = 0;
    bool Opening = false, TakesDepreciation = true;
};

// Returns nothing for a card that is deleted, is basic information or has a row in AAAAAIB, which
// counts as decreased.
std::optional<TStoredCard> StoredCard(sqlite3* db, int assetId)
{
    // The product is rounded because a stored double may fall just short: 1.15 * 100 gives
    // 114.99999999999999, which would be cut to 114 fen.
    TStatement select(db, "SELECT trim(c.LongName), trim(coalesce(d.SelfID, '')), round(c.OriTotal * 100),"
                          " round(c.Hisdep * 100), round(c.LessFix * 100), c.acountcode, c.Period, c.Amonth,"
                          " c.Pmonth, c.isStart = 0, c.DoFixDep FROM AAAAAID c"
                          " LEFT JOIN AAAAABS d ON d.IndexID = c.DepartmentID"
                          " WHERE c.BillID = ? AND c.IsBaseInfo = 0 AND c.Deleted = 0"
                          " AND NOT EXISTS (SELECT 1 FROM AAAAAIB b WHERE b.fixcode = c.BillID)");
    select.Bind(assetId);
    if (!select.Step())
        return std::nullopt;
    TStoredCard card;
    card.Name = select.Text(0);
    card.DepartmentSelfID = select.Text(1);
    card.Cost = select.Integer(2);
    card.Depreciation = select.Integer(3);
    card.Devaluation = select.Integer(4);
    card.Code = int(select.Integer(5));
    card.Period = int(select.Integer(6));
    card.Months = int(select.Integer(7));
    card.Life = int(select.Integer(8));
    // The query already yields isStart = 0 as a truth value, so 1 here means an opening card.
    card.Opening = select.Integer(9) != 0;
    card.TakesDepreciation = select.Integer(10) != 0;
    return card;
}

TStoredCard RequireStoredCard(sqlite3* db, int assetId)
{
    const std::optional<TStoredCard> card = StoredCard(db, assetId);
    if (!card)
        Refuse(QStringLiteral("固定资产卡片 %1 不存在、已经删除或减少！").arg(assetId));
    return *card;
}

// Takes the year from the start date of period 7, so 2024-07-01 gives 2024. Without that period
// the result is 0.
int AccountYear(sqlite3* db)
{
    TStatement select(db, "SELECT substr(StartDate, 1, 4) FROM AAAAAGH WHERE Period = 7");
    return select.Step() ? select.Text(0).toInt() : 0;
}

// The card may be changed or devalued now: its life used up, or this period's depreciation done.
void RequireEligible(sqlite3* db, int assetId, const TStoredCard& card, int period)
{
    // With a life of 60 and 60 months done nothing is left to depreciate, so no run is asked for
    // in this period.
    if (card.Life - card.Months <= 0)
        return;
    // A row in AAAAAIC for this card and period is the proof that its depreciation was done.
    if (Exists(db, "SELECT 1 FROM AAAAAIC WHERE FixCode = ? AND Period = ?", assetId, period))
        return;
    // Both paths from here refuse; the test only picks the text. A card added in this very period
    // gets its own explanation, while an opening card always falls through to the general one.
    if (!card.Opening && card.Period == period)
        Refuse(QStringLiteral("此固定资产为本期新增，不能做固定资产减值或变更!"));
    Refuse(QStringLiteral("此固定资产没有计提折旧请计提后再做减值或变更!"));
}

// Stricter than CardAmount in that negative amounts are refused; 0 passes. The result stays in fen
// for the arithmetic that follows.
TFen ExactAmount(double amount, const char* caption)
{
    const std::optional<TFen> fen = ExactFen(amount);
    if (!fen || *fen < 0)
        Refuse(QStringLiteral("%1 %2 不是不小于0、精确到分的金额！").arg(QString::fromUtf8(caption)).arg(amount, 0, 'g', 17));
    return *fen;
}

// Applied to changes only, since a devaluation keeps the card's own keys. A life of 0 passes.
void CheckChangedKeys(sqlite3* db, const TAssetChange& change)
{
    if (!Exists(db, "SELECT 1 FROM AAAAABS WHERE IndexID = ? AND deleted = 0", change.DepartmentID))
        Refuse(QStringLiteral("请选择正确的部门！部门 %1 不存在或已经删除。").arg(change.DepartmentID));
    if (!Exists(db, "SELECT 1 FROM AAAAAIA WHERE IndexID = ? AND mode = 3", change.StateID))
        Refuse(QStringLiteral("使用状况 %1 不存在，可能已经被删除！").arg(change.StateID));
    if (!IsAssetMethodName(change.Deptype))
        Refuse(QStringLiteral("折旧方法“%1”不正确！").arg(change.Deptype));
    if (change.Depatypeid.trimmed().isEmpty())
        Refuse(QStringLiteral("必须填写固定资产对应折旧科目。"));
    if (!Exists(db, "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND deleted = 0 AND NodeSum = 0",
                change.Depatypeid.trimmed()))
        Refuse(QStringLiteral("折旧科目 %1 不存在、已经删除或不是明细科目！").arg(change.Depatypeid.trimmed()));
    if (change.Pmonth < 0)
        Refuse(QStringLiteral("预计使用月份(工作量) %1 不能小于0！").arg(change.Pmonth));
}

// The debit and credit of the difference: the first account takes the debit of an increase.
void AddDifferenceLines(sqlite3* db, TAssetVoucherDraft& draft, const QString& debitOfIncrease,
                        const QString& creditOfIncrease, TFen delta, const QString& department)
{
    // Amounts on the lines are never negative; a decrease swaps the accounts instead. For a delta
    // of -50000 fen, 500.00 is debited to creditOfIncrease and credited to debitOfIncrease.
    const TFen amount = delta < 0 ? -delta : delta;
    AddAssetVoucherLine(db, draft, delta > 0 ? debitOfIncrease : creditOfIncrease, amount, 0, department);
    AddAssetVoucherLine(db, draft, delta > 0 ? creditOfIncrease : debitOfIncrease, 0, amount, department);
}

// The signed difference a pending voucher books on the record's account: the cost account's
// debit for a change, the reserve's credit for a devaluation.
TFen BookedDifference(sqlite3* db, qint64 voucher, QChar kind)
{
    const QString account = IsChange(kind) ? AssetBusinessAccount(db, "00001", "固定资产原值")
                                           : AssetBusinessAccount(db, "00003", "固定资产减值准备");
    // Without a line on the account the sum is 0, which can't match a real difference, so a
    // voucher booked elsewhere is caught by the caller.
    TStatement select(db, "SELECT coalesce(sum(round(DebitTotal * 100) - round(LendTotal * 100)), 0) FROM AAAAAHO"
                          " WHERE BillID = ? AND AccountID = ?");
    select.Bind(voucher).Bind(account);
    select.Step();
    // A larger reserve is a credit, so the sum is negated: 300.00 credited gives -30000 and
    // returns 30000, the same sign as the record's delta.
    return IsChange(kind) ? select.Integer(0) : -select.Integer(0);
}

// The record of the asset of the kind (any kind: the last one) in the period.
struct TPeriodRecord {
    qint64 BillID = 0;
    QChar Kind;
    // May be merely the card's own voucher code, repeated on a record that has no voucher of its
    // own.
    int Code = 0;
    // Set when a pending voucher was saved with the record. Deletion relies on it, so that a code
    // borrowed from the card doesn't cost the card its voucher.
    bool OwnVoucher = false;
};

// A null kind lifts the filter on the kind, and the highest BillID is then the record written
// last.
std::optional<TPeriodRecord> PeriodRecord(sqlite3* db, int assetId, int period, int year, QChar kind)
{
    TStatement select(db, "SELECT BillID, ChangeType, acountcode, OwnVoucher FROM AAAAAIE WHERE fixcode = ?1"
                          " AND period = ?2 AND year = ?3 AND (?4 = '' OR ChangeType = ?4) ORDER BY BillID DESC LIMIT 1");
    select.Bind(assetId).Bind(period).Bind(year).Bind(kind.isNull() ? QString() : QString(kind));
    if (!select.Step())
        return std::nullopt;
    // The first letter can be taken directly because WriteChangeRecord stores exactly one.
    return TPeriodRecord{select.Integer(0), select.Text(1).at(0), int(select.Integer(2)), select.Integer(3) != 0};
}

}  // namespace

void TFixedAssets::RequireKindRight(QChar kind) const
{
    if (IsChange(kind))
        RequireRight(kChangeRight, QStringLiteral("固定资产变更"));
    else
        RequireRight(kDevalueRight, QStringLiteral("固定资产减值准备"));
}

// A deleted or unknown card gives an empty packet, not a refusal.
TDataPacket TFixedAssets::CardRow(int billId) const
{
    TStatement select(Db, "SELECT CodeName, LongName, Stand, FixTypeID, DepartmentID, Addminus, StateID, OriTotal,"
                          " Hisdep, Netvalue, Pvalrate, Pvalue, Gunite, Date, acountcode, Period, Pmonth, Amonth,"
                          " Monthrate, Monthdep, DoFixDep, LessFix, Deptype, Depatypeid AS DepatypeID, Stockplace,"
                          " BillID FROM AAAAAID WHERE BillID = ? AND IsBaseInfo = 0 AND Deleted = 0");
    select.Bind(billId);
    return select.Packet();
}

// The first of two steps: the returned code must come back as AcountCode in SaveChangeRecord,
// which finds the pending voucher by it.
int TFixedAssets::MakeChangeVoucher(const TChangeVoucher& voucher)
{
    const QChar kind = CheckedKind(voucher.Kind);
    RequireKindRight(kind);
    RequireCurrentOperator(voucher.MakerId);
    // A delta of 0 is refused because both lines of the voucher would be empty.
    const std::optional<TFen> delta = ExactFen(voucher.Delta);
    if (!delta || *delta == 0)
        Refuse(QStringLiteral("凭证金额 %1 不是不为0、精确到分的金额！").arg(voucher.Delta, 0, 'g', 17));
    TUnitOfWork unit(Db, "Making an asset change voucher");
    const QString department = voucher.DepartmentSelfID.trimmed();
    TAssetVoucherDraft draft = AssetVoucherDraft(Db, NextVoucherCode(), voucher.Date, voucher.Summary.trimmed());
    // A rise in cost debits the cost account against the account of the chosen mode. A rise in the
    // reserve debits item 00004 and credits item 00003, the account BookedDifference later reads.
    if (IsChange(kind))
        AddDifferenceLines(Db, draft, AssetBusinessAccount(Db, "00001", "固定资产原值"),
                           AdditionModeAccount(Db, voucher.ModeID), *delta, department);
    else
        AddDifferenceLines(Db, draft, AssetBusinessAccount(Db, "00004", "减值准备科目"),
                           AssetBusinessAccount(Db, "00003", "固定资产减值准备"), *delta, department);
    // With the switch off no voucher is written, yet the code is still returned; SaveChangeRecord
    // then accepts a difference without a voucher.
    if (IsSwitchOn(Db, kAssetVouchersSwitch))
        WritePendingVoucher(draft, 0);
    unit.Commit();
    return draft.Header.OriginID;
}

// Checks, record, card and voucher share one unit of work, so they stand or fall together. The
// sent net value is ignored and worked out anew.
int TFixedAssets::SaveChangeRecord(const TAssetChange& sent)
{
    const QChar kind = CheckedKind(sent.Kind);
    // Looked up before the try block so that the handler still knows which voucher to remove.
    const qint64 pending = PendingVoucherOf(sent.AcountCode);
    try {
        RequireKindRight(kind);
        TAssetChange change = sent;
        change.Kind = kind;
        // Being local to the try block, the unit is destroyed before the handler runs.
        // DropChangeVoucher therefore starts from the rolled-back state and opens a unit of its
        // own.
        TUnitOfWork unit(Db, "Saving an asset change");
        if (!BooksOpened(Db))
            Refuse(QStringLiteral("期初不能做固定资产%1。").arg(KindName(kind)));
        const int period = Ledger.CurrentPeriod();
        if (change.Period != period || change.Year != AccountYear(Db))
            Refuse(QStringLiteral("只能在本期（%1 年第 %2 期）做固定资产%3！").arg(AccountYear(Db)).arg(period).arg(KindName(kind)));
        const TStoredCard card = RequireStoredCard(Db, change.AssetId);
        // The limit is one record per kind, so a card may have both a change and a devaluation in
        // the same period.
        if (PeriodRecord(Db, change.AssetId, period, change.Year, kind))
            throw ELedgerError(Duplicate, IsChange(kind) ? QStringLiteral("本期固定资产已经变更不能再变更。")
                                                         : QStringLiteral("本期固定资产已经减值不能再减值。"));
        // A change to a card that takes no depreciation skips this test, as no run would ever
        // satisfy it; a devaluation is tested in any case.
        if (!IsChange(kind) || card.TakesDepreciation)
            RequireEligible(Db, change.AssetId, card, period);

        // What the kind does not set stays as the card has it.
        TStatement stored(Db, QStringLiteral("SELECT %1, Hisdep FROM AAAAAID WHERE BillID = ?").arg(QString::fromLatin1(kCardColumns)));
        stored.Bind(change.AssetId);
        stored.Step();
        // The numbers read below are places in kCardColumns. A change keeps the card's reserve. A
        // devaluation takes the reserve, the residual value and the place as sent and everything
        // else from the card.
        if (IsChange(kind)) {
            CheckChangedKeys(Db, change);
            change.LessFix = FenToAmount(card.Devaluation);
        } else {
            change.DepartmentID = int(stored.Integer(0));
            change.StateID = int(stored.Integer(1));
            change.OriTotal = FenToAmount(card.Cost);
            change.Pvalrate = stored.Real(3);
            change.Deptype = stored.Text(5);
            change.Pmonth = int(stored.Integer(6));
            change.Depatypeid = stored.Text(7);
            change.TakesDepreciation = stored.Integer(8) != 0;
            change.Monthrate = stored.Real(10);
            change.Monthdep = stored.Real(11);
        }
        const TFen cost = ExactAmount(change.OriTotal, "入账原值");
        const TFen reserve = ExactAmount(change.LessFix, "减值准备");
        const TFen residual = ExactAmount(change.Pvalue, "预计净残值");
        ExactAmount(change.Monthdep, "月折旧额");
        if (cost <= 0)
            Refuse(QStringLiteral("不能没有入账原值或入账原值无效！"));
        // With a cost of 10000.00, depreciation of 4000.00 and a reserve of 500.00 the net is
        // 5500.00. A residual of 5500.00 still passes, 5500.01 is refused.
        const TFen net = cost - card.Depreciation - reserve;
        if (net < 0)
            Refuse(QStringLiteral("固定资产净值必须大于0"));
        if (net - residual < 0)
            Refuse(QStringLiteral("固定资产净值减预计净残值必须大于0"));
        if (GbkByteLength(change.StockPlace) > 80)
            Refuse(QStringLiteral("存放位置“%1”超过80个字节！").arg(change.StockPlace));
        // The figures are written back from fen, so the record, the card and the delta below rest
        // on the same amounts.
        change.Netvalue = FenToAmount(net);
        change.OriTotal = FenToAmount(cost);
        change.LessFix = FenToAmount(reserve);
        change.Pvalue = FenToAmount(residual);
        change.Deptype = change.Deptype.trimmed();
        change.Depatypeid = change.Depatypeid.trimmed();

        // The signed difference in fen: raising the cost from 10000.00 to 12000.00 gives 200000,
        // lowering a reserve from 500.00 to 200.00 gives -30000.
        const TFen delta = IsChange(kind) ? cost - card.Cost : reserve - card.Devaluation;
        CheckChangeVoucher(change, pending, card.Code, delta);
        const int billId = WriteChangeRecord(change, pending);
        if (pending != 0) {
            // A refusal by the ledger is passed on by its text alone, as a refusal of this save.
            try {
                Ledger.CommitVoucher(pending);
            } catch (const ELedgerError& refusal) {
                Refuse(refusal.Text);
            }
            // Its lines are in the books now, and what they book must be the record's difference.
            if (BookedDifference(Db, pending, kind) != delta)
                Refuse(QStringLiteral("记账凭证的金额与固定资产%1的差额 %2 不符！").arg(KindName(kind), FenText(delta)));
        }
        unit.Commit();
        return billId;
    } catch (const std::exception&) {
        // The voucher made for a refused record goes with it.
        DropChangeVoucher(pending);
        // The caller gets the original exception, once the voucher is out of the way.
        throw;
    }
}

// Compares the voucher situation with the difference before anything is written. Moving an asset
// to another place gives a delta of 0 and needs no voucher; sending one with it is refused.
void TFixedAssets::CheckChangeVoucher(const TAssetChange& change, qint64 pending, int storedCode, qint64 delta) const
{
    if (pending != 0) {
        if (delta == 0)
            Refuse(QStringLiteral("账面价值未发生变化，不需要记账凭证！"));
        return;
    }
    // Without a pending voucher the sent code may be the card's own, or one that CodeCarriedByCard
    // doesn't find in use elsewhere.
    if (change.AcountCode != storedCode && CodeCarriedByCard(change.AcountCode, change.AssetId))
        Refuse(QStringLiteral("记账凭证 %1 属于另一笔固定资产业务！").arg(change.AcountCode));
    // The switch decides whether a difference may go unbooked: on, a voucher has to be made first;
    // off, the record is saved without one.
    if (delta != 0 && IsSwitchOn(Db, kAssetVouchersSwitch))
        Refuse(QStringLiteral("账面价值发生了变化（%1），必须先制作记账凭证！").arg(FenText(delta)));
}

void TFixedAssets::DropChangeVoucher(qint64 pending)
{
    if (pending == 0)
        return;
    // The usual case: the save failed before the ledger finished the voucher, and the ledger
    // discards it itself.
    if (Ledger.IsWritingVoucher(pending)) {
        Ledger.AbandonVoucher(pending);
        return;
    }
    // Finished inside the refused unit and rolled back with it: the ledger has let it go.
    const std::optional<THeaderRow> header = ReadHeader(Db, pending);
    // Only a voucher still marked as being written is removed. One that is gone needs nothing, and
    // one in another state is left alone.
    if (!header || header->Draft != kDraftWriting)
        return;
    TUnitOfWork unit(Db, "Removing a refused change voucher");
    const TLedgerWriting writing(Db);
    DeleteVoucherRows(Db, pending);
    unit.Commit();
}

// Expects a change already checked and a unit of work opened by the caller. The record must be
// inserted first, because the update destroys the figures it keeps as Old.
int TFixedAssets::WriteChangeRecord(const TAssetChange& change, qint64 pending)
{
    const TLedgerWriting writing(Db);
    const QString figures = QString::fromLatin1(kFigureColumns);
    // The new figures are bound, while the Old ones are selected from the card's row in the same
    // statement. Parameter 4, the asset, serves both as the record's fixcode and as the filter for
    // that row.
    TStatement insert(Db, QStringLiteral("INSERT INTO AAAAAIE (ChangeType, period, year, fixcode, %1, %2, acountcode,"
                                         " OwnVoucher, Comment, OperateID) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
                                         " ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, %3, ?19, ?20, ?21, ?22"
                                         " FROM AAAAAID WHERE BillID = ?4")
                              .arg(figures, QString::fromLatin1(kOldFigureColumns), QString::fromLatin1(kCardColumns)));
    insert.Bind(QString(change.Kind)).Bind(change.Period).Bind(change.Year).Bind(change.AssetId)
        .Bind(change.DepartmentID).Bind(change.StateID).Bind(change.OriTotal).Bind(change.Pvalrate)
        .Bind(change.Pvalue).Bind(change.Deptype).Bind(change.Pmonth).Bind(change.Depatypeid)
        .Bind(change.TakesDepreciation ? 1 : 0).Bind(change.LessFix).Bind(change.Monthrate).Bind(change.Monthdep)
        .Bind(change.Netvalue).Bind(change.StockPlace).Bind(change.AcountCode).Bind(pending != 0 ? 1 : 0)
        .Bind(change.Comment.trimmed()).Bind(Ledger.Operator().Id);
    insert.Run();
    // Taken straight after the insert, before another one can replace it; the update below finds
    // the record by it.
    const qint64 recordId = sqlite3_last_insert_rowid(Db);
    // The card takes the record's figures; the account is also kept as the workload unit's twin.
    TStatement update(Db, "UPDATE AAAAAID SET (DepartmentID, StateID, OriTotal, Pvalrate, Pvalue, Deptype, Pmonth,"
                          " Depatypeid, DoFixDep, LessFix, Monthrate, Monthdep, Netvalue, Stockplace) ="
                          " (SELECT DepartmentID, StateID, OriTotal, Pvalrate, Pvalue, Deptype, Pmonth, Depatypeid,"
                          " DoFixDep, LessFix, Monthrate, Monthdep, Netvalue, StockPlace FROM AAAAAIE WHERE BillID = ?1),"
                          " WorkUnite = (SELECT Depatypeid FROM AAAAAIE WHERE BillID = ?1) WHERE BillID = ?2");
    // The card is filled from the stored record, not from the values bound above, so the two can't
    // drift apart.
    update.Bind(recordId).Bind(change.AssetId);
    update.Run();
    return int(recordId);
}

// Undoes the latest record of the current period. A null or blank kind means whichever was written
// last; a given kind must also be the last one.
void TFixedAssets::DeletePeriodChange(int assetId, int period, QChar kind)
{
    if (!kind.isNull() && !kind.isSpace())
        kind = CheckedKind(kind);
    else
        kind = QChar();
    TUnitOfWork unit(Db, "Deleting an asset change");
    const int year = AccountYear(Db);
    // Any period but the current one counts as having no record, so closed periods can't be
    // undone.
    const std::optional<TPeriodRecord> record =
        period == Ledger.CurrentPeriod() ? PeriodRecord(Db, assetId, period, year, kind) : std::nullopt;
    if (!record)
        throw ELedgerError(NoChangeInPeriod, QStringLiteral("没有当期的固定资产%1记录。").arg(KindName(kind.isNull() ? u'C' : kind)));
    // Checked against the record found, because the kind asked for may be empty.
    RequireKindRight(record->Kind);
    // Records are undone in reverse order, since each keeps the figures that stood just before it.
    // If a change is followed by a devaluation of 500.00, undoing the change first would put the
    // reserve back to its old value while the devaluation's record remained.
    if (const std::optional<TPeriodRecord> last = PeriodRecord(Db, assetId, period, year, QChar());
        last->BillID != record->BillID)
        Refuse(QStringLiteral("本期在此之后还有固定资产%1记录，请先删除它。").arg(KindName(last->Kind)));
    if (!StoredCard(Db, assetId))
        throw ELedgerError(ChangeCardUnreadable, QStringLiteral("固定资产卡片 %1 不存在、已经删除或减少！").arg(assetId));
    // A record without its own voucher leaves the books alone, even if it carries a code.
    if (record->OwnVoucher) {
        const qint64 voucher = VoucherOfCode(record->Code, kFixedAssetModeNo);
        if (voucher == 0)
            throw ELedgerError(ChangeVoucherMissing, QStringLiteral("不存在凭证。"));
        const std::optional<THeaderRow> header = ReadHeader(Db, voucher);
        // A voucher with an auditor or a poster is closed to deletion, and the record stays with
        // it.
        if (header && (!header->Auditor.trimmed().isEmpty() || !header->Poster.trimmed().isEmpty()))
            throw ELedgerError(ChangeVoucherAudited, QStringLiteral("变更对应凭证已经审核不能删除。"));
        try {
            // Part of the same unit of work, so if the ledger refuses, the card and the record
            // stay as they were.
            Ledger.DeleteVoucher(voucher, TVoucherCaller::FixedAssets);
        } catch (const ELedgerError& refusal) {
            Refuse(QStringLiteral("删除凭证错误。%1").arg(refusal.Text));
        }
    }
    const TLedgerWriting writing(Db);
    TStatement restore(Db, QStringLiteral("UPDATE AAAAAID SET (%1) = (SELECT %2 FROM AAAAAIE WHERE BillID = ?1),"
                                          " WorkUnite = (SELECT OldDepatypeid FROM AAAAAIE WHERE BillID = ?1)"
                                          " WHERE BillID = ?2")
                               .arg(QString::fromLatin1(kCardColumns), QString::fromLatin1(kOldFigureColumns)));
    // The restore reads the Old columns from the record, so it has to run before the record is
    // deleted. WorkUnite goes back along with the account it duplicates.
    restore.Bind(record->BillID).Bind(assetId);
    restore.Run();
    TStatement remove(Db, "DELETE FROM AAAAAIE WHERE BillID = ?");
    remove.Bind(record->BillID);
    remove.Run();
    unit.Commit();
}

// Codes of 0 or less are answered without a query. A record that merely repeats its card's code
// doesn't count, because OwnVoucher is 0 there.
bool TFixedAssets::IsChangeVoucherCode(sqlite3* db, int code)
{
    return code > 0 && Exists(db, "SELECT 1 FROM AAAAAIE WHERE acountcode = ? AND OwnVoucher = 1", code);
}

// Here the kind is required; a blank one is refused. Records are listed over all periods, oldest
// first, and stay listed when their department, state or account no longer exists, with an empty
// name.
TDataPacket TFixedAssets::ChangeRecords(int assetId, QChar kind) const
{
    kind = CheckedKind(kind);
    TStatement select(Db, "SELECT '变更' AS Ctype, c.CodeName AS fusercode, r.year AS Year, r.period AS Period,"
                          " c.LongName AS ffullname, coalesce(d.LongName, '') AS dname,"
                          " coalesce(s.LongName, '') AS StateName, r.OriTotal AS oritotal, r.Pvalrate,"
                          " r.Pvalue, r.Deptype AS deptype, r.Pmonth AS pmonth, coalesce(a.LongName, '') AS aFullName,"
                          " r.DoFixDep AS doFixDep, r.LessFix,"
                          " CASE WHEN r.OwnVoucher = 1 AND h.BillID IS NOT NULL"
                          " THEN coalesce(t.vtShortName, '') || '-' || h.VoucherNo ELSE '' END AS Comment1,"
                          " r.Comment, r.BillID, r.acountcode FROM AAAAAIE r"
                          " JOIN AAAAAID c ON c.BillID = r.fixcode"
                          " LEFT JOIN AAAAABS d ON d.IndexID = r.DepartmentID"
                          " LEFT JOIN AAAAAIA s ON s.IndexID = r.StateID"
                          " LEFT JOIN AAAAAGE a ON a.SelfID = r.Depatypeid"
                          " LEFT JOIN AAAAAHR h ON h.ModeNo = ?3 AND h.OriginVchcode = r.acountcode AND h.Draft = ?4"
                          " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
                          " WHERE r.fixcode = ?1 AND r.ChangeType = ?2 ORDER BY r.year, r.period, r.BillID");
    // Comment1 shows a voucher only if the record owns one and it is finished: short name 记 and
    // number 12 give 记-12. Otherwise it is empty, although acountcode is still returned.
    select.Bind(assetId).Bind(QString(kind)).Bind(kFixedAssetModeNo).Bind(kDraftFinished);
    return select.Packet();
}
