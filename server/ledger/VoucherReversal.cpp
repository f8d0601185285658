// Red reversal of a posted voucher, copies into the drafts, and the deletions of the draft list and
// of the search list.
#include "server/ledger/Ledger.h"
#include "server/ledger/FixedAssets.h"

#include "platform/RecordIds.h"
#include "server/ledger/CashFlowAllocation.h"
#include "server/storage/Statement.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

namespace {

using namespace LedgerCode;

constexpr int kRedReversalRight = 292;
constexpr int kVoucherRight = 200;
constexpr int kBusinessModeNo = 11;

// Result codes of the red reversal the client shows.
namespace RedCode {
constexpr int NoVoucher = -9;
constexpr int BusinessVoucher = -100;
constexpr int FixedAssetAddition = -130;
constexpr int BeforeThisMonth = -114;
constexpr int AlreadyReversed = -116;
constexpr int NotInThisYear = -129;
constexpr int YearClosed = -173;
// Refusals the client's own checks come before; it shows their numbers.
constexpr int NotPosted = -115;
constexpr int ExchangeGain = -133;
} // namespace RedCode

QString VoucherText(const THeaderRow& header)
{
    return QStringLiteral("凭证（%1 第 %2 号）").arg(header.Date).arg(header.VoucherNo);
}

// Gives an empty text when the period has no row. No date sorts before an empty text, so the start
// date check in RedReverse then refuses nothing.
QString PeriodStart(sqlite3* db, int period)
{
    TStatement select(db, "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    return select.Step() ? select.Text(0) : QString();
}

} // namespace

// Writes a second finished voucher with negated lines and links the two through RedVchCode, all in
// one unit of work, so that a refusal leaves neither half behind. The order of the checks decides
// which result code the client gets when several apply. Returns the id of the red voucher.
qint64 TLedger::RedReverse(qint64 billId, const QString& today)
{
    RequireRight(kRedReversalRight, QStringLiteral("红冲凭证"));
    TUnitOfWork unit(Db, "Reversing a voucher");
    const std::optional<THeaderRow> original = ReadHeader(Db, billId);
    if (!original || original->Draft != kDraftFinished)
        throw ELedgerError(RedCode::NoVoucher, QStringLiteral("凭证 %1 不存在！").arg(billId));
    const QString name = VoucherText(*original);
    // Must come before the general fixed-asset refusal below, which would catch these vouchers too
    // and give the other code.
    if (IsFixedAssetVoucher(*original) && TFixedAssets::IsChangeVoucherCode(Db, original->OriginVchcode))
        throw ELedgerError(AssetCode::ChangeVoucherNotReversed,
                           name + QStringLiteral("是固定资产变更或减值产生的凭证，不能红冲！"));
    if (IsFixedAssetVoucher(*original))
        throw ELedgerError(RedCode::FixedAssetAddition, name + QStringLiteral("是固定资产增加产生的凭证，不能红冲！"));
    // Fixed-asset vouchers also carry an OriginVchcode above 0 and would be refused here with the
    // wrong advice, hence the asset checks above.
    if (original->VchType != kHandMadeKind || original->ModeNo == kBusinessModeNo || original->OriginVchcode > 0)
        throw ELedgerError(RedCode::BusinessVoucher, name + QStringLiteral("是业务单据产生的凭证，请在业务单据中红冲！"));
    // Both halves of a reversal carry OldAbolish 'T', so neither a red voucher nor its original
    // gets past this.
    if (original->InReversal())
        throw ELedgerError(RedCode::AlreadyReversed, name + QStringLiteral("已经参与红冲，不能再次红冲！"));
    if (original->Poster.trimmed().isEmpty())
        throw ELedgerError(RedCode::NotPosted, name + QStringLiteral("还未记账，不能红冲！"));
    if (IsExchangeGainVoucher(Db, billId))
        throw ELedgerError(RedCode::ExchangeGain, name + QStringLiteral("是汇兑损益产生的凭证，不能红冲！"));
    if (HasCashFlowAllocation(Db, billId))
        throw ELedgerError(CashFlowAllocated, name + QStringLiteral("已经分配现金流量，不能红冲！"));
    if (original->Period <= 0)
        throw ELedgerError(RedCode::NotInThisYear, name + QStringLiteral("的期号不在本年内，不能红冲！"));
    const int current = CurrentPeriod();
    // The dates are compared as text, which follows the calendar for ISO dates: "2024-03-31" sorts
    // before "2024-04-01".
    if (original->Date < PeriodStart(Db, current))
        throw ELedgerError(RedCode::BeforeThisMonth, name + QStringLiteral("的日期小于本月的起始日期，不能红冲！"));
    const QString date = today.trimmed();
    // An unreadable date and a date outside the year's periods both end as period 0 and share one
    // refusal.
    const int period = QDate::fromString(date, Qt::ISODate).isValid() ? PeriodOfDate(date) : 0;
    if (period == 0)
        throw ELedgerError(RedCode::NotInThisYear, QStringLiteral("红冲日期 %1 不在本年度的会计期间内！").arg(date));
    if (period < FirstOpenPeriod())
        throw ELedgerError(RedCode::YearClosed, QStringLiteral("红冲日期 %1 所在的期间已经结账！").arg(date));

    // Auditor, Cashier and Poster stay empty, so the red voucher starts unreviewed and unposted
    // whatever the state of its original.
    THeaderRow red;
    red.Date = date;
    red.Period = period;
    red.CountType = original->CountType;
    // The number comes from the sequence of the reversal date, which may lie in a later period
    // than the original.
    red.VoucherNo = NextVoucherNumber(date, original->CountType);
    red.Summary = QStringLiteral("冲销 %1 第 %2 号凭证").arg(original->Date).arg(original->VoucherNo);
    red.AdjunctCount = original->AdjunctCount;
    red.Draft = kDraftFinished;
    // Both flags together make IsRedVoucher() true. The original gets only OldAbolish 'T' below,
    // and that difference tells the two halves apart.
    red.Abolish = red.OldAbolish = QStringLiteral("T");
    red.VchType = kHandMadeKind;
    red.Maker = Op.Id;
    red.RedVchCode = billId;
    const qint64 redId = InsertHeader(Db, Cached(InsertHeaderSql()), red);
    // The sign negates the amounts on their own side instead of swapping sides: a debit of 100.00
    // becomes a debit of -100.00.
    CopyLines(Db, billId, redId, -1, date, period);

    const TLedgerWriting writing(Db);
    // The link back can be written only now, because redId is not known before the insert. The
    // raised RowVersion makes a version noted at an earlier load out of date.
    TStatement link(Db, "UPDATE AAAAAHR SET OldAbolish = 'T', RedVchCode = ?, RowVersion = RowVersion + 1"
                          " WHERE BillID = ?");
    link.Bind(redId).Bind(billId);
    link.Run();
    unit.Commit();
    return redId;
}

// Copies a finished voucher or another stored draft. The result waits as a stored draft until
// CommitVoucher finishes it.
qint64 TLedger::CopyToDrafts(qint64 billId)
{
    RequireRight(kVoucherRight, QStringLiteral("复制凭证"));
    TUnitOfWork unit(Db, "Copying a voucher into the drafts");
    const std::optional<THeaderRow> original = ReadHeader(Db, billId);
    if (!original || original->Draft == kDraftWriting)
        throw ELedgerError(NotFound, QStringLiteral("凭证 %1 不存在！").arg(billId));
    if (original->VchType != kHandMadeKind)
        throw ELedgerError(Failed, VoucherText(*original) + QStringLiteral("是业务单据产生的凭证，不能复制！"));
    // VoucherNo stays 0, which lets CheckFinishable assign the next number when the draft is
    // finished. The two 'F' flags take the copy out of any reversal its source belongs to.
    THeaderRow draft;
    draft.Date = original->Date;
    draft.Period = original->Period;
    draft.CountType = original->CountType;
    draft.Summary = original->Summary;
    draft.AdjunctCount = original->AdjunctCount;
    draft.Draft = kDraftStored;
    draft.Abolish = draft.OldAbolish = QStringLiteral("F");
    draft.Maker = Op.Id;
    const qint64 draftId = InsertHeader(Db, Cached(InsertHeaderSql()), draft);
    CopyLines(Db, billId, draftId, +1, original->Date, original->Period);
    unit.Commit();
    return draftId;
}

// Takes one of three routes: a stored draft needs only the voucher right, an unposted voucher
// outside a reversal goes through CheckDeletable, and a member of a reversal is taken out of the
// balances first if it is posted. The last two are for the administrator only.
void TLedger::DeleteDraftOrReversal(qint64 billId)
{
    // The search list asks for the counterpart of every voucher it deletes; one without a
    // recorded counterpart has none to delete.
    if (billId == 0)
        return;
    TUnitOfWork unit(Db, "Deleting a draft or a reversed voucher");
    const std::optional<THeaderRow> header = ReadHeader(Db, billId);
    if (!header || header->Draft == kDraftWriting)
        throw ELedgerError(NotFound, QStringLiteral("凭证 %1 不存在，可能已经被删除！").arg(billId));
    if (header->Draft == kDraftStored) {
        RequireRight(kVoucherRight, QStringLiteral("删除凭证草稿"));
        DeleteVoucherRows(Db, billId);
        unit.Commit();
        return;
    }
    if (Op.Id != kAdministratorId)
        throw ELedgerError(Failed, QStringLiteral("此项功能只有系统管理员才能使用！"));
    const QString name = VoucherText(*header);
    if (IsFixedAssetVoucher(*header))
        throw ELedgerError(Failed, name + QStringLiteral("是固定资产产生的凭证，只能在固定资产中删除！"));
    // After this refusal a voucher outside a reversal is known to be unposted, so the branch below
    // need not touch the balances.
    const bool posted = !header->Poster.trimmed().isEmpty();
    if (posted && !header->InReversal())
        throw ELedgerError(Failed, name + QStringLiteral("不是红冲凭证，不能删除，请先红冲再继续。"));
    if (!header->InReversal()) {
        CheckDeletable(*header);
        DeleteVoucherRows(Db, billId);
        unit.Commit();
        // Dropped only after the commit, so that a failed commit leaves the noted version beside a
        // voucher that still exists.
        LoadedVersions.remove(billId);
        return;
    }
    // CheckDeletable would refuse any member of a reversal, so this route repeats the period and
    // exchange gain checks itself.
    if (header->Period < FirstOpenPeriod())
        throw ELedgerError(PeriodClosed, name + QStringLiteral("所在的期间已经结账，不能删除！"));
    if (IsExchangeGainVoucher(Db, billId))
        throw ELedgerError(Failed, QStringLiteral("此凭证是汇兑损益产生凭证，不能删除！"));
    if (posted) {
        // Out of the kept balances first: a posted voucher's rows cannot be deleted.
        const TLedgerWriting writing(Db);
        // The lines must still be there when their amounts are taken out, so this comes before
        // DeleteVoucherRows.
        ApplyVoucherToBalances(Db, billId, -1);
        TStatement unpost(Db, "UPDATE AAAAAHR SET AccountE = '' WHERE BillID = ?");
        unpost.Bind(billId);
        unpost.Run();
    }
    // CheckDeletable refuses a voucher with an allocation; on this route the allocation goes
    // together with the voucher.
    RemoveCashFlowAllocation(Db, billId);
    DeleteVoucherRows(Db, billId);
    unit.Commit();
    LoadedVersions.remove(billId);
}
