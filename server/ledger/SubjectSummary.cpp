/*
 * Builds a table of opening, period and year-to-date figures per account, with the voucher counts
 * that belong to it. SubjectSummary collects figures by account ID in one hash: the openings
 * first, then the movements, either from the kept balances or, when the condition limits vouchers
 * more closely, from the voucher lines. RollUp then carries the leaves' figures up the chart, and
 * only afterwards are rows hidden, so hidden accounts still count in their parents.
 * SubjectSummaryConditionError is a separate step that the caller must run beforehand, and the
 * packet and parameter functions turn the result into its outgoing form.
 */
#include "server/ledger/SubjectSummary.h"

#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"

#include <sqlite3.h>

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace {

// Each level adds five characters to SelfID, so cutting the last five gives the parent's ID, and
// the length alone tells the level.
constexpr int kIdSegment = 5;
constexpr int kLevelsBelowRoots = 2;  // SubLevel 0 shows the class roots and the accounts under them

// Amounts are whole fen, so adding them is exact; quantities stay floating point. Opening is debit
// minus credit and turns negative for a credit balance. The year figures run to the end of the
// range and include it. The zero defaults serve accounts that have no entry in the hash.
struct TFigures {
    qint64 Opening = 0, Debit = 0, Credit = 0, YearDebit = 0, YearCredit = 0;
    double OpeningQty = 0, DebitQty = 0, CreditQty = 0, YearDebitQty = 0, YearCreditQty = 0;

    TFigures& operator+=(const TFigures& more)
    {
        Opening += more.Opening;
        Debit += more.Debit;
        Credit += more.Credit;
        YearDebit += more.YearDebit;
        YearCredit += more.YearCredit;
        OpeningQty += more.OpeningQty;
        DebitQty += more.DebitQty;
        CreditQty += more.CreditQty;
        YearDebitQty += more.YearDebitQty;
        YearCreditQty += more.YearCreditQty;
        return *this;
    }
};

bool IsWholeNumber(const QString& text)
{
    // Nine digits at most keep the later toInt within 32 bits (999999999 is below 2147483647). A
    // blank text passes, as it means no limit.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    return text.trimmed().isEmpty() || digits.match(text.trimmed()).hasMatch();
}

bool IsDate(const QString& text)
{
    // The fixed length of ten lets dates be compared as plain text, here and in SQL.
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

// Only posted vouchers of whole periods, with no other limit: the kept balances answer.
bool KeptBalancesAnswer(const TSubjectSummaryCondition& condition)
{
    // The exclude and either-side switches need no test, since they have no effect while both
    // account lists are empty.
    return condition.VoucherState == 0 && condition.VoucherTypeID == 0 && condition.MakerID.trimmed().isEmpty()
           && condition.DebitAccountIDs.isEmpty() && condition.CreditAccountIDs.isEmpty() && !condition.ByDates
           && condition.RangeStart.trimmed().isEmpty() && condition.RangeEnd.trimmed().isEmpty();
}

int FirstPeriod(const TSubjectSummaryCondition& condition)
{
    return condition.Period == 0 ? 1 : condition.Period;
}

int LastPeriod(const TSubjectSummaryCondition& condition)
{
    return condition.Period == 0 ? 12 : condition.Period;
}

// The set's opening balances (period 0 of the kept balances), which no voucher makes.
void AddOpenings(sqlite3* db, QHash<QString, TFigures>& figures)
{
    // Both ways of collecting movements need this, as they read periods from 1 on or voucher
    // lines, neither of which holds the opening entry.
    TStatement openings(db, "SELECT AccountID, DebitTotal - LendTotal, DebitQty - LendQty FROM AAAAAIM WHERE Period = 0");
    while (openings.Step()) {
        TFigures& account = figures[openings.Text(0)];
        account.Opening += RoundedFen(openings.Real(1));
        account.OpeningQty += openings.Real(2);
    }
}

// The sums of the kept balances: per account the net before the range, the debit and credit in
// it and from the start of the year to its end, then the same as quantities.
void AddSums(TStatement& sums, QHash<QString, TFigures>& figures)
{
    // The column numbers follow the SELECT in AddKeptMovements. Adding rather than assigning keeps
    // the amount AddOpenings has already put into Opening.
    while (sums.Step()) {
        TFigures& account = figures[sums.Text(0)];
        account.Opening += RoundedFen(sums.Real(1));
        account.Debit += RoundedFen(sums.Real(2));
        account.Credit += RoundedFen(sums.Real(3));
        account.YearDebit += RoundedFen(sums.Real(4));
        account.YearCredit += RoundedFen(sums.Real(5));
        account.OpeningQty += sums.Real(6);
        account.DebitQty += sums.Real(7);
        account.CreditQty += sums.Real(8);
        account.YearDebitQty += sums.Real(9);
        account.YearCreditQty += sums.Real(10);
    }
}

void AddKeptMovements(sqlite3* db, const TSubjectSummaryCondition& condition, QHash<QString, TFigures>& figures)
{
    // ?1 is the first period of the range and ?2 the last. For period 3 the rows of 1 to 3 are
    // read: 1 and 2 go into the opening, 3 into the movements, and all three into the year sums.
    // For the whole year ?1 is 1, so nothing is added to the opening and the year sums equal the
    // movements.
    TStatement sums(db, "SELECT AccountID, sum(CASE WHEN Period < ?1 THEN DebitTotal - LendTotal ELSE 0 END),"
                        " sum(CASE WHEN Period >= ?1 THEN DebitTotal ELSE 0 END),"
                        " sum(CASE WHEN Period >= ?1 THEN LendTotal ELSE 0 END), sum(DebitTotal), sum(LendTotal),"
                        " sum(CASE WHEN Period < ?1 THEN DebitQty - LendQty ELSE 0 END),"
                        " sum(CASE WHEN Period >= ?1 THEN DebitQty ELSE 0 END),"
                        " sum(CASE WHEN Period >= ?1 THEN LendQty ELSE 0 END), sum(DebitQty), sum(LendQty)"
                        " FROM AAAAAIM WHERE Period BETWEEN 1 AND ?2 GROUP BY AccountID");
    sums.Bind(FirstPeriod(condition)).Bind(LastPeriod(condition));
    AddSums(sums, figures);
}

// The voucher filter of the condition as SQL over the header h, its values appended to `values`
// as numbered parameters (?1 and ?2 are the range's ends and come first).
class TVoucherFilter {
public:
    // The sums read the vouchers from the start of the year to the end of the range, a large
    // share of them, best by a plain scan (the "+" keeps SQLite off the period and date
    // indexes); the counts read the range alone, through the index unless it is the year.
    TVoucherFilter(const TSubjectSummaryCondition& condition, bool rangeOnly)
    {
        // The range's ends must be the first two values, because AddLineMovements also uses ?1 in
        // its select list; the values added later are numbered from ?3. When dates are given,
        // Period plays no part.
        if (condition.ByDates) {
            values_ << condition.RangeStart.trimmed() << condition.RangeEnd.trimmed();
            Add(rangeOnly ? "h.Date BETWEEN ?1 AND ?2" : "+h.Date <= ?2");
        } else {
            values_ << FirstPeriod(condition) << LastPeriod(condition);
            Add(!rangeOnly ? "+h.Period BETWEEN 1 AND ?2"
                : condition.Period == 0 ? "+h.Period BETWEEN ?1 AND ?2" : "h.Period BETWEEN ?1 AND ?2");
        }
        Add("h.Draft = " + QString::number(kDraftFinished));
        // A filled AccountE marks a posted voucher. State 2 adds no condition and takes posted and
        // unposted ones alike.
        if (condition.VoucherState == 0)
            Add("trim(h.AccountE) <> ''");
        else if (condition.VoucherState == 1)
            Add("trim(h.AccountE) = ''");
        if (condition.VoucherTypeID != 0)
            Add("h.CountType = " + Value(condition.VoucherTypeID));
        if (!condition.MakerID.trimmed().isEmpty())
            Add("h.AuditingMan = " + Value(condition.MakerID.trimmed()));
        // Without dates the same two range fields hold voucher numbers, and a blank one leaves
        // that end open.
        if (!condition.ByDates) {
            if (!condition.RangeStart.trimmed().isEmpty())
                Add("h.VoucherNo >= " + Value(condition.RangeStart.trimmed().toInt()));
            if (!condition.RangeEnd.trimmed().isEmpty())
                Add("h.VoucherNo <= " + Value(condition.RangeEnd.trimmed().toInt()));
        }
        const QString debit = AccountLimit(condition.DebitAccountIDs, "DebitTotal", condition.ExcludeDebitAccounts);
        const QString credit = AccountLimit(condition.CreditAccountIDs, "LendTotal", condition.ExcludeCreditAccounts);
        // The parentheses keep an OR from breaking out of the AND chain that Where builds. In the
        // second branch one of the two texts is empty, so joining them yields the other.
        if (!debit.isEmpty() && !credit.isEmpty())
            Add("(" + debit + (condition.EitherAccountLimit ? " OR " : " AND ") + credit + ")");
        else if (!debit.isEmpty() || !credit.isEmpty())
            Add(debit + credit);
    }

    QString Where() const { return parts_.join(" AND "); }
    const QVariantList& Values() const { return values_; }

private:
    void Add(const QString& part) { parts_ << part; }

    QString Value(const QVariant& value)
    {
        values_ << value;
        return "?" + QString::number(values_.size());
    }

    // The voucher has (or, excluded, has no) line on that side on one of the accounts or their
    // sub-accounts.
    QString AccountLimit(const QStringList& accountIds, const char* side, bool exclude)
    {
        QStringList accounts;
        for (const QString& id : accountIds)
            if (!id.trimmed().isEmpty()) {
                const QString placeholder = Value(id.trimmed());
                // Compares by prefix, so a limit of 00001 matches 00001 itself and 0000100002
                // below it. The numbered parameter lets one bound value serve both places.
                accounts << QStringLiteral("substr(l.AccountID, 1, length(%1)) = %1").arg(placeholder);
            }
        // A list of blank IDs sets no limit, even when the accounts are to be excluded.
        if (accounts.isEmpty())
            return {};
        return QStringLiteral("%1EXISTS (SELECT 1 FROM AAAAAHO l WHERE l.BillID = h.BillID AND l.%2 <> 0 AND (%3))")
            .arg(exclude ? "NOT " : "", side, accounts.join(" OR "));
    }

    QStringList parts_;
    QVariantList values_;
};

// The lines are summed here rather than grouped by SQLite: grouping a million lines sorts them
// by account under the set's text collation, several times slower than one pass that adds
// each line to its account.
void AddLineMovements(sqlite3* db, const TSubjectSummaryCondition& condition, QHash<QString, TFigures>& figures)
{
    const TVoucherFilter filter(condition, false);
    // The second column tells whether the line lies before the range. The filter is built with
    // rangeOnly false so that these earlier lines are read too; they make up the opening.
    TStatement lines(db, QStringLiteral("SELECT o.AccountID, %1 < ?1, o.DebitTotal, o.LendTotal, o.debitqty, o.lendqty"
                                        " FROM AAAAAHR h JOIN AAAAAHO o ON o.BillID = h.BillID WHERE ")
                             .arg(condition.ByDates ? "h.Date" : "h.Period")
                         + filter.Where());
    lines.BindAll(filter.Values());
    QHash<QByteArray, TFigures> sums;
    while (lines.Step()) {
        // The pointer belongs to SQLite and holds only until the next Step. The length is asked
        // for after the text, so it counts the bytes of that same UTF-8 form.
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(lines.Handle(), 0));
        const int length = sqlite3_column_bytes(lines.Handle(), 0);
        auto found = sums.find(QByteArray::fromRawData(id, length));  // the row's text, not copied
        // A new key needs its own copy of the bytes, since it outlives the row; the look-up above
        // could do without one.
        if (found == sums.end())
            found = sums.insert(QByteArray(id, length), TFigures());
        TFigures* account = &found.value();
        // Each line is rounded to fen before it is added, so a long sum gathers no floating-point
        // error.
        const qint64 debit = RoundedFen(lines.Real(2)), credit = RoundedFen(lines.Real(3));
        const double debitQty = lines.Real(4), creditQty = lines.Real(5);
        // With a range from period 3, a debit of 500 fen in period 2 adds 500 to Opening and to
        // YearDebit. The same line in period 3 adds 500 to Debit and to YearDebit.
        if (lines.Integer(1) != 0) {
            account->Opening += debit - credit;
            account->OpeningQty += debitQty - creditQty;
        } else {
            account->Debit += debit;
            account->Credit += credit;
            account->DebitQty += debitQty;
            account->CreditQty += creditQty;
        }
        account->YearDebit += debit;
        account->YearCredit += credit;
        account->YearDebitQty += debitQty;
        account->YearCreditQty += creditQty;
    }
    for (auto sum = sums.cbegin(); sum != sums.cend(); ++sum)
        figures[QString::fromUtf8(sum.key())] += sum.value();
}

void CountVouchers(sqlite3* db, const TSubjectSummaryCondition& condition, TSubjectSummary& summary)
{
    const TVoucherFilter filter(condition, true);
    // sum gives NULL when no voucher matches, which coalesce turns into 0. The comparison yields 1
    // or 0 per voucher, so its sum is the number posted.
    TStatement count(db, "SELECT count(*), coalesce(sum(trim(h.AccountE) <> ''), 0), coalesce(sum(h.AdjunctCount), 0)"
                         " FROM AAAAAHR h WHERE " + filter.Where());
    count.BindAll(filter.Values());
    if (count.Step()) {
        summary.Vouchers = int(count.Integer(0));
        summary.Posted = int(count.Integer(1));
        summary.Attachments = int(count.Integer(2));
    }
}

std::vector<TSubjectSummaryRow> ChartInTreeOrder(sqlite3* db)
{
    // The order is what RollUp relies on: an ID sorts before the longer ones that begin with it,
    // so a parent stands ahead of its whole subtree.
    TStatement accounts(db, "SELECT SelfID, CodeName, LongName, Direction, NodeIndex, NodeSum FROM AAAAAGE"
                            " WHERE deleted = 0 ORDER BY SelfID");
    std::vector<TSubjectSummaryRow> rows;
    while (accounts.Step()) {
        TSubjectSummaryRow row;
        row.SelfID = accounts.Text(0);
        row.CodeName = accounts.Text(1);
        row.LongName = accounts.Text(2);
        row.Direction = accounts.Text(3);
        row.NodeIndex = int(accounts.Integer(4));
        row.NodeSum = int(accounts.Integer(5));
        rows.push_back(row);
    }
    return rows;
}

void SetFigures(TSubjectSummaryRow& row, const TFigures& f)
{
    row.Opening = f.Opening;
    row.Debit = f.Debit;
    row.Credit = f.Credit;
    row.YearDebit = f.YearDebit;
    row.YearCredit = f.YearCredit;
    row.OpeningQty = f.OpeningQty;
    row.DebitQty = f.DebitQty;
    row.CreditQty = f.CreditQty;
    row.YearDebitQty = f.YearDebitQty;
    row.YearCreditQty = f.YearCreditQty;
}

// The signed openings offset each other whatever the accounts' Direction: children with 700 and
// -200 give the parent 500.
void AddTo(TSubjectSummaryRow& parent, const TSubjectSummaryRow& child)
{
    parent.Opening += child.Opening;
    parent.Debit += child.Debit;
    parent.Credit += child.Credit;
    parent.YearDebit += child.YearDebit;
    parent.YearCredit += child.YearCredit;
    parent.OpeningQty += child.OpeningQty;
    parent.DebitQty += child.DebitQty;
    parent.CreditQty += child.CreditQty;
    parent.YearDebitQty += child.YearDebitQty;
    parent.YearCreditQty += child.YearCreditQty;
}

// Leaves take their own figures; a parent sums its sub-accounts (in tree order they follow it,
// so going backwards every child is complete before it is added).
void RollUp(std::vector<TSubjectSummaryRow>& chart, const QHash<QString, TFigures>& figures)
{
    QHash<QString, int> rowOf;
    for (int i = 0; i < int(chart.size()); ++i)
        rowOf.insert(chart[i].SelfID, i);
    for (int i = int(chart.size()) - 1; i >= 0; --i) {
        TSubjectSummaryRow& row = chart[i];
        // Looking at the next row is enough, because in tree order an account's first descendant
        // follows it directly.
        const bool hasChildren = i + 1 < int(chart.size()) && chart[i + 1].SelfID.size() > row.SelfID.size()
                                 && chart[i + 1].SelfID.startsWith(row.SelfID);
        // Only a leaf takes figures from the hash. A parent's kept rows already carry its
        // descendants' lines, so using them as well would count those lines twice.
        if (!hasChildren)
            SetFigures(row, figures.value(row.SelfID));
        if (row.SelfID.size() > kIdSegment) {
            const auto parent = rowOf.constFind(row.SelfID.left(row.SelfID.size() - kIdSegment));
            // A root has no parent to add to, and an account whose parent is not in the chart adds
            // to nothing.
            if (parent != rowOf.constEnd())
                AddTo(chart[*parent], row);
        }
    }
}

bool IsShown(const TSubjectSummaryRow& row, const TSubjectSummaryCondition& condition)
{
    // SubLevel 0 allows (0 + 2) * 5 = 10 characters, which is two levels; SubLevel 3 allows 25,
    // which is five.
    if (row.SelfID.size() > (condition.SubLevel + kLevelsBelowRoots) * kIdSegment)
        return false;
    // Debit and credit are tested apart, so equal movements on both sides still show the account.
    // An account with an opening of 500 and no movement is hidden here but kept by filter 2.
    if (condition.ZeroFilter == 1)
        return row.Debit != 0 || row.Credit != 0;
    if (condition.ZeroFilter == 2)  // an account still carrying its opening balance stays in the table
        return row.Opening != 0 || row.YearDebit != 0 || row.YearCredit != 0;
    return true;
}

}  // namespace

// Returns the text of the first rule broken, or an empty one when the condition can be used.
QString SubjectSummaryConditionError(const TSubjectSummaryCondition& c)
{
    if (c.Period < 0 || c.Period > 12)
        return QStringLiteral("会计期间必须在0到12之间！");
    if (c.SubLevel < 0 || c.SubLevel > 3)
        return QStringLiteral("科目级别不正确！");
    if (c.ZeroFilter < 0 || c.ZeroFilter > 2 || c.VoucherState < 0 || c.VoucherState > 2)
        return QStringLiteral("查询条件不正确！");
    if (c.ByDates) {
        if (!IsDate(c.RangeStart) || !IsDate(c.RangeEnd))
            return QStringLiteral("日期必须写成YYYY-MM-DD！");
        if (c.RangeEnd < c.RangeStart)
            return QStringLiteral("开始日期不能大于结束日期！");
    } else {
        if (!IsWholeNumber(c.RangeStart) || !IsWholeNumber(c.RangeEnd))
            return QStringLiteral("凭证号必须是数字！");
        // Compared as numbers, because as text 9 would come after 10. The test applies only when
        // both ends are given.
        if (!c.RangeStart.trimmed().isEmpty() && !c.RangeEnd.trimmed().isEmpty()
            && c.RangeEnd.trimmed().toInt() < c.RangeStart.trimmed().toInt())
            return QStringLiteral("开始凭证号不能大于结束凭证号！");
    }
    return {};
}

TSubjectSummary SubjectSummary(sqlite3* db, const TSubjectSummaryCondition& condition)
{
    QHash<QString, TFigures> figures;
    AddOpenings(db, figures);
    if (KeptBalancesAnswer(condition))
        AddKeptMovements(db, condition, figures);
    else
        AddLineMovements(db, condition, figures);
    std::vector<TSubjectSummaryRow> chart = ChartInTreeOrder(db);
    RollUp(chart, figures);
    TSubjectSummary summary;
    // Filtering has to wait for RollUp, which needs the hidden rows too. The shown rows are moved
    // out, so the chart must not be read after this loop.
    for (TSubjectSummaryRow& row : chart)
        if (IsShown(row, condition))
            summary.Rows.push_back(std::move(row));
    CountVouchers(db, condition, summary);
    return summary;
}

TDataPacket SubjectSummaryPacket(const TSubjectSummary& summary)
{
    TDataPacket packet;
    for (const char* text : {"CodeName", "LongName"})
        packet.Fields.append({text, TFieldType::ftString, 0});
    for (const char* number : {"InitTotal", "DebitTotal", "LendTotal", "AddDebit", "AddLend", "InitQty", "DebitQty",
                               "LendQty", "AddDebitQty", "AddLendQty"})
        packet.Fields.append({number, TFieldType::ftFloat, 0});
    for (const char* text : {"SelfID", "Direction"})
        packet.Fields.append({text, TFieldType::ftString, 0});
    for (const char* number : {"NodeIndex", "NodeSum"})
        packet.Fields.append({number, TFieldType::ftInteger, 0});
    // The sixteen values must keep the order in which the fields were appended above, since
    // nothing else ties a value to its name.
    for (const TSubjectSummaryRow& row : summary.Rows)
        packet.Rows.append({row.CodeName, row.LongName, FenToAmount(row.Opening), FenToAmount(row.Debit),
                            FenToAmount(row.Credit), FenToAmount(row.YearDebit), FenToAmount(row.YearCredit),
                            row.OpeningQty, row.DebitQty, row.CreditQty, row.YearDebitQty, row.YearCreditQty,
                            row.SelfID, row.Direction, row.NodeIndex, row.NodeSum});
    return packet;
}

TParams SubjectSummaryParams(int status, const TSubjectSummary& summary)
{
    TParams params;
    // The status is the caller's and is passed on unchanged; the three counts describe the
    // vouchers of the range, not the rows shown.
    params.CreateParam(TFieldType::ftInteger, "@RETURN_VALUE", ptOutput)->SetValue(status);
    params.CreateParam(TFieldType::ftInteger, "@VoucherCount", ptOutput)->SetValue(summary.Vouchers);
    params.CreateParam(TFieldType::ftInteger, "@HaveKeepAcnt", ptOutput)->SetValue(summary.Posted);
    params.CreateParam(TFieldType::ftInteger, "@AttachCount", ptOutput)->SetValue(summary.Attachments);
    return params;
}
