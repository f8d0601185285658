// Review actions over a range of vouchers, and the lists the posting dialog and the drafts window
// read. A run changes its vouchers through the state table's one transition path, a few hundred
// in a unit of work: a refused voucher is left as it is and named while the others are changed,
// a writer holding the set too long sends that unit's vouchers through one by one, and the
// outcome counts what was written.
#include "server/ledger/Ledger.h"

#include "server/ledger/LedgerError.h"
#include "server/ledger/VoucherViewer.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QSet>

namespace {

using namespace LedgerCode;

// Vouchers changed in one unit of work: set-based within it, while other sessions wait no longer
// than one unit's writing for the set.
constexpr qsizetype kVouchersPerUnit = 500;

// The vouchers of a range with what a run needs of each, in the order the run goes through them.
QString RangeSql()
{
    return QStringLiteral(
               "SELECT h.BillID, h.CheckE, h.AccountE, coalesce(t.vtShortName, ''), h.VoucherNo"
               " FROM AAAAAHR h LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
               " WHERE (?1 = '' OR h.Date >= ?1) AND (?2 = '' OR h.Date <= ?2)"
               " AND (?3 = 0 OR h.VoucherNo >= ?3) AND (?4 = 0 OR h.VoucherNo <= ?4)"
               " AND (?5 = 0 OR h.CountType = ?5) AND ")
           + VisibleVoucherCondition(QStringLiteral("h"))
           + QStringLiteral(" ORDER BY h.Date, h.CountType, h.VoucherNo, h.BillID");
}

// Whether the action changes a voucher of these marks; the others of the range are left alone.
bool ActionApplies(TReviewAction action, const QString& auditor, const QString& poster)
{
    switch (action) {
    case TReviewAction::Post: return poster.trimmed().isEmpty();
    case TReviewAction::Unpost: return !poster.trimmed().isEmpty();
    case TReviewAction::Unaudit: return !auditor.trimmed().isEmpty();
    default: return false;
    }
}

QString BatchCaption(TReviewAction action)
{
    switch (action) {
    case TReviewAction::Post: return QStringLiteral("记账");
    case TReviewAction::Unpost: return QStringLiteral("反记账");
    case TReviewAction::Unaudit: return QStringLiteral("反审核");
    default: throw ELedgerError(Failed, QStringLiteral("批量操作只能记账、反记账或反审核！"));
    }
}

// The right of the menu command that runs the batch: unauditing a range is a command of its own
// (反审核, 218), apart from unauditing one voucher in the review window.
int BatchRight(TReviewAction action)
{
    constexpr int kBatchUnauditRight = 218;
    return action == TReviewAction::Unaudit ? kBatchUnauditRight : TransitionOf(action).Right;
}

} // namespace

TBatchOutcome TLedger::ChangeStates(TReviewAction action, const TBatchRange& range)
{
    RequireRight(BatchRight(action), BatchCaption(action));
    struct TCandidate {
        qint64 BillID;
        QString Number;
    };
    QList<TCandidate> candidates;
    TBatchOutcome outcome;
    {
        TStatement select(Db, RangeSql());
        select.Bind(range.From.trimmed()).Bind(range.To.trimmed()).Bind(range.FirstNumber)
            .Bind(range.LastNumber).Bind(range.VoucherType);
        BindVoucherViewer(select, View);
        while (select.Step()) {
            ++outcome.InRange;
            if (ActionApplies(action, select.Text(1), select.Text(2)))
                candidates.append({select.Integer(0), select.Text(3) + "_" + QString::number(select.Integer(4))});
        }
    }
    if (outcome.InRange == 0)
        throw ELedgerError(NoVoucherInRange, QStringLiteral("没有符合条件的凭证信息！"));
    const TTransition& transition = TransitionOf(action);
    for (qsizetype first = 0; first < candidates.size(); first += kVouchersPerUnit) {
        const QList<TCandidate> chunk = candidates.mid(first, kVouchersPerUnit);
        QList<qint64> ids;
        for (const TCandidate& candidate : chunk)
            ids << candidate.BillID;
        try {
            TUnitOfWork unit(Db, "Changing the review state of a range of vouchers");
            const TTransitionRun run = ApplyTransition(transition, ids);
            unit.Commit();
            NoteVersions(run);
            outcome.Done += int(run.Changed.size());
            QSet<qint64> refused;
            for (const TTransitionRun::TRefusal& refusal : run.Refused)
                refused.insert(refusal.BillID);
            for (const TCandidate& candidate : chunk)
                if (refused.contains(candidate.BillID))
                    outcome.Refused.append(candidate.Number);
        } catch (const EStorageError&) {
            // The unit could not be written (another writer held the set too long): each
            // voucher on its own then, so that only those that fail are named.
            for (const TCandidate& candidate : chunk) {
                try {
                    ChangeState(action, candidate.BillID);
                    ++outcome.Done;
                } catch (const ELedgerError&) {
                    outcome.Refused.append(candidate.Number);
                } catch (const EStorageError&) {
                    outcome.Refused.append(candidate.Number);
                }
            }
        }
    }
    return outcome;
}

TEncodedPacket TLedger::BatchList() const
{
    TStatement list(Db, QStringLiteral("SELECT h.BillID, h.CountType AS COUNTTYPE, h.Date AS DATE, h.VoucherNo,"
                                       " h.Summary AS SUMMARY, h.CheckE AS CHECKE, h.AccountE AS ACCOUNTE"
                                       " FROM AAAAAHR h WHERE h.Period >= ? AND ")
                            + VisibleVoucherCondition(QStringLiteral("h"))
                            + QStringLiteral(" ORDER BY h.Date, h.CountType, h.VoucherNo, h.BillID"));
    list.Bind(CurrentPeriod());
    BindVoucherViewer(list, View);
    return list.EncodedPacket();
}

TDataPacket TLedger::DraftList(const QString& from, const QString& to) const
{
    // Drafts are the maker's own: every operator sees those he kept, the ones who see others'
    // vouchers also theirs.
    TStatement list(Db, QStringLiteral(
        "SELECT h.BillID, h.Date AS date, coalesce(t.vtShortName, '') AS vtShortName,"
        " h.VoucherNo AS voucherno, h.Summary AS summary,"
        " coalesce(nullif(p.LongName, ''), h.AuditingMan) AS AuditingName,"
        " a.CodeName, a.LongName, o.DebitTotal, o.LendTotal, h.VchType"
        " FROM AAAAAHR h JOIN AAAAAHO o ON o.BillID = h.BillID"
        " LEFT JOIN AAAAAGE a ON a.SelfID = o.AccountID LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
        " LEFT JOIN AAAAAHA p ON p.PersonID = h.AuditingMan"
        " WHERE h.Draft = ?1 AND (?2 = '' OR h.Date >= ?2) AND (?3 = '' OR h.Date <= ?3)"
        " AND (?4 OR h.AuditingMan = ?5)"
        " ORDER BY h.Date, h.BillID, o.BillSerial"));
    list.Bind(kDraftStored).Bind(from.trimmed()).Bind(to.trimmed()).Bind(View.SeesOthers).Bind(View.OperatorID);
    return list.Packet();
}
