// Saving a voucher: the header in the being-written state, its lines, and then either the commit
// that makes it a finished voucher or the replacement of the voucher that was edited. Deleting a
// finished voucher lives here too: it is the same writer's other end.
#include "server/ledger/Ledger.h"
#include "server/ledger/FixedAssets.h"

#include "platform/Gbk.h"
#include "platform/RecordIds.h"
#include "server/storage/Statement.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Reconciliation.h"
#include "server/ledger/VoucherChecks.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

namespace {

using namespace LedgerCode;

constexpr int kVoucherRight = 200;
constexpr int kBusinessModeNo = 11;
constexpr int kSupervisorMayEditSwitch = 91;
constexpr int kBusinessVoucherLockedSwitch = 34;
constexpr int kBusinessVoucherDeletableSwitch = 74;

// Byte limits of the texts a line keeps (the columns' sizes, in GBK bytes).
struct TTextLimit {
    const char* Caption;
    int Bytes;
};

// An empty result means the text fits; a text of exactly the limit still does. A Chinese character
// takes two bytes in GBK, so a limit of 100 holds 50 of them.
QString TooLong(const QString& text, const TTextLimit& limit)
{
    if (GbkByteLength(text) <= limit.Bytes)
        return {};
    return QStringLiteral("%1超过%2个字节").arg(QString::fromUtf8(limit.Caption)).arg(limit.Bytes);
}

// Returns the first problem found, or an empty text. The array holds pointers into the line, so no
// text is copied for the check.
QString LineTextProblem(const TVoucherLineInput& line)
{
    const std::pair<const QString*, TTextLimit> texts[] = {
        {&line.AccountID, {"科目", 50}},      {&line.ClientID, {"往来单位", 50}},
        {&line.PersonID, {"职员", 50}},       {&line.DepartmentID, {"部门", 50}},
        {&line.ItemsID, {"项目", 50}},        {&line.SettleID, {"结算方式", 50}},
        {&line.JBillNo, {"结算号", 30}},      {&line.JDate, {"结算日期", 10}},
        {&line.Comment, {"摘要", 100}},       {&line.Orientation, {"方向", 1}},
        {&line.ReadOnly, {"只读标记", 1}},    {&line.Memo, {"备注", 255}},
    };
    for (const auto& [text, limit] : texts) {
        const QString problem = TooLong(*text, limit);
        if (!problem.isEmpty())
            return problem;
    }
    // Items 11 to 14 are skipped because CustomValue stores them as numbers. Of the others, 1 to
    // 10 may have 120 bytes, 15 and 16 only 10. The array counts from 0, so item 1 is
    // CustomItems[0].
    for (int item = 1; item <= 16; ++item) {
        if (item >= 11 && item <= 14)
            continue;
        const QString caption = QStringLiteral("自定义项%1").arg(item);
        const int bytes = item <= 10 ? 120 : 10;
        if (GbkByteLength(line.CustomItems[item - 1].toString()) > bytes)
            return QStringLiteral("%1超过%2个字节").arg(caption).arg(bytes);
    }
    return {};
}

// 12.34 passes and 12.345 is refused. WritePendingLines relies on this check having been made for
// both sides of a line.
QString AmountProblem(const char* side, double amount)
{
    if (ExactFen(amount))
        return {};
    return QStringLiteral("%1金额 %2 不是精确到分的金额").arg(QString::fromUtf8(side)).arg(amount, 0, 'g', 15);
}

QString TooManyLines()
{
    return QStringLiteral("分录超过 %1 行").arg(kMostVoucherLines);
}

// Items 11 and 12 are stored as reals, 13 and 14 as integers and the rest as text. An empty value
// becomes 0 in the numeric ones and an empty text elsewhere.
QVariant CustomValue(const TVoucherLineInput& line, int item)
{
    const QVariant& value = line.CustomItems[item - 1];
    if (item == 11 || item == 12)
        return value.toDouble();
    if (item == 13 || item == 14)
        return value.toLongLong();
    return value.toString();
}

} // namespace

// First step of a save: the header is stored as being written, then AddVoucherLine collects the
// lines, and CommitVoucher or ReplaceVoucher ends it. A bad date or summary is not thrown here but
// kept with the pending save, and the last step refuses with it.
qint64 TLedger::AddVoucherHeader(const TVoucherHeaderInput& input)
{
    RequireRight(kVoucherRight, QStringLiteral("录入凭证"));
    // Holds one problem only: when both the date and the summary are too long, the summary's text
    // replaces the date's.
    QString problem;
    THeaderRow header;
    header.Date = input.Date.trimmed();
    if (GbkByteLength(header.Date) > 10) {
        problem = QStringLiteral("凭证日期“%1”不是有效日期").arg(header.Date);
        header.Date.clear();
    }
    header.Summary = input.Summary;
    if (GbkByteLength(header.Summary) > 100) {
        problem = QStringLiteral("凭证备注超过100个字节");
        header.Summary.clear();
    }
    // Provisional: CheckFinishable works the period out again and refuses a date that has none.
    header.Period = PeriodOfDate(header.Date);
    header.VoucherNo = input.Number;
    header.CountType = input.VoucherTypeID;
    header.AdjunctCount = input.Attachments;
    header.Draft = kDraftWriting;
    header.Abolish = header.OldAbolish = QStringLiteral("F");
    header.VchType = input.Kind;
    header.Maker = Op.Id;
    header.OriginVchcode = input.OriginID;
    header.ModeNo = input.ModuleNo;

    TUnitOfWork unit(Db, "Writing a voucher header");
    const qint64 billId = InsertHeader(Db, Cached(InsertHeaderSql()), header);
    // Registered before the commit, so that no other ledger's open takes it for abandoned.
    RegisterPending(billId, problem);
    try {
        unit.Commit();
    } catch (...) {
        // The header row never got committed, so only the entry in Pending has to go.
        Forget(billId);
        throw;
    }
    return billId;
}

// Checks a line and holds it in memory; no row is written before CommitVoucher or ReplaceVoucher.
// The first problem sticks, and later lines are then only counted.
void TLedger::AddVoucherLine(const TVoucherLineInput& line)
{
    TPendingSave& save = PendingSave(line.BillID);
    // Counts from 1 in the order the lines arrive, so the number in a message is the position of
    // the line as it was sent.
    const int lineNumber = ++save.LinesSent;
    if (!save.Problem.isEmpty())
        return;
    // Line number kMostVoucherLines is still accepted; the one after it spoils the whole voucher.
    if (lineNumber > kMostVoucherLines) {
        save.Problem = TooManyLines();
        save.Lines = {};  // nothing more of the voucher is held
        return;
    }
    QString problem = LineTextProblem(line);
    if (problem.isEmpty())
        problem = AmountProblem("借方", line.Debit);
    if (problem.isEmpty())
        problem = AmountProblem("贷方", line.Credit);
    if (!problem.isEmpty()) {
        save.Problem = QStringLiteral("第 %1 行：%2").arg(lineNumber).arg(problem);
        return;
    }
    save.Lines.append(line);
}

void TLedger::WritePendingLines(const THeaderRow& header)
{
    TUnitOfWork::RequireOpen(Db, "Writing voucher lines");
    const auto pending = Pending.find(header.BillID);
    if (pending == Pending.end())
        return;
    TStatement& insert = Cached(
        "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, debitqty, lendqty, Quantity,"
        " Price, ClientID, PersonID, ProjectID, ItemsID, SettleID, JBillNo, JDate, Comment,"
        " Orientation, ReadOnly, memo, vchtype, Abolish, date, period, DebitForeignTotal,"
        " LendForeignTotal, ForeignRate)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'F', ?, ?, ?, ?, ?)");
    TStatement& custom = Cached("INSERT INTO AAAAAHM VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                                " ?, ?, ?)");
    for (const TVoucherLineInput& line : pending->Lines) {
        // Dereferenced without a test because AddVoucherLine holds only lines whose two amounts
        // passed ExactFen.
        const TFen debit = *ExactFen(line.Debit);
        const TFen credit = *ExactFen(line.Credit);
        // The side with an amount decides where the quantity goes, and the price is worked out
        // from the two. A debit of 100.00 with quantity 8 gives debitqty 8, lendqty 0 and price
        // 12.5. With a debit of 0 the quantity counts as credit, and a quantity of 0 gives price 0
        // instead of a division by zero.
        const double amount = FenToAmount(debit != 0 ? debit : credit);
        // The values follow the column list above; DepartmentID goes into the ProjectID column.
        // Codes are trimmed here, after their length was checked, which can only make them
        // shorter.
        insert.Bind(header.BillID).Bind(line.AccountID.trimmed()).Bind(FenToAmount(debit))
            .Bind(FenToAmount(credit)).Bind(debit != 0 ? line.Quantity : 0.0)
            .Bind(debit != 0 ? 0.0 : line.Quantity).Bind(line.Quantity)
            .Bind(line.Quantity != 0 ? amount / line.Quantity : 0.0).Bind(line.ClientID.trimmed())
            .Bind(line.PersonID.trimmed()).Bind(line.DepartmentID.trimmed()).Bind(line.ItemsID.trimmed())
            .Bind(line.SettleID.trimmed()).Bind(line.JBillNo).Bind(line.JDate).Bind(line.Comment)
            .Bind(line.Orientation).Bind(line.ReadOnly).Bind(line.Memo).Bind(header.VchType)
            .Bind(header.Date).Bind(header.Period).Bind(line.DebitForeign).Bind(line.CreditForeign)
            .Bind(line.ForeignRate);
        insert.Run();
        // The new line's serial must be taken before custom.Run() inserts a row of its own. The 16
        // items follow it in order, since this INSERT names no columns.
        custom.Bind(sqlite3_last_insert_rowid(Db));
        for (int item = 1; item <= 16; ++item)
            custom.Bind(CustomValue(line, item));
        custom.Run();
    }
}

// Checks a voucher about to be finished and fills in its Period and VoucherNo, which the caller
// then has to store. Call it after WritePendingLines, because the line check reads the rows from
// the database. replaced is the voucher being edited, or null for a new one.
void TLedger::CheckFinishable(THeaderRow& header, const THeaderRow* replaced) const
{
    if (!QDate::fromString(header.Date, Qt::ISODate).isValid())
        throw ELedgerError(Failed, QStringLiteral("凭证日期“%1”不是有效日期！").arg(header.Date));
    header.Period = PeriodOfDate(header.Date);
    if (header.Period == 0)
        throw ELedgerError(Failed, QStringLiteral("凭证日期 %1 不在本年度的会计期间内！").arg(header.Date));
    if (header.Period < FirstOpenPeriod())
        throw ELedgerError(PeriodClosed, QStringLiteral("凭证日期 %1 所在的第 %2 期已经结账，不能保存凭证！")
                                             .arg(header.Date).arg(header.Period));
    if (const std::optional<TLineProblem> problem = FirstLineProblem(Db, header.BillID))
        throw ELedgerError(problem->Code, QStringLiteral("凭证") + problem->Text + QStringLiteral("，不能保存！"));

    // While a voucher is being edited its old row still holds the number, so the test for a
    // duplicate must leave out the old id and not that of the copy.
    const qint64 self = replaced ? replaced->BillID : header.BillID;
    // A number of 0 or less asks for one to be assigned. An edited voucher keeps its own as long
    // as period and type stay the same; number 12 of period 3 moved to a date in period 4 gets the
    // next number there.
    if (header.VoucherNo <= 0 && replaced && replaced->Period == header.Period
        && replaced->CountType == header.CountType)
        header.VoucherNo = replaced->VoucherNo;
    if (header.VoucherNo <= 0) {
        header.VoucherNo = NextVoucherNumber(header.Date, header.CountType);
        return;
    }
    // The period is padded to two digits: period 3 and number 12 give "03-12".
    const QString key = QStringLiteral("%1-%2").arg(header.Period, 2, 10, QLatin1Char('0')).arg(header.VoucherNo);
    if (IsNumberTaken(self, key, header.CountType))
        throw ELedgerError(Failed, QStringLiteral("第 %1 期已有这一类型的第 %2 号凭证，凭证编号重复！")
                                       .arg(header.Period).arg(header.VoucherNo));
}

// Finishes either a voucher this ledger has been sending or a stored draft. The pending lines, the
// checks and the change to Draft 2 share one unit of work, so a refused voucher is never seen as
// finished.
void TLedger::CommitVoucher(qint64 billId)
{
    try {
        RequireRight(kVoucherRight, QStringLiteral("录入凭证"));
        std::optional<THeaderRow> header = ReadHeader(Db, billId);
        // A voucher being written must have an entry in this ledger's Pending; without one it is
        // not this ledger's save. A stored draft needs no entry.
        if (!header || (header->Draft == kDraftWriting && !Pending.contains(billId)))
            throw ELedgerError(Failed, QStringLiteral("凭证 %1 不存在或不是本次保存的凭证！").arg(billId));
        if (header->Draft == kDraftFinished)
            throw ELedgerError(Failed, QStringLiteral("凭证 %1 已经保存过了！").arg(billId));
        if (Pending.contains(billId) && !Pending[billId].Problem.isEmpty())
            throw ELedgerError(Failed, QStringLiteral("凭证") + Pending[billId].Problem + QStringLiteral("，不能保存！"));

        TUnitOfWork unit(Db, "Finishing a voucher");
        // Needed before the lines are written, as each of them is stamped with this period.
        header->Period = PeriodOfDate(header->Date);
        WritePendingLines(*header);
        CheckFinishable(*header, nullptr);
        // A stored draft's lines carry the dates they were copied with; they take the voucher's
        // before it is finished, so that its lines never disagree with a finished header.
        if (header->Draft == kDraftStored)
            Cached("UPDATE AAAAAHO SET date = ?, period = ? WHERE BillID = ?")
                .Bind(header->Date).Bind(header->Period).Bind(billId).Run();
        Cached("UPDATE AAAAAHR SET Draft = 2, Period = ?, VoucherNo = ? WHERE BillID = ?")
            .Bind(header->Period).Bind(header->VoucherNo).Bind(billId).Run();
        unit.Commit();
        Forget(billId);
        // The UPDATE above leaves RowVersion alone, so the version read at the start is still the
        // right one to note.
        LoadedVersions.insert(billId, header->RowVersion);
    } catch (const ELedgerError&) {
        // The header was committed on its own by AddVoucherHeader, so rolling back this unit does
        // not remove it. That unit is already gone here, because the try block's objects are
        // destroyed before the handler runs.
        RemovePending(billId);
        throw;
    }
}

// Runs header, lines and commit as one call inside an outer unit of work, so a failure at any step
// leaves no half-written voucher. The lines are taken by value because each gets the new BillID,
// by which AddVoucherLine finds the pending save.
qint64 TLedger::SaveVoucher(const TVoucherHeaderInput& header, QList<TVoucherLineInput> lines)
{
    TUnitOfWork unit(Db, "Saving a voucher");
    const qint64 billId = AddVoucherHeader(header);
    try {
        for (TVoucherLineInput& line : lines) {
            line.BillID = billId;
            AddVoucherLine(line);
        }
        CommitVoucher(billId);
        unit.Commit();
    } catch (...) {
        // The unit's rollback removes whatever rows the voucher had.
        Forget(billId);
        // CommitVoucher notes the version before the outer unit commits, so a failure after that
        // has to take the note back.
        LoadedVersions.remove(billId);
        throw;
    }
    return billId;
}

// Saves many vouchers in one transaction and gives one result per voucher, at the same index as
// its input. A voucher the ledger refuses does not stop the others.
QList<TVoucherSaveResult> TLedger::SaveVouchers(const QList<TWholeVoucher>& vouchers)
{
    QList<TVoucherSaveResult> results(vouchers.size());
    // Holds the indexes of the vouchers that will be tried, not of those that succeeded.
    QList<qsizetype> saved;
    for (qsizetype i = 0; i < vouchers.size(); ++i) {
        if (vouchers[i].Lines.size() > kMostVoucherLines)
            results[i] = {0, Failed, QStringLiteral("凭证") + TooManyLines() + QStringLiteral("，不能保存！")};
        else
            saved.append(i);
    }
    if (saved.isEmpty())
        return results;
    try {
        TUnitOfWork run(Db, "Saving vouchers");
        for (const qsizetype i : std::as_const(saved)) {
            const TWholeVoucher& voucher = vouchers[i];
            TVoucherSaveResult& result = results[i];
            try {
                // BillID is set only if the save returns; a refused voucher keeps the default and
                // gets a code and text instead.
                result.BillID = SaveVoucher(voucher.Header, voucher.Lines);
            } catch (const ELedgerError& refusal) {
                result.Code = refusal.Code;
                result.Text = refusal.Text;
            } catch (const EStorageError& failure) {
                // A statement the database refused was undone alone; a failure that ended the
                // whole transaction took the run's earlier vouchers with it.
                if (sqlite3_get_autocommit(Db) != 0)
                    throw;
                // The transaction is still open at this point, so only this voucher is marked as
                // failed and the loop goes on.
                result.Code = DatabaseError;
                result.Text = QString::fromUtf8(failure.what());
            }
        }
        run.Commit();
    } catch (const EStorageError& failure) {
        // The transaction is lost, so every voucher that was tried gets this one result, even one
        // that had been saved or refused before. Those refused for too many lines keep their own.
        const TVoucherSaveResult lost{0, DatabaseError, QString::fromUtf8(failure.what())};
        for (const qsizetype i : std::as_const(saved)) {
            // Must come before the result is overwritten, since the id is read from it.
            LoadedVersions.remove(results[i].BillID);
            results[i] = lost;
        }
    }
    return results;
}

// The conditions shared by editing and deleting; what is the verb put into the messages. Any
// auditor or poster blocks the change, as do a reversal and a closed period.
void TLedger::CheckChangeable(const THeaderRow& header, const QString& what) const
{
    const QString name = QStringLiteral("凭证（%1 第 %2 号）").arg(header.Date).arg(header.VoucherNo);
    if (header.Draft != kDraftFinished)
        throw ELedgerError(Failed, QStringLiteral("凭证 %1 不存在，可能已经被其他用户删除！").arg(header.BillID));
    if (!header.Poster.trimmed().isEmpty() || !header.Auditor.trimmed().isEmpty())
        throw ELedgerError(DatabaseError, name + QStringLiteral("已经审核或记账，不能") + what + QStringLiteral("！"));
    if (header.InReversal())
        throw ELedgerError(Failed, name + (header.IsRedVoucher() ? QStringLiteral("是红冲凭证，不能")
                                                                 : QStringLiteral("已被红冲，不能"))
                                       + what + QStringLiteral("！"));
    if (header.Period < FirstOpenPeriod())
        throw ELedgerError(PeriodClosed, name + QStringLiteral("所在的第 %1 期已经结账，不能").arg(header.Period)
                                             + what + QStringLiteral("！"));
}

// A fixed-asset voucher may be changed only when the fixed-asset module is the caller. The code
// tells a voucher from an asset change apart from the other asset vouchers.
void TLedger::CheckOwnedByCaller(const THeaderRow& header, TVoucherCaller caller, const QString& what) const
{
    if (IsFixedAssetVoucher(header) && caller != TVoucherCaller::FixedAssets)
        throw ELedgerError(TFixedAssets::IsChangeVoucherCode(Db, header.OriginVchcode)
                               ? AssetCode::ChangeVoucherNotDeleted
                               : AuditedOrPosted,
                           QStringLiteral("凭证（%1 第 %2 号）是固定资产产生的凭证，只能在固定资产中")
                                                .arg(header.Date).arg(header.VoucherNo)
                                                + what + QStringLiteral("！"));
}

// Ends an edit: the new copy's contents move under the old header, which keeps its BillID, and the
// copy is then removed. Header, lines and reconcile groups change in one unit of work, so a
// refusal leaves the old voucher as it was.
void TLedger::ReplaceVoucher(qint64 oldId, qint64 newId, TVoucherCaller caller)
{
    try {
        RequireRight(kVoucherRight, QStringLiteral("修改凭证"));
        std::optional<THeaderRow> fresh = ReadHeader(Db, newId);
        if (!fresh || !Pending.contains(newId))
            throw ELedgerError(Failed, QStringLiteral("凭证 %1 不是本次保存的凭证！").arg(newId));
        if (!Pending[newId].Problem.isEmpty())
            throw ELedgerError(Failed, QStringLiteral("凭证") + Pending[newId].Problem + QStringLiteral("，不能保存！"));

        TUnitOfWork unit(Db, "Replacing a voucher");
        const std::optional<THeaderRow> old = ReadHeader(Db, oldId);
        if (!old || old->Draft != kDraftFinished)
            throw ELedgerError(Failed, QStringLiteral("凭证 %1 已经被其他用户删除，修改未能保存！").arg(oldId));
        CheckChangeable(*old, QStringLiteral("修改"));
        CheckOwnedByCaller(*old, caller, QStringLiteral("修改"));
        // A module remakes its voucher from its own record, not from a voucher it loaded.
        const bool moduleRemake = caller != TVoucherCaller::VoucherWindow;
        // Detects a change made since this ledger noted the version: noted at 4 and now at 5, the
        // edit is refused. Without a noted version there is nothing to compare.
        if (!moduleRemake && LoadedVersions.contains(oldId) && LoadedVersions[oldId] != old->RowVersion)
            throw ELedgerError(Failed, QStringLiteral("凭证（%1 第 %2 号）在您打开之后已经被其他用户修改，"
                                                      "修改未能保存，请重新打开这张凭证！")
                                           .arg(old->Date).arg(old->VoucherNo));
        // Only hand-made vouchers are tied to their maker; the match ignores case and surrounding
        // blanks.
        const bool othersVoucher = old->VchType == kHandMadeKind
                                   && old->Maker.trimmed().compare(Op.Id, Qt::CaseInsensitive) != 0;
        // Another operator's voucher needs both the switch and a manager or the administrator;
        // neither alone is enough.
        if (othersVoucher && !moduleRemake && !(IsSwitchOn(Db, kSupervisorMayEditSwitch) && (Op.Manager || Op.Id == kAdministratorId)))
            throw ELedgerError(Failed, QStringLiteral("不能修改其他操作员录入的凭证！"));
        if (old->OriginVchcode > 0 && !moduleRemake && IsSwitchOn(Db, kBusinessVoucherLockedSwitch))
            throw ELedgerError(Failed, QStringLiteral("业务单据自动产生的凭证不能修改！"));
        fresh->Period = PeriodOfDate(fresh->Date);
        WritePendingLines(*fresh);
        // Passing the old voucher lets the copy keep its number and not collide with it.
        CheckFinishable(*fresh, &*old);
        // Has to run here, while the lines of both vouchers are in the table; the old ones are
        // deleted next.
        CarryReconcileGroups(Db, oldId, newId);

        // DeleteVoucherRows would not do here, because it also deletes the header, and the old one
        // must stay.
        for (const char* sql : {"DELETE FROM AAAAAHM WHERE BillSerial IN"
                                " (SELECT BillSerial FROM AAAAAHO WHERE BillID = ?1)",
                                "DELETE FROM AAAAAHO WHERE BillID = ?1"}) {
            TStatement remove(Db, sql);
            remove.Bind(oldId);
            remove.Run();
        }
        // The header takes the copy's date before the copy's lines move under it, so that no line
        // of the finished voucher disagrees with it on the way.
        TStatement take(Db, "UPDATE AAAAAHR SET Date = ?, VoucherNo = ?, CountType = ?, Summary = ?,"
                              " Period = ?, AdjunctCount = ?, RowVersion = RowVersion + 1 WHERE BillID = ?");
        take.Bind(fresh->Date).Bind(fresh->VoucherNo).Bind(fresh->CountType).Bind(fresh->Summary)
            .Bind(fresh->Period).Bind(fresh->AdjunctCount).Bind(oldId);
        take.Run();
        // The lines keep their BillSerial, so their custom values move with them untouched.
        TStatement move(Db, "UPDATE AAAAAHO SET BillID = ?, date = ?, period = ? WHERE BillID = ?");
        move.Bind(oldId).Bind(fresh->Date).Bind(fresh->Period).Bind(newId);
        move.Run();
        // By now the copy has no lines left, so this removes only its header. Before the move it
        // would have deleted the new lines.
        DeleteVoucherRows(Db, newId);
        unit.Commit();
        Forget(newId);
        // Matches the RowVersion + 1 of the header update, so the same ledger can edit the voucher
        // again without reloading it.
        LoadedVersions.insert(oldId, old->RowVersion + 1);
    } catch (const ELedgerError&) {
        RemovePending(newId);
        throw;
    }
}

// Adds the conditions that apply to deletion alone. DeleteDraftOrReversal uses it too, for
// unposted vouchers outside a reversal.
void TLedger::CheckDeletable(const THeaderRow& header) const
{
    CheckChangeable(header, QStringLiteral("删除"));
    // The maker matters only for a voucher marked as wrong: that one can be deleted by nobody
    // else.
    if (!header.ErrorMarker.trimmed().isEmpty()
        && header.Maker.trimmed().compare(Op.Id, Qt::CaseInsensitive) != 0)
        throw ELedgerError(Failed, QStringLiteral("不是您的凭证，您不能删除！"));
    if (header.ModeNo == kBusinessModeNo && !IsSwitchOn(Db, kBusinessVoucherDeletableSwitch))
        throw ELedgerError(Failed, QStringLiteral("该凭证不能删除，系统配置为不能删除业务产生的凭证！"));
    if (IsExchangeGainVoucher(Db, header.BillID))
        throw ELedgerError(Failed, QStringLiteral("此凭证是汇兑损益产生凭证，不能删除！"));
    if (HasCashFlowAllocation(Db, header.BillID))
        throw ELedgerError(CashFlowAllocated, QStringLiteral("该凭证已经分配现金流量，不能删除！"));
}

void TLedger::DeleteVoucher(qint64 billId, TVoucherCaller caller)
{
    RequireRight(kVoucherRight, QStringLiteral("删除凭证"));
    TUnitOfWork unit(Db, "Deleting a voucher");
    const std::optional<THeaderRow> header = ReadHeader(Db, billId);
    if (!header)
        throw ELedgerError(Failed, QStringLiteral("凭证 %1 不存在，可能已经被其他用户删除！").arg(billId));
    // Comes before CheckDeletable, so an asset voucher is refused with the hint to the fixed-asset
    // module even when other reasons apply. The module itself still has to pass CheckDeletable.
    CheckOwnedByCaller(*header, caller, QStringLiteral("删除"));
    CheckDeletable(*header);
    DeleteVoucherRows(Db, billId);
    unit.Commit();
    LoadedVersions.remove(billId);
}
