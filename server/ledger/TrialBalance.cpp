/*
 * Builds the chart of accounts in id order, gathers net figures by account from one or two
 * queries, then rolls them up in a single backward pass and filters the rows last. Hidden accounts
 * therefore still count in their parents. TrialBalance does not check the ranges of its condition;
 * TrialBalanceConditionError does, so it belongs before the call.
 */
#include "server/ledger/TrialBalance.h"

#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"

#include <QHash>

namespace {

// Each level adds five characters to SelfID, so cutting the last five gives the parent: 0000100002
// lies under 00001.
constexpr int kIdSegment = 5;

// Per account: the net balance before the first period (debit minus credit) and the debit and
// credit of the range. ?1 is the first period, ?2 the last.
const char* kKeptFigures =
    "SELECT AccountID, sum(CASE WHEN Period < ?1 THEN DebitTotal - LendTotal ELSE 0 END),"
    " sum(CASE WHEN Period >= ?1 THEN DebitTotal ELSE 0 END),"
    " sum(CASE WHEN Period >= ?1 THEN LendTotal ELSE 0 END)"
    " FROM AAAAAIM WHERE Period <= ?2 GROUP BY AccountID";

// The columns and parameters match kKeptFigures, so AddFigures can read either result. The blank
// AccountE test leaves out posted vouchers, which would otherwise count twice beside the kept
// balances.
const char* kUnpostedFigures =
    "SELECT o.AccountID, sum(CASE WHEN h.Period < ?1 THEN o.DebitTotal - o.LendTotal ELSE 0 END),"
    " sum(CASE WHEN h.Period >= ?1 THEN o.DebitTotal ELSE 0 END),"
    " sum(CASE WHEN h.Period >= ?1 THEN o.LendTotal ELSE 0 END)"
    " FROM AAAAAHR h JOIN AAAAAHO o ON o.BillID = h.BillID"
    " WHERE h.Draft = %1 AND trim(h.AccountE) = '' AND h.Period BETWEEN 1 AND ?2"
    " GROUP BY o.AccountID";

struct TNetFigures {
    qint64 Opening = 0, Debit = 0, Credit = 0;
};

// Adds to what the hash already holds, so several sources can be read in turn; an account met for
// the first time starts at zero. Rounding is applied to each finished sum, not to the single
// lines.
void AddFigures(QHash<QString, TNetFigures>& figures, TStatement& sums)
{
    while (sums.Step()) {
        TNetFigures& account = figures[sums.Text(0)];
        account.Opening += RoundedFen(sums.Real(1));
        account.Debit += RoundedFen(sums.Real(2));
        account.Credit += RoundedFen(sums.Real(3));
    }
}

QHash<QString, TNetFigures> NetFigures(sqlite3* db, const TTrialBalanceCondition& condition)
{
    QHash<QString, TNetFigures> figures;
    // With FirstPeriod 1 the opening comes only from kept rows of periods below 1, since the
    // unposted query starts at period 1.
    TStatement kept(db, kKeptFigures);
    kept.Bind(condition.FirstPeriod).Bind(condition.LastPeriod);
    AddFigures(figures, kept);
    if (condition.WithUnposted) {
        TStatement unposted(db, QString::fromLatin1(kUnpostedFigures).arg(kDraftFinished));
        unposted.Bind(condition.FirstPeriod).Bind(condition.LastPeriod);
        AddFigures(figures, unposted);
    }
    return figures;
}

std::vector<TTrialBalanceRow> ChartInTreeOrder(sqlite3* db)
{
    // String order puts an id directly before its extensions (00001, 0000100001, 00002), which the
    // backward pass in TrialBalance relies on. The amounts start at zero, ready for parents to
    // accumulate.
    TStatement accounts(db, "SELECT SelfID, CodeName, LongName FROM AAAAAGE WHERE deleted = 0"
                            " ORDER BY SelfID");
    std::vector<TTrialBalanceRow> rows;
    while (accounts.Step())
        rows.push_back({accounts.Text(0), accounts.Text(1), accounts.Text(2)});
    return rows;
}

// A balance on the side its sign names.
void Split(qint64 net, qint64& debit, qint64& credit)
{
    debit = net > 0 ? net : 0;
    credit = net < 0 ? -net : 0;
}

// An opening of -300 with debit 500 and credit 100 gives CreditBegin 300 and a net of 100, so
// DebitEnd is 100 and CreditEnd 0.
void FillLeaf(TTrialBalanceRow& row, const TNetFigures& figures)
{
    Split(figures.Opening, row.DebitBegin, row.CreditBegin);
    row.DebitNow = figures.Debit;
    row.CreditNow = figures.Credit;
    Split(figures.Opening + figures.Debit - figures.Credit, row.DebitEnd, row.CreditEnd);
}

// The two sides are summed apart here; NetBalances offsets them once the last child is in.
void AddTo(TTrialBalanceRow& parent, const TTrialBalanceRow& child)
{
    parent.DebitBegin += child.DebitBegin;
    parent.CreditBegin += child.CreditBegin;
    parent.DebitNow += child.DebitNow;
    parent.CreditNow += child.CreditNow;
    parent.DebitEnd += child.DebitEnd;
    parent.CreditEnd += child.CreditEnd;
}

// A parent account's balances, like a leaf's, lie on the side of their net: its sub-accounts'
// debit and credit balances offset each other.
void NetBalances(TTrialBalanceRow& row)
{
    // The net is passed by value, so it is fixed before Split overwrites the fields it came from.
    // Children's sums of 500 debit and 200 credit become 300 and 0. Movements are not netted.
    Split(row.DebitBegin - row.CreditBegin, row.DebitBegin, row.CreditBegin);
    Split(row.DebitEnd - row.CreditEnd, row.DebitEnd, row.CreditEnd);
}

bool IsIdle(const TTrialBalanceRow& row)
{
    return row.DebitBegin == 0 && row.CreditBegin == 0 && row.DebitNow == 0 && row.CreditNow == 0
           && row.DebitEnd == 0 && row.CreditEnd == 0;
}

bool IsShown(const TTrialBalanceRow& row, const TTrialBalanceCondition& condition)
{
    // Depth 2 admits ids of up to ten characters; kAllDepths lifts the length limit altogether.
    const bool deepEnough = condition.Depth >= TTrialBalanceCondition::kAllDepths
                            || row.SelfID.size() <= condition.Depth * kIdSegment;
    return deepEnough && (condition.ShowIdle || !IsIdle(row));
}

}  // namespace

QString TrialBalanceConditionError(const TTrialBalanceCondition& condition)
{
    if (condition.FirstPeriod < 1 || condition.LastPeriod > 12)
        return QStringLiteral("会计期间必须在1到12之间！");
    // Together with the test above this puts both periods within 1 to 12: a first period of 13
    // passes that test but is refused here.
    if (condition.LastPeriod < condition.FirstPeriod)
        return QStringLiteral("开始会计区间不能比结束会计区间还大！");
    if (condition.Depth < 1 || condition.Depth > TTrialBalanceCondition::kAllDepths)
        return QStringLiteral("科目级别不正确！");
    return {};
}

std::vector<TTrialBalanceRow> TrialBalance(sqlite3* db, const TTrialBalanceCondition& condition)
{
    std::vector<TTrialBalanceRow> chart = ChartInTreeOrder(db);
    const QHash<QString, TNetFigures> figures = NetFigures(db, condition);
    QHash<QString, int> rowOf;
    // Positions stay valid because the chart is not resized or reordered during the pass.
    for (int i = 0; i < int(chart.size()); ++i)
        rowOf.insert(chart[i].SelfID, i);
    // In tree order an account's sub-accounts follow it, so going backwards every child is
    // complete before it is added to its parent.
    for (int i = int(chart.size()) - 1; i >= 0; --i) {
        TTrialBalanceRow& row = chart[i];
        // In this order the next row alone tells whether the account has children.
        const bool hasChildren = i + 1 < int(chart.size())
                                 && chart[i + 1].SelfID.size() > row.SelfID.size()
                                 && chart[i + 1].SelfID.startsWith(row.SelfID);
        // An account without figures gets zeros from value(). One with children takes its amounts
        // from them alone, and is netted before it is passed on to its own parent.
        if (!hasChildren)
            FillLeaf(row, figures.value(row.SelfID));
        else
            NetBalances(row);
        // A root has no parent, and a row whose parent is not in the chart is added nowhere.
        if (row.SelfID.size() > kIdSegment) {
            const auto parent = rowOf.constFind(row.SelfID.left(row.SelfID.size() - kIdSegment));
            if (parent != rowOf.constEnd())
                AddTo(chart[*parent], row);
        }
    }
    std::vector<TTrialBalanceRow> shown;
    // The move empties the chart's rows, so nothing may read the chart after this loop.
    for (TTrialBalanceRow& row : chart)
        if (IsShown(row, condition))
            shown.push_back(std::move(row));
    return shown;
}

TDataPacket TrialBalancePacket(const std::vector<TTrialBalanceRow>& rows)
{
    TDataPacket packet;
    for (const char* text : {"SelfID", "CodeName", "LongName"})
        packet.Fields.append({text, TFieldType::ftString, 0});
    for (const char* amount : {"DEBITBEGIN", "LENDBEGIN", "DEBITNOW", "LENDNOW", "DEBITEND", "LENDEND"})
        packet.Fields.append({amount, TFieldType::ftFloat, 0});
    // The values must follow the order in which the fields were appended above.
    for (const TTrialBalanceRow& row : rows)
        packet.Rows.append({row.SelfID, row.CodeName, row.LongName, FenToAmount(row.DebitBegin),
                            FenToAmount(row.CreditBegin), FenToAmount(row.DebitNow),
                            FenToAmount(row.CreditNow), FenToAmount(row.DebitEnd),
                            FenToAmount(row.CreditEnd)});
    return packet;
}
