/*
 * Computes a report from its pool of cells and supplies the steps around that: checking account
 * use, scaling amounts, storing balance equations and shifting row references. CalculateReport
 * evaluates one copy of the pool into values, then runs a display pass over a second copy to show
 * the formulas in the user's codes. CheckFormulas reads use counts that CalculateReport clears at
 * its start, so it belongs after a calculation with the same functions object. BalanceRounding
 * works on finished values and moves single cents to close gaps in the equations.
 */
#include "statements/core/ReportCalculation.h"

#include "shell/core/Conversions.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <optional>

namespace {

void CopyRow(const TFormulaCells& from, int fromRow, TFormulaTable& to, int toRow)
{
    for (int col = 0; col < from.ColCount() && col < to.ColCount(); ++col)
        to.SetCell(col, toRow, from.Cell(col, fromRow));
}

// The pattern the display pass replaces by "(" + the user's code + ",", or none.
std::optional<QString> DisplayPattern(int reportTag, bool manualEditing, const QString& code)
{
    const bool system = reportTag >= ReportTag::ProfitDistribution && reportTag <= ReportTag::BalanceSheet;
    if (manualEditing)
        return system ? std::optional<QString>("(" + code + ",") : std::nullopt;
    // The function name is in the pattern but not in the replacement. If id 12 has the user code
    // 1001, a balance sheet shows "=zcfz(12,期初借方)" as "=(1001,期初借方)", while with manual editing
    // the name stays: "=zcfz(1001,期初借方)".
    switch (reportTag) {
    case ReportTag::BalanceSheet: return "zcfz(" + code + ",";
    case ReportTag::IncomeStatement: return "sy(" + code + ",";
    case ReportTag::CashFlowStatement: return "xjll(" + code + ",";
    default: return "(" + code + ",";
    }
}

// The display pass: each cell of the formula grid evaluated with the figures switched off, so
// that its account functions rewrite it in the user's codes.
void ShowFormulas(TPlainFormulaTable& formulas, TAccountFunctions& functions, int reportTag,
                  bool manualEditing, const TFormulaContext& context)
{
    // Declared outside the loops because DisplayCode captures them by reference to find the cell
    // being evaluated.
    int row = 0, col = 0;
    functions.DisplayCode = [&](const QString& code, bool cashFlow) {
        const QString userCode = cashFlow ? (functions.HasCashFlowItem(code) ? code : QString())
                                          : functions.AccountCodeOf(code);
        const std::optional<QString> pattern = DisplayPattern(reportTag, manualEditing, code);
        if (userCode.isEmpty() || !pattern)
            return;
        // The pattern has no blanks, so the cell must lose its own before the search. The
        // evaluation in progress works on a separate copy of the text, so rewriting the cell does
        // not disturb it.
        QString cell = RemoveBlanks(formulas.Cell(col, row));
        cell.replace(*pattern, "(" + userCode + ",", Qt::CaseInsensitive);
        formulas.SetCell(col, row, cell);
    };
    functions.CollectMode = true;
    const TAccountHooks hooks = functions.Hooks();
    const TFormulaContext display{&hooks, context.Diagnostic};
    // This grid keeps the pool's row 0 above the header in row 1, so cells start at row 2 and the
    // one in row 5 is named as row 4.
    for (row = 2; row < formulas.RowCount(); ++row)
        for (col = 1; col < formulas.ColCount(); ++col) {
            functions.CurrentRow = row;
            functions.CurrentCol = col;
            functions.CurrentCellName = CellName(col, row - 1);
            try {
                CalcCell(formulas, formulas.Cell(col, row), display);
            } catch (const EFormulaError&) {
                // the value pass has reported what is wrong with the cell
            }
        }
    functions.CollectMode = false;
    // The callback refers to locals of this function and must not outlive the call.
    functions.DisplayCode = nullptr;
}

// The first five characters of an account id: its class.
constexpr qsizetype kClassRootLength = 5;

int AccountClass(const QString& id)
{
    return id.left(5).toInt();
}

bool LeftOutOfCheck(int reportTag, const QString& id)
{
    const int accountClass = AccountClass(id);
    if (reportTag == ReportTag::BalanceSheet)
        return accountClass == 3 || accountClass == 4;
    if (reportTag == ReportTag::IncomeStatement)
        return accountClass == 1 || accountClass == 2 || accountClass == 5;
    return false;
}

// Gives the shortest digits that read back as the same double, so BalanceEquation recovers exactly
// the value that was marked.
QString ShortestText(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, int(result.ptr - text));
}

// The empty context has no hooks and no diagnostic; a side that fails to evaluate counts as 0
// without a message.
double SideValue(const TPlainFormulaTable& values, QString side)
{
    if (!side.startsWith(u'='))
        side.prepend(u'=');
    try {
        return StrToFloatSafe(3, CalcCell(values, side, {}));
    } catch (const EFormulaError&) {
        return 0;
    }
}

struct TCandidate {
    int Col, Row;
};

// The cells named in a formula: a letter followed by digits, in either case.
QList<TCandidate> NamedCells(const QString& formula, const TPlainFormulaTable& values)
{
    static const QRegularExpression cell(QStringLiteral("([A-Za-z])(\\d+)"));
    QList<TCandidate> cells;
    for (const QRegularExpressionMatch& match : cell.globalMatch(formula)) {
        const int col = match.captured(1).toUpper().at(0).unicode() - u'A' + 1;
        bool ok = false;
        const int row = match.captured(2).toInt(&ok);
        if (ok && col < values.ColCount() && row >= 1 && row < values.RowCount())
            cells.append({col, row});
    }
    return cells;
}

// Moves only cells named on the right side, to meet the left. With left 10.00 and right 10.02 two
// cents must go: of cells marked ">3.336" and ">7.347" the smaller mark is lowered first, 3.34 to
// 3.33, then 7.35 to 7.34. If the right side is too small, cells marked "<" are raised, largest
// mark first. When no cell with the needed marker is left, the remaining gap stays.
void BalanceEquation(TPlainFormulaTable& values, const TPlainFormulaTable& markers, const QString& left,
                     const QString& right)
{
    const double l = SideValue(values, left), r = SideValue(values, right);
    if (r == l)
        return;
    QList<TCandidate> candidates = NamedCells(right, values);
    const bool lower = r > l;
    // Rounded, not cut off: 10.02 - 10.00 is slightly below 0.02 in binary, and truncation would
    // lose a cent.
    for (qint64 k = std::llround(std::fabs((r - l) * 100)); k > 0; --k) {
        int chosen = -1;
        double chosenValue = 0;
        for (int i = 0; i < candidates.size(); ++i) {
            const QString marker = markers.Cell(candidates.at(i).Col, candidates.at(i).Row);
            if (!marker.startsWith(lower ? u'>' : u'<'))
                continue;
            const double marked = marker.mid(1).toDouble();
            if (chosen < 0 || (lower ? marked < chosenValue : marked > chosenValue)) {
                chosen = i;
                chosenValue = marked;
            }
        }
        if (chosen < 0)
            return;
        // Removing the entry limits it to one cent; a cell named twice has two entries and can
        // move by two.
        const TCandidate cell = candidates.takeAt(chosen);
        const double value = StrToFloatSafe(3, values.Cell(cell.Col, cell.Row)) + (lower ? -0.01 : 0.01);
        values.SetCell(cell.Col, cell.Row, RoundByKind(3, value));
    }
}

}  // namespace

bool IsAmountColumn(int reportTag, int col)
{
    switch (reportTag) {
    case ReportTag::BalanceSheet: return col == 3 || col == 4 || col == 7 || col == 8;
    case ReportTag::IncomeStatement:
    case ReportTag::ProfitDistribution: return col == 3 || col == 4;
    case ReportTag::CashFlowStatement: return col == 3;
    default: return true;
    }
}

TReportResult CalculateReport(TPlainFormulaTable& pool, TAccountFunctions& functions, int reportTag,
                              bool manualEditing, const TFormulaContext& context)
{
    functions.ClearUseCounts();
    // The pointer stays set after the return, so the pool must live as long as functions uses it.
    functions.Pool = &pool;
    TReportResult result;
    // The value grid leaves out the pool's row 0, which makes the header row 0 as references
    // expect: pool row 5 is row 4 here. Even an empty pool gives one row.
    const int cols = pool.ColCount(), rows = std::max(1, pool.RowCount() - 1);
    result.Values = TPlainFormulaTable(cols, rows);
    if (pool.RowCount() > 1)
        CopyRow(pool, 1, result.Values, 0);
    for (int row = 1; row < rows; ++row)
        CopyRow(pool, row + 1, result.Values, row);

    functions.CollectMode = false;
    const TAccountHooks hooks = functions.Hooks();
    const TFormulaContext values{&hooks, context.Diagnostic};
    result.Failures = ComputeCells(result.Values, values, [&functions](int col, int row) {
        functions.CurrentRow = row;
        functions.CurrentCol = col;
        functions.CurrentCellName = CellName(col, row);
    });

    result.Formulas = TPlainFormulaTable(cols, pool.RowCount());
    for (int row = 0; row < pool.RowCount(); ++row)
        CopyRow(pool, row, result.Formulas, row);
    ShowFormulas(result.Formulas, functions, reportTag, manualEditing, context);
    return result;
}

TFormulaCheck CheckFormulas(const TAccountFunctions& functions, int reportTag)
{
    TFormulaCheck check;
    check.Unknown = functions.UnknownCodes();
    const bool cashFlow = reportTag == ReportTag::CashFlowStatement;
    // Account counts hold the balance kinds at 0 to 3 and the movement kinds at 4 to 7, in caption
    // order: for an income statement i = 2 reads Counts[6], 本年借方累计.
    int firstKind = 0, kinds = 4;
    if (reportTag == ReportTag::BalanceSheet || reportTag == ReportTag::ProfitDistribution)
        check.CountCaptions = QStringList{"期初借方", "期初贷方", "期末借方", "期末贷方"};
    else if (reportTag == ReportTag::IncomeStatement) {
        check.CountCaptions = QStringList{"本期借方累计", "本期贷方累计", "本年借方累计", "本年贷方累计"};
        firstKind = 4;
    } else if (cashFlow) {
        check.CountCaptions = QStringList{"流入", "流出"};
        kinds = 2;
    } else {
        return check;
    }
    for (const TUseRow& use : cashFlow ? functions.CashFlowUses() : functions.AccountUses()) {
        TFormulaCheckRow row{use.Code, use.Name, {}, use.Cells};
        bool allOnce = true, anyUse = false;
        for (int i = 0; i < kinds; ++i) {
            const int count = use.Counts[firstKind + i];
            // The check grid leaves a count of 0 empty.
            row.Counts[i] = count == 0 ? QString() : QString::number(count);
            allOnce = allOnce && count == 1;
            anyUse = anyUse || count != 0;
        }
        // An entry with NodeSum 0 is listed unless each kind is used exactly once: 1,1,1,1 passes,
        // 1,1,1,0 and 1,2,1,1 do not. Other entries are listed as soon as they are used at all.
        if (use.NodeSum == 0) {
            // A class root without accounts (a chart with no common class) is no account to use.
            if (use.Key.size() == kClassRootLength)
                continue;
            if (!allOnce && (cashFlow || !LeftOutOfCheck(reportTag, use.Key)))
                check.Leaves.append(row);
        } else if (anyUse) {
            check.Parents.append(row);
        }
    }
    return check;
}

void BalanceRounding(TPlainFormulaTable& values, TPlainFormulaTable& markers, int reportTag,
                     const QString& equations, int digits)
{
    if (digits <= 0)
        return;
    static const QRegularExpression plainNumber(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    const double divisor = std::pow(10.0, digits);
    markers = TPlainFormulaTable(values.ColCount(), values.RowCount());
    for (int row = 1; row < values.RowCount(); ++row)
        for (int col = 1; col < values.ColCount(); ++col) {
            const QString text = values.Cell(col, row);
            if (!IsAmountColumn(reportTag, col) || !plainNumber.match(text).hasMatch())
                continue;
            // Rounding to four decimals first removes division noise, so an exact 1.23 equals its
            // written text and is marked "=". With digits 4, 123456 gives 12.3456, shown as
            // "12.35" with the marker ">12.3456".
            const double q = std::nearbyint(text.toDouble() / divisor * 10000) / 10000;
            const QString shown = QString::asprintf("%4.2f", q);
            values.SetCell(col, row, shown);
            const double written = shown.toDouble();
            markers.SetCell(col, row, written > q ? ">" + ShortestText(q)
                                      : written < q ? "<" + ShortestText(q) : QStringLiteral("="));
        }
    // Runs after the loop because an equation may read any cell and needs the rounded texts. Pairs
    // share the table, so a later one sees the cents moved by an earlier one.
    for (const TBalancePair& pair : ReadBalancePairs(equations))
        BalanceEquation(values, markers, pair.Cell, pair.Formula);
}

QList<TBalancePair> ReadBalancePairs(const QString& text)
{
    QList<TBalancePair> pairs;
    // Splitting an empty text would give one empty line and so a pair with two empty sides.
    if (text.isEmpty())
        return pairs;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    // With an odd number of lines the last pair gets an empty formula.
    for (qsizetype i = 0; i < lines.size(); i += 2)
        pairs.append({lines.at(i), lines.value(i + 1)});
    return pairs;
}

QString WriteBalancePairs(const QList<TBalancePair>& pairs)
{
    QStringList lines;
    for (const TBalancePair& pair : pairs)
        lines << pair.Cell << pair.Formula;
    // There is no line break at the end, since ReadBalancePairs would make a further, empty pair
    // of it.
    return lines.join(QStringLiteral("\r\n"));
}

// With row 3, "=A2+A3+B5" becomes "=A2+A4+B6" on insert and "=A2+A3+B4" on delete. A reference to
// the deleted row keeps its number and so names the row that moved up.
QString ShiftRowReferences(const QString& formula, int row, bool insert)
{
    if (!formula.startsWith(u'='))
        return formula;
    static const QString followers = QStringLiteral("!%&()*+-/<>^|~");
    const auto isLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    QString result;
    result.reserve(formula.size() + 4);
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar c = formula.at(i);
        qsizetype end = i + 1;
        while (isLetter(c) && end < formula.size() && formula.at(end).isDigit() && formula.at(end).unicode() < 128)
            ++end;
        // A letter inside a name (the "g10" of log10) begins no reference, as the evaluation reads it.
        const bool inName = i > 0 && (isLetter(formula.at(i - 1)) || formula.at(i - 1).isDigit() || formula.at(i - 1) == u'_');
        // A comma is no follower, so an account code such as A101 in "sy(A101,本期借方累计)" is copied
        // unchanged.
        const bool reference = isLetter(c) && !inName && end > i + 1
                               && (end == formula.size() || followers.contains(formula.at(end)));
        if (!reference) {
            result += c;
            ++i;
            continue;
        }
        bool ok = false;
        qlonglong n = QStringView(formula).mid(i + 1, end - i - 1).toLongLong(&ok);
        if (ok && insert && n >= row)
            ++n;
        else if (ok && !insert && n > row)
            --n;
        result += c;
        // A number too long to convert is copied as written.
        result += ok ? QString::number(n) : formula.mid(i + 1, end - i - 1);
        i = end;
    }
    return result;
}
