/*
 * Evaluates ratio formulas by rewriting their text and fills a month grid and a quarter grid with
 * the results. TAnalysisSheet hands itself to TFormulaReader as the source of operands: a "D"
 * operand comes back to ItemValue, which asks the source and caches the answer, and a "C" operand
 * to RowText, which reads the grids being filled. Missing statements, missing items and unreadable
 * rows are gathered on the way for the messages. ComputeQuarters copies the year column, so
 * ComputeYear has to run before it, and TakeCurrentMonthMissingReports decides how far LastQuarter
 * reaches.
 */
#include "statements/core/FinancialAnalysis.h"

#include "shell/core/Conversions.h"

#include <cmath>
#include <optional>

namespace {

constexpr double kSmallestDivisor = 0.001;
const QString kAllOperators = QStringLiteral("+#*/");
// At most three characters after "D" or "C" are read, so D1234 asks for item 123.
constexpr int kOperandDigits = 3;

bool IsZeroDivisor(double value)
{
    // Exact equality works because the marker is handed up unchanged, with no arithmetic or
    // rounding on the way.
    return value == kAnalysisZeroDivisor;
}

bool IsTrue(const QString& text)
{
    return text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool IsFalse(const QString& text)
{
    return text.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// The value in plain decimals with up to 15 significant digits (no exponent), as a bracket's value
// stands in the text for the operators around it.
QString DecimalText(double value)
{
    // Zero has no logarithm, so it leaves before the digits are counted.
    if (value == 0)
        return QStringLiteral("0");
    // 123.456 has 3 integer digits and gets 12 decimals; 0.05 counts as 1 digit and gets 14. An
    // exponent must not appear, since the "+" in 1e+16 would be read as an operator.
    const int integerDigits = std::max(1, int(std::floor(std::log10(std::fabs(value)))) + 1);
    QString text = QString::number(value, 'f', std::max(0, 15 - integerDigits));
    // Zeros are trimmed only behind a decimal point, so 100 keeps its own.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

qsizetype FirstOf(const QString& text, const QString& operators, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (operators.contains(text.at(i)))
            return i;
    return -1;
}

// Searches backwards from the position just before the given one; -1 when there is none, so the
// caller's + 1 then yields the start of the text.
qsizetype LastOfBefore(const QString& text, const QString& operators, qsizetype before)
{
    for (qsizetype i = before - 1; i >= 0; --i)
        if (operators.contains(text.at(i)))
            return i;
    return -1;
}

class TFormulaReader {
public:
    TFormulaReader(int period, TAnalysisOperands& operands) : Period(period), Operands(operands) {}

    // Brackets innermost first, then the text that is left.
    double Value(QString text)
    {
        while (text.contains(u'(')) {
            // The first ")" and the nearest "(" before it enclose an innermost bracket.
            // (1+(2*3))+4 becomes (1+6)+4, then 7+4, which gives 11.
            const qsizetype close = text.indexOf(u')');
            const qsizetype open = close < 0 ? -1 : text.lastIndexOf(u'(', close);
            if (open < 0)
                throw EAnalysisFormula(QStringLiteral("括号不配对：%1").arg(text));
            const double inner = FlatValue(text.mid(open + 1, close - open - 1), false);
            // The marker ends the formula here, before it could be written into the text as an
            // ordinary number; the rest is not evaluated.
            if (IsZeroDivisor(inner))
                return kAnalysisZeroDivisor;
            text.replace(open, close - open + 1, DecimalText(inner));
        }
        // A ")" still here never had a "(" to pair with.
        if (text.contains(u')'))
            throw EAnalysisFormula(QStringLiteral("括号不配对：%1").arg(text));
        return FlatValue(text, true);
    }

private:
    // A text without brackets: "*" and "/" first, then "+" and "#", each pair replaced by its
    // value rounded to two decimals; the formula's own last result is kept as it is, and the cell
    // rounds it as it shows it.
    double FlatValue(QString text, bool wholeFormula)
    {
        // A lone operand is returned unrounded, and an empty text, as in "()", counts as 0.
        if (FirstOf(text, kAllOperators) < 0)
            return OperandValue(text.trimmed());
        // In 10#4/3 the first level finds "/", turns 4/3 into 1.33 and leaves 10#1.33; the second
        // level then gives 8.67. Each replacement takes one operator out, which is what ends the
        // loop.
        for (const QString& level : {QStringLiteral("*/"), QStringLiteral("+#")}) {
            for (qsizetype at = FirstOf(text, level); at >= 0; at = FirstOf(text, level)) {
                const qsizetype start = LastOfBefore(text, kAllOperators, at) + 1;
                qsizetype end = FirstOf(text, kAllOperators, at + 1);
                if (end < 0)
                    end = text.size();
                const double result = PairValue(text.mid(start, at - start), text.at(at), text.mid(at + 1, end - at - 1));
                if (IsZeroDivisor(result))
                    return kAnalysisZeroDivisor;
                const bool last = start == 0 && end == text.size();
                // The last result leaves unrounded so that a percent row still has its digits: 1/3
                // shows as 33.33%, where a value rounded first would give 33.00%.
                if (last && wholeFormula)
                    return result;
                text.replace(start, end - start, RoundByKind(3, result));
            }
        }
        // A bracket's text ends up here as a single number, its last result already rounded.
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok)
            throw EAnalysisFormula(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return value;
    }

    double PairValue(const QString& left, QChar op, const QString& right)
    {
        // An operand missing before the operator reads as 0, so #5 is 0 - 5 = -5.
        const double a = OperandValue(left.trimmed());
        const double b = OperandValue(right.trimmed());
        double result = 0;
        switch (op.unicode()) {
        case u'+': result = a + b; break;
        case u'#': result = a - b; break;
        case u'*': result = a * b; break;
        default:
            if (std::fabs(b) < kSmallestDivisor)
                return kAnalysisZeroDivisor;
            result = a / b;
        }
        // Overflow becomes an exception that ComputeColumn catches, so the row is reported instead
        // of showing an infinite number.
        if (!std::isfinite(result))
            throw EAnalysisFormula(QStringLiteral("'%1%2%3' is out of range").arg(left, op, right));
        return result;
    }

    double OperandValue(const QString& operand)
    {
        if (operand.isEmpty())
            return 0;
        const QChar kind = operand.at(0).toUpper();
        if (kind == u'D')
            return Operands.ItemValue(StrToIntSafe(operand.mid(1, kOperandDigits)), Period);
        if (kind == u'C') {
            bool ok = false;
            const int row = operand.mid(1, kOperandDigits).toInt(&ok);
            if (!ok)
                throw EAnalysisFormula(QStringLiteral("'%1' is not a valid integer value").arg(operand.mid(1, kOperandDigits)));
            // The operand is the text the row shows, so it brings that row's rounding with it. A
            // row showing "+∞" counts as 0 and does not pass the marker on, unless this formula
            // divides by it.
            const QString shown = Operands.RowText(row, Period);
            return shown == AnalysisInfinityText() ? 0 : StrToFloatSafe(3, shown);
        }
        return StrToFloatSafe(3, operand);
    }

    int Period;
    TAnalysisOperands& Operands;
};

}  // namespace

QString AnalysisInfinityText()
{
    return QStringLiteral("+∞");
}

double AnalysisFormulaValue(const QString& formula, int period, TAnalysisOperands& operands)
{
    return TFormulaReader(period, operands).Value(formula);
}

QString AnalysisCellText(double value, bool percent)
{
    // The marker has to be recognised before the percent scaling, because multiplied by 100 it
    // would no longer match.
    if (IsZeroDivisor(value))
        return AnalysisInfinityText();
    return percent ? RoundByKind(3, value * 100) + u'%' : RoundByKind(3, value);
}

int AnalysisEntryMonth(const QString& entry)
{
    return StrToIntSafe(entry.trimmed());
}

TAnalysisSheet::TAnalysisSheet(QList<TAnalysisRow> rows, int startPeriod, int currentPeriod,
                               TAnalysisItemSource& source)
    : Items(std::move(rows)), StartPeriod(startPeriod), CurrentPeriod(currentPeriod), Source(source)
{
    // One entry more than the year column's number, so that columns 14 and 6 are valid indexes.
    Months.assign(RowCount(), QStringList(kYearColumn + 1));
    Quarters.assign(RowCount(), QStringList(kQuarterYearColumn + 1));
    Failed.assign(RowCount(), false);
}

int TAnalysisSheet::RowCount() const
{
    return std::max(kMinimumRows, int(Items.size()) + 1);
}

bool TAnalysisSheet::Computed(const TAnalysisRow& row, TPass pass) const
{
    // Rows without a caption, title rows and rows without a formula are never computed.
    if (row.Caption.isEmpty() || IsTrue(row.Title) || row.Formula.trimmed().isEmpty())
        return false;
    // A row with Col "True" runs in the second pass only and one with "False" in the first only.
    // Any other text, an empty one included, passes both tests and the row is computed twice.
    return pass == TPass::First ? !IsTrue(row.Col) : !IsFalse(row.Col);
}

void TAnalysisSheet::ComputeColumn(TGrid grid, int col, int period, TPass pass)
{
    // Rows run from top to bottom, so a "C" operand sees the rows above as this pass left them,
    // but the rows below only as an earlier pass filled them.
    for (int i = 0; i < Items.size(); ++i) {
        const int row = i + 1;
        if (Failed[row] || !Computed(Items[i], pass))
            continue;
        try {
            const double value = AnalysisFormulaValue(Items[i].Formula, period, *this);
            (grid == TGrid::Months ? Months : Quarters)[row][col] = AnalysisCellText(value, IsTrue(Items[i].Pencent));
        } catch (const EAnalysisFormula& error) {
            // One unreadable period gives up the whole row: MarkUnreadable empties it in both
            // grids, and Failed keeps it out of later columns, so it is reported once.
            MarkUnreadable(row, QString::fromStdString(error.what()));
        }
    }
}

void TAnalysisSheet::MarkUnreadable(int row, const QString& why)
{
    Failed[row] = true;
    Months[row] = QStringList(kYearColumn + 1);
    Quarters[row] = QStringList(kQuarterYearColumn + 1);
    const TAnalysisRow& item = Items[row - 1];
    Unreadable << QStringLiteral("第%1行 %2：%3（%4）").arg(row).arg(item.Caption, item.Formula, why);
}

void TAnalysisSheet::ComputeMonths()
{
    // The first pass covers all the months before the second begins. Month 1 goes to column 2,
    // month 12 to column 13; periods outside 1 to 12 have no column and are skipped.
    for (TPass pass : {TPass::First, TPass::Second})
        for (int period = StartPeriod; period <= CurrentPeriod; ++period)
            if (period >= 1 && period <= 12)
                ComputeColumn(TGrid::Months, period + 1, period, pass);
}

QStringList TAnalysisSheet::TakeCurrentMonthMissingReports()
{
    QStringList found;
    // Going backwards keeps takeAt from shifting entries not yet looked at, and it puts the last
    // entry first in the result.
    for (qsizetype i = Reports.size() - 1; i >= 0; --i) {
        if (AnalysisEntryMonth(Reports[i]) != CurrentPeriod)
            continue;
        found << Reports.takeAt(i);
        MonthComplete = false;
    }
    // With no report missing for the current month, its column and its missing items stay as they
    // are.
    if (found.isEmpty())
        return found;
    ItemsMissing.removeIf([this](const QString& entry) { return AnalysisEntryMonth(entry) == CurrentPeriod; });
    if (CurrentPeriod >= 1 && CurrentPeriod <= 12)
        for (QStringList& row : Months)
            row[CurrentPeriod + 1].clear();
    return found;
}

void TAnalysisSheet::ComputeYear()
{
    // The passes differ in the period number they send, yet RowText maps both to the year column,
    // so the second pass can read rows filled by the first.
    ComputeColumn(TGrid::Months, kYearColumn, kAnalysisYearFirstPass, TPass::First);
    ComputeColumn(TGrid::Months, kYearColumn, kAnalysisYearSecondPass, TPass::Second);
}

int TAnalysisSheet::FirstQuarter() const
{
    return (StartPeriod + 2) / 3;
}

int TAnalysisSheet::LastQuarter() const
{
    // An incomplete current month counts as the month before it, plus the usual rounding up less
    // one: month 7 ends at quarter 2, while month 8 still reaches quarter 3. When complete, month
    // 7 gives 9 / 3 = 3.
    return MonthComplete ? (CurrentPeriod + 2) / 3 : (CurrentPeriod + 1) / 3;
}

void TAnalysisSheet::ComputeQuarters()
{
    for (int row = 0; row < RowCount(); ++row)
        Quarters[row][kQuarterYearColumn] = Months[row][kYearColumn];
    // Quarter 2 is written to column 3 and computed as period 22, which RowText maps back to
    // column 3.
    for (TPass pass : {TPass::First, TPass::Second})
        for (int quarter = std::max(1, FirstQuarter()); quarter <= std::min(4, LastQuarter()); ++quarter)
            ComputeColumn(TGrid::Quarters, quarter + 1, quarter + kAnalysisFirstQuarter - 1, pass);
}

QString TAnalysisSheet::MonthCell(int row, int col) const
{
    // Indexes outside the grid give an empty text, which is also what a "C" operand naming such a
    // row reads.
    return row >= 0 && row < RowCount() && col >= 0 && col <= kYearColumn ? Months[row][col] : QString();
}

QString TAnalysisSheet::QuarterCell(int row, int col) const
{
    return row >= 0 && row < RowCount() && col >= 0 && col <= kQuarterYearColumn ? Quarters[row][col] : QString();
}

QString TAnalysisSheet::SummaryText() const
{
    const QString cr = QStringLiteral("\r");
    QString text;
    if (!Reports.isEmpty())
        text += QStringLiteral("缺少报表：") + cr + Reports.join(cr);
    if (!ItemsMissing.isEmpty())
        text += cr + cr + QStringLiteral("缺少报表项目：") + cr + ItemsMissing.join(cr);
    // The heading goes in front once either list has contributed. Unreadable rows are added
    // afterwards, so on their own they do not bring the heading about missing reports.
    if (!text.trimmed().isEmpty())
        text = QStringLiteral("缺少部分报表和报表项目,请先统计。") + cr + cr + text;
    if (!Unreadable.isEmpty())
        text += (text.isEmpty() ? QString() : cr + cr) + QStringLiteral("以下公式不能计算，所在行不显示数值：") + cr
                + Unreadable.join(cr);
    return text;
}

QString TAnalysisSheet::NoticeText() const
{
    // Only the month columns of the period are searched; a "+∞" in the year or quarter view alone
    // gives no notice.
    for (int row = 1; row < RowCount(); ++row)
        for (int period = std::max(1, StartPeriod); period <= std::min(12, CurrentPeriod); ++period)
            if (Months[row][period + 1] == AnalysisInfinityText())
                return QStringLiteral("[") + AnalysisInfinityText() + QStringLiteral("]表示计算公式中分母的计算结果为0");
    return {};
}

void TAnalysisSheet::AddOnce(QStringList& list, const QString& entry)
{
    if (!list.contains(entry))
        list << entry;
}

double TAnalysisSheet::ItemValue(int item, int period)
{
    // This reference into Cache is held across Fetch, so a source must not lead back into
    // ItemValue, where a new item could move the entries.
    TCachedItem& cached = Cache[item];
    if (const auto found = cached.Values.constFind(period); found != cached.Values.cend())
        return *found;
    const bool sendsKind = period == kAnalysisYearSecondPass || (period >= kAnalysisFirstQuarter && period < kAnalysisFirstQuarter + 4);
    const TAnalysisItemAnswer answer = Source.Fetch(item, period, StartPeriod, sendsKind ? cached.Kind : QString());
    // A missing report or item is only noted; the answer's Total is still read and used as the
    // value.
    if (answer.Comment == -1)
        AddOnce(Reports, answer.Entry);
    else if (answer.Comment == -2)
        AddOnce(ItemsMissing, answer.Entry);
    bool ok = false;
    const double value = answer.Total.trimmed().toDouble(&ok);
    // The throw comes before the insert, so an answer that is no number is not cached.
    if (!ok)
        throw EAnalysisFormula(QStringLiteral("'%1' is not a valid floating point value").arg(answer.Total));
    // The first kind that is not empty stays recorded and goes out with the later year and quarter
    // requests for the item.
    if (cached.Kind.isEmpty())
        cached.Kind = answer.Kind.trimmed();
    cached.Values.insert(period, value);
    return value;
}

QString TAnalysisSheet::RowText(int row, int period) const
{
    if (period >= 1 && period <= 12)
        return MonthCell(row, period + 1);
    if (period == kAnalysisYearFirstPass || period == kAnalysisYearSecondPass)
        return MonthCell(row, kYearColumn);
    return QuarterCell(row, period - kAnalysisFirstQuarter + 2);
}
