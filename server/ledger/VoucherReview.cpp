// Review and posting: every change of a voucher's review state runs through its transition of the
// state table; posting and unposting carry the lines into and out of the kept balances in the same
// unit of work.
#include "server/ledger/Ledger.h"

#include "server/storage/Statement.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/VoucherChecks.h"
#include "server/storage/UnitOfWork.h"

#include <algorithm>

namespace {

using namespace LedgerCode;

constexpr int kCashierSignsFirstSwitch = 62;

// The text says why the guard failed, so it reads as the opposite of the guard's name: Audited
// gives "not yet audited". CheckGuards puts it straight after the voucher's date and number. The
// switch has no default, which lets a compiler warn when a new guard has no text.
QString Reason(TGuard guard)
{
    switch (guard) {
    case TGuard::Finished: return QStringLiteral("还未完成");
    case TGuard::Audited: return QStringLiteral("还未审核");
    case TGuard::NotAudited: return QStringLiteral("已经审核");
    case TGuard::Posted: return QStringLiteral("还未记账");
    case TGuard::NotPosted: return QStringLiteral("已经记账");
    case TGuard::Signed: return QStringLiteral("出纳还未签字");
    case TGuard::NotSigned: return QStringLiteral("出纳已经签字");
    case TGuard::Marked: return QStringLiteral("没有标错");
    case TGuard::NotMarked: return QStringLiteral("已被标记为有错");
    case TGuard::NotReversed: return QStringLiteral("已经红冲");
    case TGuard::AuditorIsNotMaker: return QStringLiteral("的审核人与制单人不能为同一人");
    case TGuard::OperatorAudited: return QStringLiteral("不是您审核的");
    case TGuard::OperatorSigned: return QStringLiteral("不是您签字的");
    case TGuard::OperatorMarked: return QStringLiteral("不是您标错的");
    case TGuard::PeriodOpen: return QStringLiteral("所在的期间已经结账");
    case TGuard::MovesCash: return QStringLiteral("不是收付款凭证");
    case TGuard::CashierSignedWhenRequired: return QStringLiteral("出纳还没有签字");
    case TGuard::Balanced: return QStringLiteral("借贷方不平");
    case TGuard::AuxiliaryItemsPresent: return QStringLiteral("缺少辅助核算项目");
    }
    return {};
}

// The name is joined into the UPDATE of ApplyTransition, since a column cannot be a bound
// parameter. It must therefore stay one of these literals; an empty name would make the statement
// invalid.
const char* ColumnName(TStateColumn column)
{
    switch (column) {
    case TStateColumn::Auditor: return "CheckE";
    case TStateColumn::Cashier: return "CasherID";
    case TStateColumn::Poster: return "AccountE";
    case TStateColumn::ErrorMarker: return "CheckError";
    }
    return "";
}

QString VoucherText(const THeaderRow& header)
{
    return QStringLiteral("凭证（%1 第 %2 号）").arg(header.Date).arg(header.VoucherNo);
}

// A voucher without lines has the equal totals 0 and 0, so the line count is what refuses it.
bool IsBalanced(const TVoucherTotals& totals)
{
    return totals.Lines > 0 && totals.Debit == totals.Credit;
}

// Throws the refusal of the first guard of the transition the voucher fails; totals are its lines'.
void CheckGuards(sqlite3* db, const TTransition& transition, const THeaderRow& header,
                 const TVoucherTotals& totals, const QString& operatorId, int currentPeriod)
{
    // One snapshot serves every guard that looks at the header alone; the guards with a case of
    // their own below need the lines or the configuration.
    const TVoucherState state = header.State();
    for (const TGuardRule& rule : transition.Guards) {
        bool passes = true;
        switch (rule.Guard) {
        case TGuard::MovesCash:
            passes = MovesCash(db, header.BillID);
            break;
        case TGuard::CashierSignedWhenRequired:
            // The tests run from cheap to costly: a signed voucher passes without a query. It
            // fails only when it is unsigned, the switch is on and it moves cash.
            passes = state.Signed() || !IsSwitchOn(db, kCashierSignsFirstSwitch) || !MovesCash(db, header.BillID);
            break;
        case TGuard::Balanced:
            passes = IsBalanced(totals);
            break;
        case TGuard::AuxiliaryItemsPresent:
            // Throws with the code and text of the line problem itself, so the rule's own code and
            // Reason() are not used for this guard.
            if (const std::optional<TLineProblem> missing = FirstMissingItem(db, header.BillID))
                throw ELedgerError(missing->Code, VoucherText(header) + missing->Text);
            break;
        default:
            passes = HeaderGuardPasses(rule.Guard, state, operatorId, currentPeriod);
        }
        if (!passes)
            throw ELedgerError(rule.Code, VoucherText(header) + Reason(rule.Guard));
    }
}

// Totals mean reading every line of the batch, so ApplyTransition gathers them only for a
// transition with the Balanced guard.
bool NeedsTotals(const TTransition& transition)
{
    return std::any_of(transition.Guards.begin(), transition.Guards.end(),
                       [](const TGuardRule& rule) { return rule.Guard == TGuard::Balanced; });
}

QString ActionCaption(TReviewAction action)
{
    switch (action) {
    case TReviewAction::Audit: return QStringLiteral("审核凭证");
    case TReviewAction::Unaudit: return QStringLiteral("取消审核");
    case TReviewAction::MarkError: return QStringLiteral("审核标错");
    case TReviewAction::ClearError: return QStringLiteral("取消标错");
    case TReviewAction::Sign: return QStringLiteral("出纳签字");
    case TReviewAction::Unsign: return QStringLiteral("取消出纳签字");
    case TReviewAction::Post: return QStringLiteral("记账");
    case TReviewAction::Unpost: return QStringLiteral("反记账");
    }
    return {};
}

} // namespace

// Lists the vouchers in temp.LedgerBatch, checks each one, drops the refused and changes the rest
// with a single UPDATE. It reports refusals instead of throwing them, and leaves it to the caller
// to commit or give up the whole run. The caller must have a unit of work open, which
// FillVoucherBatch insists on.
TLedger::TTransitionRun TLedger::ApplyTransition(const TTransition& transition,
                                                 const QList<qint64>& billIds)
{
    FillVoucherBatch(Db, billIds);
    const QHash<qint64, THeaderRow> headers = BatchHeaders(Db);
    const QHash<qint64, TVoucherTotals> totals = NeedsTotals(transition) ? BatchTotals(Db)
                                                                         : QHash<qint64, TVoucherTotals>();
    const int firstOpen = FirstOpenPeriod();
    TTransitionRun run;
    for (const qint64 id : billIds) {
        const auto header = headers.constFind(id);
        try {
            // The end test must stand first, as the iterator may not be dereferenced for an id
            // without a row.
            if (header == headers.constEnd() || header->Draft == kDraftWriting)
                throw ELedgerError(NotFound, QStringLiteral("凭证 %1 不存在！").arg(id));
            // For a voucher without lines value() gives zero totals, which the Balanced guard
            // refuses.
            CheckGuards(Db, transition, *header, totals.value(id), Op.Id, firstOpen);
            // Predicts the version the UPDATE below will write, so both must add the same 1. An id
            // listed twice is still changed once, since the hash and the temp table each keep it
            // once.
            run.Changed.insert(id, header->RowVersion + 1);
        } catch (const ELedgerError& refusal) {
            run.Refused.append({id, refusal.Code, refusal.Text});
            // Keeps the refused voucher out of both the UPDATE and the balances, which work on
            // whatever the table still lists.
            DropFromVoucherBatch(Db, id);
        }
    }
    if (!run.Changed.isEmpty()) {
        const TLedgerWriting writing(Db);
        const std::string sql = std::string("UPDATE AAAAAHR SET ") + ColumnName(transition.Column)
                                + " = ?, RowVersion = RowVersion + 1"
                                  " WHERE BillID IN (SELECT BillID FROM temp.LedgerBatch)";
        Cached(sql).Bind(transition.Sets ? Op.Id : QString()).Run();
        // Shares the unit of work with the UPDATE, so the poster column and the kept balances
        // change together or not at all.
        if (transition.BalanceSign != 0)
            ApplyBatchToBalances(Db, transition.BalanceSign);
    }
    // The temp table lasts as long as the connection, so its rows would otherwise outlive this
    // run.
    ExecSql(Db, "DELETE FROM temp.LedgerBatch");
    return run;
}

// Call it only after the commit. It moves the noted version along with the ledger's own change, so
// that ReplaceVoucher does not take that change for another user's: noted at 4 and then audited,
// the voucher stands at 5 in both places. Vouchers with no noted version are left alone.
void TLedger::NoteVersions(const TTransitionRun& run)
{
    for (auto it = run.Changed.cbegin(); it != run.Changed.cend(); ++it)
        if (LoadedVersions.contains(it.key()))
            LoadedVersions[it.key()] = it.value();
}

// A transition whose Right is 0 needs no right at all.
void TLedger::ChangeState(TReviewAction action, qint64 billId)
{
    const TTransition& transition = TransitionOf(action);
    if (transition.Right != 0)
        RequireRight(transition.Right, ActionCaption(action));
    TUnitOfWork unit(Db, "Changing a voucher's review state");
    const TTransitionRun run = ApplyTransition(transition, {billId});
    // Throwing before the commit lets the unit of work undo what ApplyTransition did.
    if (!run.Refused.isEmpty())
        throw ELedgerError(run.Refused.first().Code, run.Refused.first().Text);
    unit.Commit();
    NoteVersions(run);
}

// All or nothing: with ten vouchers and one of them unbalanced, none is posted. Every voucher is
// still checked, and the first refusal in the order of billIds is the one reported.
void TLedger::PostVouchers(const QList<qint64>& billIds)
{
    const TTransition& transition = TransitionOf(TReviewAction::Post);
    RequireRight(transition.Right, ActionCaption(TReviewAction::Post));
    TUnitOfWork unit(Db, "Posting vouchers");
    const TTransitionRun run = ApplyTransition(transition, billIds);
    if (!run.Refused.isEmpty())
        throw ELedgerError(run.Refused.first().Code, run.Refused.first().Text);
    unit.Commit();
    NoteVersions(run);
}

// Gives one row per voucher line with the header's values repeated. A voucher without lines does
// not appear, while a line whose account is unknown does, with empty account columns. An empty
// from or to leaves that end open; when no period meets the dates, min or max is NULL and the list
// is empty.
TEncodedPacket TLedger::ReviewList(const QString& from, const QString& to, bool withAudited) const
{
    // The headers are read in the order of the period and number index (its entries end with the
    // BillID) and each one's lines by the BillID index (in BillSerial order): the rows come out in
    // the list's order, with no sort of every line. A finished voucher is saved in the period its
    // date lies in, so the periods that meet the dates bound the index: only their headers are
    // read, not every header of the year for its date.
    const QString sql =
        "SELECT h.BillID, a.SelfID, a.Direction, h.OldAbolish AS OldABolish, h.CountType, o.ClientID,"
        " h.VoucherNo AS NUMBER, h.Summary, o.Comment, a.CodeName, a.LongName,"
        " o.DebitTotal AS DEBITTOTAL, o.LendTotal AS LENDTOTAL, h.Date AS DATE, h.CasherID AS casherid,"
        " h.CheckE AS Checke, h.AccountE AS Accounte"
        " FROM AAAAAHR h INDEXED BY AAAAAHR_period_number JOIN AAAAAHO o ON o.BillID = h.BillID"
        " LEFT JOIN AAAAAGE a ON a.SelfID = o.AccountID"
        " WHERE h.Period BETWEEN (SELECT min(Period) FROM AAAAAGH WHERE ?1 = '' OR EndDate >= ?1)"
        " AND (SELECT max(Period) FROM AAAAAGH WHERE ?2 = '' OR StartDate <= ?2)"
        " AND (?1 = '' OR h.Date >= ?1) AND (?2 = '' OR h.Date <= ?2) AND (?3 OR trim(h.CheckE) = '') AND "
        + VisibleVoucherCondition("h")
        + " ORDER BY h.Period, h.CountType, h.VoucherNo, h.BillID, o.BillSerial";
    TStatement list(Db, sql);
    // The order matches ?1, ?2 and ?3, and the viewer's values are bound after them. With
    // withAudited false only vouchers with a blank CheckE remain.
    list.Bind(from.trimmed()).Bind(to.trimmed()).Bind(withAudited);
    BindVoucherViewer(list, View);
    return list.EncodedPacket();
}
