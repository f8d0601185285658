/*
 * Builds the SQL texts for piece-rate wages and adds the records up in a grid of employees by
 * procedures. The grid's constructor fixes rows and columns, then AddRecord sums each record into
 * its cell and RowTotal adds up a row on demand. Amounts are whole numbers of fen, so sums stay
 * exact.
 */
#include "payroll/core/WorkRateQuery.h"

#include "platform/QuotedStr.h"

#include <numeric>

namespace {

const QString kAll = QStringLiteral("ALL");

QString WithoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString WithoutLeadingBlanks(const QString& text)
{
    int k = 0;
    while (k < text.size() && text[k].isSpace())
        ++k;
    return text.mid(k);
}

// Each id's first place in the list, so that a record finds its row and column in one lookup.
QHash<QString, int> FirstPlaces(const auto& list, auto key)
{
    // A repeated id keeps its first place: for A, B, A the lookup gives A = 0, B = 1, and place 2
    // gets no records.
    QHash<QString, int> places;
    places.reserve(qsizetype(list.size()));
    for (size_t k = 0; k < list.size(); ++k)
        if (!places.contains(key(list[k])))
            places.insert(key(list[k]), int(k));
    return places;
}

}  // namespace

QString MonthStartText(int year, int month)
{
    // The zero padding keeps text order equal to date order: 2024 and 3 give "2024-03-01".
    return QStringLiteral("%1-%2-01").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString MonthEndBound(const QString& monthStart)
{
    // The first 8 characters hold year, month and both dashes: "2024-02-01" becomes "2024-02-31",
    // a bound for comparing and not a real day.
    return monthStart.left(8) + QStringLiteral("31");
}

QString ProcedureCaption(const QString& workType, const QString& procedure)
{
    // Only blanks next to the underscore go: "Sewing " and " Hem" give "Sewing_Hem".
    return WithoutTrailingBlanks(workType) + u'_' + WithoutLeadingBlanks(procedure);
}

TPieceRateQueryTable::TPieceRateQueryTable(const std::vector<TPieceQueryEmployee>& employees,
                                           std::vector<TPieceQueryProcedure> procedures,
                                           const QString& departmentFilter)
    : ProcedureList(std::move(procedures))
{
    for (const TPieceQueryEmployee& employee : employees)
        if (departmentFilter == kAll || employee.BranchId == departmentFilter)
            Shown.push_back(employee);
    // Sized after the filter has run, and from ProcedureList because the parameter has been moved
    // from. The two lookups below index the same lists, so their places fit Cells.
    Cells.assign(Shown.size(), std::vector<qint64>(ProcedureList.size(), 0));
    RowOfEmployee = FirstPlaces(Shown, [](const TPieceQueryEmployee& e) { return e.SelfId; });
    ColumnOfProcedure = FirstPlaces(ProcedureList, [](const TPieceQueryProcedure& p) { return p.Id; });
}

bool TPieceRateQueryTable::AddRecord(const QString& personId, const QString& procedureId, qint64 fen)
{
    // The default is -1 because 0 is a valid row.
    const int row = RowOfEmployee.value(personId, -1);
    const int col = ColumnOfProcedure.value(procedureId, -1);
    if (row < 0 || col < 0)
        return false;
    Cells[size_t(row)][size_t(col)] += fen;
    return true;
}

qint64 TPieceRateQueryTable::RowTotal(int employee) const
{
    const std::vector<qint64>& row = Cells[size_t(employee)];
    // The start value sets the type of the sum; a plain 0 would add in int and overflow above
    // 2147483647 fen.
    return std::accumulate(row.begin(), row.end(), qint64(0));
}

QString PieceQueryEmployeesSql()
{
    const QString topLevel = QStringLiteral("E.deleted = 0 and isnull(E.NodeCount, 0) = 0 and E.NodeSum = 0 and E.ParentID = '00000'");
    // The inner join loses employees without a department, so the second half brings them in. One
    // arg call fills both %1 places with the same condition.
    return QStringLiteral("Select E.SelfID, E.LongName, E.BranchID, D.LongName as DepName, E.CodeName from AAAAADG E"
                          " join AAAAABS D on E.BranchID = D.SelfID where %1 union Select E.SelfID, E.LongName,"
                          " E.BranchID, '其他' as DepName, E.CodeName from AAAAADG E where %1 and isnull(E.BranchID, '') = ''")
        .arg(topLevel);
}

QString PieceQueryProceduresSql()
{
    return QStringLiteral("Select O.id, K.ShortName as TypeName, O.ShortName from AAAAAIS O join AAAAAIQ K"
                          " on O.ParentID = K.id where O.display = 0");
}

QString PieceQueryRecordsSql(const QString& start, const QString& end)
{
    // Both bounds go in with one arg call, so a percent sign in the first is not taken for a place
    // marker.
    return QStringLiteral("Select PersonID, workoid, SumTo from AAAAAIT where Date >= %1 and Date <= %2")
        .arg(QuotedStr(start), QuotedStr(end));
}

QString DepartmentPickerSql()
{
    return QStringLiteral("Select SelfID, LongName, CodeName from AAAAABS where deleted = 0 and NodeSum = 0 order by SelfID");
}

QString WorkTypeCountsSql()
{
    // Procedures are counted whatever their display value, unlike in PieceQueryProceduresSql.
    return QStringLiteral("Select K.id, K.ShortName, count(O.id) as Count from AAAAAIQ K join AAAAAIS O on O.ParentID = K.id"
                          " group by K.id, K.ShortName order by K.id");
}

QString WorkTypeSumsSql(const QString& start, const QString& end)
{
    // A work type without records in the range yields no row, not a zero.
    return QStringLiteral("Select K.id, sum(P.SumTo) as SumTo from AAAAAIT P join AAAAAIS O on P.workoid = O.id"
                          " join AAAAAIQ K on O.ParentID = K.id where P.Date >= %1 and P.Date <= %2 group by K.id")
        .arg(QuotedStr(start), QuotedStr(end));
}

QString WorkTypeProceduresSql(int workTypeId)
{
    return QStringLiteral("Select id, ShortName, cost from AAAAAIS where ParentID = %1 order by id").arg(workTypeId);
}

QString ProcedureSumsSql(int workTypeId, const QString& start, const QString& end)
{
    // The id fills %1 first; the next call then fills the lowest markers left, %2 and %3.
    return QStringLiteral("Select P.workoid, sum(P.Quantity) as Quantity, sum(P.SumTo) as SumTo from AAAAAIT P"
                          " join AAAAAIS O on P.workoid = O.id join AAAAAIQ K on O.ParentID = K.id where K.id = %1"
                          " and P.Date >= %2 and P.Date <= %3 group by P.workoid")
        .arg(workTypeId)
        .arg(QuotedStr(start), QuotedStr(end));
}
