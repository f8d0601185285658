#pragma once
// The financial analyses: tables of ratios whose rows are items with formulas of their own small
// language, computed month by month, for the whole year and by quarter from basic figures the
// server values from the saved statements.
//
// The formula language (unrelated to the report formulas): operands are "D" and an item number
// (a basic figure of the server), "C" and a row number (the value that row shows for the same
// period) and numbers; operators are "+", "#" (minus), "*" and "/", with brackets. Brackets are
// evaluated innermost first; "*" and "/" bind tighter than "+" and "#"; each level runs left to
// right and every intermediate result is rounded to two decimals (so 1/3*3 gives 0.99). "-" is no
// operator: it belongs to a negative number. A divisor below 0.001 in magnitude gives the
// zero-divisor value, shown as "+∞", and a zero divisor inside a bracket decides the whole
// formula. A formula without an operator is its one operand's value.
//
// Periods: 1 to 12 the months, 13 and 14 the whole year (14 in the first pass of the rows, 13 in
// the second), 21 to 24 the quarters.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

inline constexpr double kAnalysisZeroDivisor = -987654321.0;
inline constexpr int kAnalysisYearFirstPass = 14;
inline constexpr int kAnalysisYearSecondPass = 13;
inline constexpr int kAnalysisFirstQuarter = 21;
QString AnalysisInfinityText();

// A formula that cannot be read (a "C" operand that is no row number, unbalanced brackets, a
// server answer that is no number); what() names the text.
class EAnalysisFormula : public std::runtime_error {
public:
    explicit EAnalysisFormula(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// Where the operands' values come from.
class TAnalysisOperands {
public:
    virtual ~TAnalysisOperands() = default;
    // "D": the basic figure of the item for the period.
    virtual double ItemValue(int item, int period) = 0;
    // "C": the text the row shows for the period.
    virtual QString RowText(int row, int period) const = 0;
};

// The formula's value for the period; throws EAnalysisFormula when it cannot be read.
double AnalysisFormulaValue(const QString& formula, int period, TAnalysisOperands& operands);

// A cell's text: "+∞" for the zero-divisor value, the value × 100 with "%" on a percent row,
// else the value with two decimals.
QString AnalysisCellText(double value, bool percent);

// One item of an analysis as the server delivers it; Title, Pencent and Col are the texts
// "True" and "False".
struct TAnalysisRow {
    QString Caption, Formula, Title, Pencent, Col;
    int Order = 0;
};

// What the server answers for a basic figure: Comment 0, or -1 (a month without its saved
// statement) or -2 (a missing item) with Entry naming it, beginning with the month's number; the
// item's Kind; Total the value as number text.
struct TAnalysisItemAnswer {
    int Comment = 0;
    QString Entry, Kind, Total;
};

class TAnalysisItemSource {
public:
    virtual ~TAnalysisItemSource() = default;
    // kind: the item's recorded kind, sent for the periods 13 and 21 to 24 only.
    virtual TAnalysisItemAnswer Fetch(int item, int period, int startPeriod, const QString& kind) = 0;
};

// One analysis computed: the month grid (row i from 1 the item i; columns 2 to 13 the months,
// 14 the year) and the quarter grid (columns 2 to 5 the quarters, 6 the year), with the notices
// of what was missing. Each basic figure is asked of the source once per item and period.
class TAnalysisSheet : private TAnalysisOperands {
public:
    static constexpr int kYearColumn = 14;
    static constexpr int kQuarterYearColumn = 6;
    static constexpr int kMinimumRows = 18;

    TAnalysisSheet(QList<TAnalysisRow> rows, int startPeriod, int currentPeriod, TAnalysisItemSource& source);

    const QList<TAnalysisRow>& Rows() const { return Items; }
    // At least 18 rows, one more than the items (row 0 is the header).
    int RowCount() const;

    // The months from the start period to the current period, in the two passes.
    void ComputeMonths();
    // The saved statements of the current month that are missing, in the order they are to be
    // shown: each leaves the missing-report list, the current month is no longer complete, its
    // items leave the missing-item list and the current month's column is emptied.
    QStringList TakeCurrentMonthMissingReports();
    void ComputeYear();
    // The quarter view: the rows' year values and the quarters from the first to the last.
    void ComputeQuarters();
    int FirstQuarter() const;
    int LastQuarter() const;

    QString MonthCell(int row, int col) const;
    QString QuarterCell(int row, int col) const;

    const QStringList& MissingReports() const { return Reports; }
    const QStringList& MissingItems() const { return ItemsMissing; }
    // The rows whose formula cannot be read: each left empty and named here once.
    const QStringList& UnreadableRows() const { return Unreadable; }
    bool CurrentMonthComplete() const { return MonthComplete; }
    // The summary message of what is missing or unreadable; empty when nothing is.
    QString SummaryText() const;
    // The notice for a zero divisor among the computed months; empty when there is none.
    QString NoticeText() const;

private:
    enum class TPass { First, Second };
    enum class TGrid { Months, Quarters };

    double ItemValue(int item, int period) override;
    QString RowText(int row, int period) const override;

    bool Computed(const TAnalysisRow& row, TPass pass) const;
    void ComputeColumn(TGrid grid, int col, int period, TPass pass);
    void MarkUnreadable(int row, const QString& why);
    void AddOnce(QStringList& list, const QString& entry);

    QList<TAnalysisRow> Items;
    int StartPeriod, CurrentPeriod;
    TAnalysisItemSource& Source;
    bool MonthComplete = true;
    std::vector<QStringList> Months, Quarters;  // [row][col]
    std::vector<bool> Failed;
    QStringList Reports, ItemsMissing, Unreadable;
    struct TCachedItem {
        QString Kind;
        QHash<int, double> Values;
    };
    QHash<int, TCachedItem> Cache;
};

// The leading month number of a notice entry; 0 when it has none.
int AnalysisEntryMonth(const QString& entry);
