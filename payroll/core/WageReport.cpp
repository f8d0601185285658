/*
 * Turns a report filter into SQL text and gathers the amounts those statements return into rows
 * counted in whole fen. A row statement, for one class level or for the staff, supplies the
 * records for TWageReportRows::Append; piece-rate and wage amounts are then booked to the row
 * whose id is a prefix of the employee's. Rows must therefore be in place before amounts, since an
 * amount that finds no row is refused, not kept. TReportItems fixes the item positions that the
 * row vectors, captions and texts share.
 */
#include "payroll/core/WageReport.h"

#include "platform/QuotedStr.h"
#include "shell/core/Conversions.h"

#include <QDate>

#include <cmath>
#include <algorithm>
#include <numeric>

namespace {

// Stands for the root: as a filter's class it narrows nothing, and as a ParentID it selects the
// uppermost level.
const QString kTopLevel = QStringLiteral("00000");
const QString kIncomeTaxItem = QStringLiteral("0");
// Amounts under this id go to the row's Base, before the item lists are searched.
const QString kBaseWageItem = QStringLiteral("-1");

qint64 Sum(const std::vector<qint64>& values)
{
    // The start value sets the type of the running sum; a plain 0 would add in int and overflow
    // past about 21 million yuan of fen.
    return std::accumulate(values.begin(), values.end(), qint64(0));
}

// Adds position by position, so both lists must follow the same item order; entries beyond the
// shorter list are left out.
void AddEach(std::vector<qint64>& into, const std::vector<qint64>& from)
{
    for (size_t k = 0; k < into.size() && k < from.size(); ++k)
        into[k] += from[k];
}

int IndexOfId(const std::vector<TWageItem>& items, const QString& id)
{
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].Id == id)
            return int(k);
    return -1;
}

// The amount statements' narrowing: the employee exactly, the department and the class by prefix.
QString FilterClause(const TWageReportFilter& filter, const QString& personColumn, const QString& branchColumn)
{
    // Each condition starts with " and ", so the clause has to follow an existing condition.
    // Department 001 gives " and E.BranchID like '001%'", which also takes in the departments
    // below it.
    QString clause;
    if (!filter.EmployeeId.isEmpty())
        clause += QStringLiteral(" and %1 = %2").arg(personColumn, QuotedStr(filter.EmployeeId));
    if (!filter.DepartmentId.isEmpty())
        clause += QStringLiteral(" and %1 like %2").arg(branchColumn, QuotedStr(filter.DepartmentId + u'%'));
    if (!filter.ClassId.isEmpty() && filter.ClassId != kTopLevel)
        clause += QStringLiteral(" and %1 like %2").arg(personColumn, QuotedStr(filter.ClassId + u'%'));
    return clause;
}

}  // namespace

qint64 TWageRowAmounts::Gross() const
{
    return Base + Piece + Sum(Additions);
}

qint64 TWageRowAmounts::DeductionTotal() const
{
    return Sum(Deductions);
}

void TWageRowAmounts::Add(const TWageRowAmounts& other)
{
    Base += other.Base;
    Piece += other.Piece;
    AddEach(Additions, other.Additions);
    AddEach(Deductions, other.Deductions);
}

// The maps keep the first position of a repeated id, so a later column with the same id stays
// zero. Item ids are expected without surrounding blanks, since AddAmount trims the id it looks
// up.
TReportItems::TReportItems(std::vector<TWageItem> additions, std::vector<TWageItem> deductions)
    : Additions(std::move(additions)), Deductions(std::move(deductions))
{
    for (const auto& [items, places] : {std::pair{&Additions, &AdditionOfId}, std::pair{&Deductions, &DeductionOfId}})
        for (size_t k = 0; k < items->size(); ++k)
            if (!places->contains((*items)[k].Id))
                places->insert((*items)[k].Id, int(k));
}

int TReportItems::TaxDeduction() const
{
    return IndexOfId(Deductions, kIncomeTaxItem);
}

// AddAmount and NetWithTax index the two lists unchecked, so a row needs this sizing before it
// reaches them.
TWageRowAmounts TReportItems::EmptyRow() const
{
    TWageRowAmounts row;
    row.Additions.assign(Additions.size(), 0);
    row.Deductions.assign(Deductions.size(), 0);
    return row;
}

bool TReportItems::AddAmount(TWageRowAmounts& row, const QString& salaryId, qint64 fen) const
{
    const QString id = salaryId.trimmed();
    if (id == kBaseWageItem) {
        row.Base += fen;
        return true;
    }
    // Additions are searched before deductions: an id present in both lists counts as an addition.
    if (const auto k = AdditionOfId.constFind(id); k != AdditionOfId.cend()) {
        row.Additions[size_t(k.value())] += fen;
        return true;
    }
    if (const auto k = DeductionOfId.constFind(id); k != DeductionOfId.cend()) {
        row.Deductions[size_t(k.value())] += fen;
        return true;
    }
    return false;
}

// Adds the income tax back to the net: 5000.00 net with 120.00 tax gives 5120.00. Without a tax
// item among the deductions the result is the net itself.
qint64 TReportItems::NetWithTax(const TWageRowAmounts& row) const
{
    const int tax = TaxDeduction();
    return row.Net() + (tax >= 0 ? row.Deductions[size_t(tax)] : 0);
}

// The order here must match MoneyTexts entry for entry. Two additions and one deduction make nine
// columns: base, piece, two items, gross, one item, then three totals.
QStringList TReportItems::MoneyCaptions() const
{
    QStringList captions{QStringLiteral("基本工资"), QStringLiteral("计件工资")};
    for (const TWageItem& item : Additions)
        captions << item.Name;
    captions << QStringLiteral("应发合计");
    for (const TWageItem& item : Deductions)
        captions << item.Name;
    captions << QStringLiteral("应扣合计") << QStringLiteral("实发合计") << QStringLiteral("含税合计");
    return captions;
}

QStringList TReportItems::MoneyTexts(const TWageRowAmounts& row) const
{
    QStringList texts{YuanText(row.Base), YuanText(row.Piece)};
    for (qint64 fen : row.Additions)
        texts << YuanText(fen);
    texts << YuanText(row.Gross());
    for (qint64 fen : row.Deductions)
        texts << YuanText(fen);
    texts << YuanText(row.DeductionTotal()) << YuanText(row.Net()) << YuanText(NetWithTax(row));
    return texts;
}

// Covers the item columns alone: where MoneyCaptions has nine entries for two additions and one
// deduction, this has three.
QStringList TReportItems::IdCaptions() const
{
    QStringList ids;
    for (const auto* items : {&Additions, &Deductions})
        for (const TWageItem& item : *items)
            ids << item.Id;
    return ids;
}

qint64 FenOf(double yuan)
{
    // Rounding rather than truncating matters because 0.29 * 100.0 comes out just below 29 in
    // binary and would lose a fen.
    return std::llround(yuan * 100.0);
}

QString YuanText(qint64 fen)
{
    return RoundByKind(3, double(fen) / 100.0);
}

// Period 1 is the first month; a period outside 1 to 12 gives a null string.
QString MonthName(int period)
{
    static const char* const kNames[] = {"一月", "二月", "三月", "四月",   "五月",   "六月",
                                         "七月", "八月", "九月", "十月", "十一月", "十二月"};
    return period >= 1 && period <= 12 ? QString::fromUtf8(kNames[period - 1]) : QString();
}

// Both dates are included. An employee with no piece-rate record in the range gets no result row
// rather than a zero.
QString PieceRateSumsSql(const TWageReportFilter& filter)
{
    return QStringLiteral("Select P.PersonID, isnull(sum(P.SumTo), 0) as SumTo from AAAAAIT P join AAAAADG E"
                          " on P.PersonID = E.SelfID where P.Date >= %1 and P.Date <= %2%3 group by P.PersonID")
        .arg(QuotedStr(filter.StartDate), QuotedStr(filter.EndDate),
             FilterClause(filter, QStringLiteral("P.PersonID"), QStringLiteral("E.BranchID")));
}

namespace {

// The amounts of the dates the bounds let through, summed per employee record and item before
// the employees are joined, the dates kept out of the index choice ("+") so that the sums are
// read in the order of the index by employee and item alone; a narrowed report reads only its
// employees' amounts.
QString AmountSumsSql(const TWageReportFilter& filter, const QString& dateBounds)
{
    // Without a narrowing the subquery on employees is dropped altogether.
    const QString narrowed = FilterClause(filter, QStringLiteral("E.SelfID"), QStringLiteral("E.BranchID"));
    const QString employees =
        narrowed.isEmpty() ? QString()
                           : QStringLiteral(" and P.ETypeRec in (Select E.IndexID from AAAAADG E where E.IndexID > 0%1)")
                                 .arg(narrowed);
    return QStringLiteral("Select E.SelfID, S.SalaryID, S.SumTo from (Select P.ETypeRec, P.SalaryID,"
                          " isnull(sum(P.SumTo), 0) as SumTo from AAAAAIP P where P.ETypeRec > 0%1%2"
                          " group by P.ETypeRec, P.SalaryID) S join AAAAADG E on S.ETypeRec = E.IndexID")
        .arg(dateBounds, employees);
}

// The dates of a few days around a year: the index by date finds them without reading the year.
QString EdgeSumsSql(const TWageReportFilter& filter, const QString& dateBounds)
{
    // The "+" stands on ETypeRec here, the reverse of AmountSumsSql, so callers must pass bounds
    // on a plain P.Date.
    return QStringLiteral("Select E.SelfID, P.SalaryID, isnull(sum(P.SumTo), 0) as SumTo from AAAAAIP P"
                          " join AAAAADG E on P.ETypeRec = E.IndexID where +P.ETypeRec > 0%1%2"
                          " group by P.ETypeRec, E.SelfID, P.SalaryID")
        .arg(dateBounds, FilterClause(filter, QStringLiteral("E.SelfID"), QStringLiteral("E.BranchID")));
}

// The year's totals, employee by employee: the cross join keeps the employees outside, so that
// each employee's items are read as one stretch of the totals ("+" keeps the employees' bound
// from being carried over to the totals, where it would replace the employee's own key).
QString YearTotalsSql(const TWageReportFilter& filter, int year)
{
    return QStringLiteral("Select E.SelfID, T.SalaryID, T.Fen / 100.0 as SumTo from AAAAADG E cross join WageYearTotals T"
                          " where T.CalendarYear = %1 and T.ETypeRec = +E.IndexID and E.IndexID > 0%2")
        .arg(QuotedStr(QString::number(year)), FilterClause(filter, QStringLiteral("E.SelfID"), QStringLiteral("E.BranchID")));
}

QString DateOf(int year, int month, int day)
{
    // Zero-padded ISO text, so that it can be compared as a string with the filter's dates.
    return QDate(year, month, day).toString(Qt::ISODate);
}

}  // namespace

// Returns the first calendar year lying wholly within the range: 2023-12-26 to 2025-01-25 gives
// 2024, while 2024-01-02 to 2024-12-31 gives none. Invalid or reversed dates also give none.
std::optional<int> WholeYearIn(const QString& startDate, const QString& endDate)
{
    const QDate start = QDate::fromString(startDate.trimmed(), Qt::ISODate);
    const QDate end = QDate::fromString(endDate.trimmed(), Qt::ISODate);
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    for (int year = start.year(); year <= end.year(); ++year)
        if (start <= QDate(year, 1, 1) && QDate(year, 12, 31) <= end)
            return year;
    return std::nullopt;
}

QStringList WageAmountSumsSqls(const TWageReportFilter& filter)
{
    const QString start = QuotedStr(filter.StartDate), end = QuotedStr(filter.EndDate);
    const std::optional<int> year = WholeYearIn(filter.StartDate, filter.EndDate);
    if (!year)
        return {AmountSumsSql(filter, QStringLiteral(" and +P.Date >= %1 and +P.Date <= %2").arg(start, end))};
    // The year's totals hold exactly the dates from its first day to its last; the range's days
    // before and after it come from the amounts.
    QStringList statements{YearTotalsSql(filter, *year)};
    const QString first = DateOf(*year, 1, 1), last = DateOf(*year, 12, 31);
    // The strict bounds at the year's edges keep 1 January and 31 December from being counted
    // twice. The statements share their columns, and an employee's item may appear in several, so
    // their results have to be added up. A second whole year in the range falls into the later
    // edge.
    if (filter.StartDate != first)
        statements << EdgeSumsSql(filter, QStringLiteral(" and P.Date >= %1 and P.Date < %2").arg(start, QuotedStr(first)));
    if (filter.EndDate != last)
        statements << EdgeSumsSql(filter, QStringLiteral(" and P.Date > %1 and P.Date <= %2").arg(QuotedStr(last), end));
    return statements;
}

void TWageReportRows::Append(TWageReportRow row)
{
    // Amounts that do not fit the items are replaced whole, base and piece included, so later
    // indexing stays in range.
    if (row.Amounts.Additions.size() != size_t(Items.I()) || row.Amounts.Deductions.size() != size_t(Items.D()))
        row.Amounts = Items.EmptyRow();
    // A row without an id is listed but can receive no amounts; of rows with the same id, the
    // first receives them.
    if (!row.SelfId.isEmpty() && !FirstRowOfId.contains(row.SelfId)) {
        FirstRowOfId.insert(row.SelfId, RowList.size());
        IdLengths.insert(int(row.SelfId.size()));
    }
    RowList.push_back(std::move(row));
}

TWageReportRow* TWageReportRows::RowOf(const QString& personId)
{
    // The first row in list order among those whose id is a prefix of the employee's: one
    // lookup per length of the ids listed, instead of a pass over the rows per amount.
    size_t first = RowList.size();
    for (int length : IdLengths) {
        // Stopping here relies on IdLengths running in ascending order.
        if (length > personId.size())
            break;
        const auto found = FirstRowOfId.constFind(personId.left(length));
        if (found != FirstRowOfId.cend())
            first = std::min(first, found.value());
    }
    return first < RowList.size() ? &RowList[first] : nullptr;
}

bool TWageReportRows::AddPieceRate(const QString& personId, qint64 fen)
{
    TWageReportRow* row = RowOf(personId);
    if (row)
        row->Amounts.Piece += fen;
    return row != nullptr;
}

// False means that no row covers the employee or that the item is unknown; in both cases no amount
// changes.
bool TWageReportRows::AddWageAmount(const QString& selfId, const QString& salaryId, qint64 fen)
{
    TWageReportRow* row = RowOf(selfId);
    return row && Items.AddAmount(row->Amounts, salaryId, fen);
}

bool TWageReportRows::HasClasses() const
{
    return std::any_of(RowList.begin(), RowList.end(), [](const TWageReportRow& row) { return row.IsClass(); });
}

// An amount is booked to a single row even when a class and its member are both listed, so adding
// up the rows does not count it twice.
TWageRowAmounts TWageReportRows::Total() const
{
    TWageRowAmounts total = Items.EmptyRow();
    for (const TWageReportRow& row : RowList)
        total.Add(row.Amounts);
    return total;
}

// Departments come in the order of their first row, which also supplies the name shown.
std::vector<TDepartmentSum> TWageReportRows::ByDepartment() const
{
    std::vector<TDepartmentSum> sums;
    for (const TWageReportRow& row : RowList) {
        auto found = std::find_if(sums.begin(), sums.end(), [&](const TDepartmentSum& s) { return s.BranchId == row.BranchId; });
        if (found == sums.end())
            sums.push_back({row.BranchId, row.DepartmentName, row.Amounts});
        else
            found->Amounts.Add(row.Amounts);
    }
    return sums;
}

namespace {

// The administrator's record is no employee to pay.
QString RecordRowsSql(const QString& where, const TWageReportFilter& filter)
{
    QString sql = QStringLiteral("Select E.SelfID, E.ParentID, E.NodeSum, E.LongName, E.CodeName,"
                                 " isnull(D.LongName, '其他') as DepName, E.BranchID from AAAAABS D right join AAAAADG E"
                                 " on E.BranchID = D.SelfID where E.deleted = 0 and E.SelfID <> '00000' and ")
                      + where;
    // The employee id works as a prefix here, whereas FilterClause asks for the exact id.
    if (!filter.EmployeeId.isEmpty())
        sql += QStringLiteral(" and E.SelfID like %1").arg(QuotedStr(filter.EmployeeId + u'%'));
    if (!filter.DepartmentId.isEmpty())
        sql += QStringLiteral(" and E.BranchID like %1").arg(QuotedStr(filter.DepartmentId + u'%'));
    // In id order a class comes ahead of the longer ids that extend its own, and RowOf prefers the
    // earliest match.
    return sql + QStringLiteral(" order by E.SelfID");
}

}  // namespace

QString ReportLevelSql(const TWageReportFilter& filter)
{
    const QString parent = filter.ClassId.isEmpty() ? kTopLevel : filter.ClassId;
    return RecordRowsSql(QStringLiteral("E.ParentID = %1").arg(QuotedStr(parent)), filter);
}

QString StaffListSql(const TWageReportFilter& filter)
{
    // The root becomes an empty prefix, so the pattern is '%' and takes staff at any depth;
    // '00000%' would miss those whose parent id starts otherwise.
    const QString parent = filter.ClassId == kTopLevel ? QString() : filter.ClassId;
    return RecordRowsSql(QStringLiteral("E.NodeSum = 0 and E.ParentID like %1").arg(QuotedStr(parent + u'%')), filter);
}

QString RecordNameSql(const QString& selfId)
{
    // Deleted records are not excluded, unlike in RecordRowsSql, so their names can still be
    // found.
    return QStringLiteral("Select LongName from AAAAADG where SelfID = %1").arg(QuotedStr(selfId));
}
