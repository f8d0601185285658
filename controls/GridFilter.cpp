/*
 * Filters a grid from a saved copy of its data rows: SaveFilterRows takes the copy,
 * ApplyGridFilter empties the grid and writes back the rows that meet the conditions, and the
 * dialog edits that condition list. TStringExGrid::ShowFilterDialog ties these steps together and
 * decides when a new copy is due. Conditions are worked off from top to bottom without precedence.
 * Texts are normalised before they are compared, and numbers and dates are ordered as integers
 * scaled by 10000. A date text that cannot be read ends the run with EFilterConvertError, which
 * the dialog shows.
 */
#include "controls/GridFilter.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "platform/PinYin.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "controls/XpButton.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

namespace {

const QString kAnd = QStringLiteral("并且");
const QString kOr = QStringLiteral("或者");
const QString kContains = QStringLiteral("包含");
// FilterConditionPasses compares against these same texts, most of them as literals of its own, so
// an operator renamed or added here must be changed there too.
const QStringList kOperators{kContains, QStringLiteral("不包含"), QStringLiteral("="), QStringLiteral("<>"),
                             QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("<="), QStringLiteral("<")};

// Days since 1899-12-30, the time of day as the fraction.
constexpr qint64 kDayZeroJulian = 2415019;  // QDate(1899, 12, 30).toJulianDay()

// Gives the day number by trying the formats in order; the first valid reading wins. 1900-1-1 has
// Julian day 2415021, so it gives 2. A text that fits no format throws instead of counting as 0.
double DateValue(const QString& text)
{
    for (const char* format : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(format));
        if (d.isValid())
            return double(d.toJulianDay() - kDayZeroJulian);
    }
    throw EFilterConvertError(QStringLiteral("'%1' is not a valid date").arg(text).toStdString());
}

double DateTimeValue(const QString& text)
{
    // The date comes as whole days and the time as a fraction of a day: 12:00 is 43200000 of
    // 86400000 ms, so it adds 0.5.
    for (const char* format : {"yyyy-M-d h:m:s", "yyyy-M-d h:m", "yyyy/M/d h:m:s", "yyyy/M/d h:m"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return double(dt.date().toJulianDay() - kDayZeroJulian) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    try {
        // A text without a time is still accepted and counts as midnight; a failure is rethrown so
        // that the message speaks of a date and time.
        return DateValue(text);
    } catch (const EFilterConvertError&) {
        throw EFilterConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text).toStdString());
    }
}

bool ReadsAsNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

bool AllValuesEmpty(const QList<QStringList>& conditions)
{
    for (const QStringList& c : conditions)
        if (c.size() > 3 && !c[3].isEmpty())
            return false;
    return true;
}

// Holds the grid's updates back unless a caller already does.
class HeldUpdates {
public:
    // A null grid_ marks updates that are not ours to end. The destructor also runs when a date
    // conversion throws, so each BeginUpdate made here gets its EndUpdate.
    explicit HeldUpdates(TStringExGrid* grid) : grid_(grid && !grid->Updating() ? grid : nullptr)
    {
        if (grid_)
            grid_->BeginUpdate();
    }
    ~HeldUpdates()
    {
        if (grid_)
            grid_->EndUpdate();
    }
    HeldUpdates(const HeldUpdates&) = delete;
    HeldUpdates& operator=(const HeldUpdates&) = delete;

private:
    TStringExGrid* grid_;
};

void WriteRow(TStringExGrid& grid, int row, const TSavedGridRow& saved)
{
    if (row >= grid.RowCount())
        grid.SetRowCount(row + 1);
    grid.SetRows(row, saved.Texts);
    if (saved.HasColor)
        grid.SetRowColor(row, saved.Color);
    if (saved.HasFont)
        grid.SetRowFont(row, saved.Font);
}

void ClearDataRows(TStringExGrid& grid)
{
    grid.ClearRows();
    // A linked grid the window assigned (not one the grid made) is not cleared by ClearRows.
    if (grid.LinkGrid() && !grid.CreateLinkGrid())
        grid.LinkGrid()->ClearRows();
}

// Row 0 is the header and is skipped, so entry i holds grid row i + 1. The row count is passed in
// so that a linked grid is copied over the same rows as its main grid and both lists share their
// index.
std::vector<TSavedGridRow> TakeRows(TStringExGrid& source, int rowCount)
{
    std::vector<TSavedGridRow> rows;
    rows.reserve(size_t(qMax(0, rowCount - 1)));
    for (int r = 1; r < rowCount; ++r) {
        TSavedGridRow saved;
        saved.Row = r;
        saved.Texts = source.Rows(r);
        for (const QString& t : saved.Texts)
            if (!t.isEmpty()) {
                saved.Blank = false;
                break;
            }
        saved.HasColor = source.HasRowColor(r);
        if (saved.HasColor)
            saved.Color = source.GetRowColor(r);
        saved.HasFont = source.HasRowFont(r);
        if (saved.HasFont)
            saved.Font = source.GetRowFont(r);
        rows.push_back(std::move(saved));
    }
    return rows;
}

// The readings of every polyphone, looked up once: the filter asks for them for every cell.
const QString& PolyphoneReadings(char16_t ch)
{
    // Filled on the first call, with 20902 entries for U+4E00 to U+9FA5. The index is not checked,
    // so callers must test IsHan first.
    static const std::vector<QString> table = [] {
        std::vector<QString> readings(0x9FA5 - 0x4E00 + 1);
        for (char16_t u = 0x4E00; u <= 0x9FA5; ++u)
            FindPolyphone(QChar(u), readings[u - 0x4E00]);
        return readings;
    }();
    return table[ch - 0x4E00];
}

bool IsHan(char16_t u) { return u >= 0x4E00 && u <= 0x9FA5; }

// True when v occurs in one of the pinyin lines StrToPinYinVariants gives for c (the code-table
// initials, then one more line per other reading of each polyphone, earlier changes kept),
// built one after the other in a reused buffer instead of as a list.
bool PinYinLinesContain(const QString& c, const QString& v, QString& line)
{
    line.resize(c.size());
    bool han = false, polyphone = false;
    for (qsizetype k = 0; k < c.size(); ++k) {
        const char16_t u = c.at(k).unicode();
        if (IsHan(u)) {
            han = true;
            polyphone = polyphone || !PolyphoneReadings(u).isEmpty();
        }
        line[k] = CodeTableLetter(c.at(k));
    }
    if (!han)
        return false;
    if (QStringView(line).contains(v))
        return true;
    if (!polyphone)
        return false;
    for (qsizetype k = 0; k < c.size(); ++k) {
        const char16_t u = c.at(k).unicode();
        if (!IsHan(u))
            continue;
        const QChar base = CodeTableLetter(c.at(k));
        for (QChar letter : PolyphoneReadings(u)) {
            if (letter == base)
                continue;
            // The letter stays in the buffer for the characters that follow. With initials A and B
            // and one other reading each, X and Y, the lines tried are AB, XB and XY, but not AY.
            line[k] = letter;
            if (QStringView(line).contains(v))
                return true;
        }
    }
    return false;
}

bool ContainsWithPinYin(const QString& c, const QString& v, QString& line)
{
    return c.contains(v) || PinYinLinesContain(c, v, line);
}

}  // namespace

QString FilterNormalise(const QString& text, TDataTypePro kind)
{
    // The blank between date and time must stay, since DateTimeValue's formats need it.
    if (kind == dpDateTime)
        return text.trimmed();
    // Most cells are Chinese, digits and capitals: nothing to change, no copy to make.
    bool unchanged = true;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u' ' || (u >= u'a' && u <= u'z') || (u >= 0x80 && !IsHan(u))) {
            unchanged = false;
            break;
        }
    }
    if (unchanged)
        return text;
    QString out = text.toUpper();
    out.remove(QLatin1Char(' '));
    return out;
}

qint64 FilterNumericValue(const QString& text, TDataTypePro kind)
{
    if (text.isEmpty())
        return 0;
    // One unit is a ten-thousandth of a day, 8.64 seconds, so times closer together than that can
    // compare as equal.
    if (kind == dpDateTime)
        return qRound64(DateTimeValue(text) * 10000);
    if (kind == dpDate)
        return qRound64(DateValue(text) * 10000);
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Rounds to four decimals: "1.23456" gives 12346. A text that is no finite number counts as 0.
    return ok && std::isfinite(v) ? qRound64(v * 10000) : 0;
}

bool FilterConditionPasses(const QString& op, const QString& cell, const QString& value, TDataTypePro kind)
{
    // An empty value puts no restriction on the cell, while an empty cell fails each operator that
    // has a value, "不包含" and "<>" included.
    if (value.isEmpty())
        return true;
    if (cell.isEmpty())
        return false;
    const QString c = FilterNormalise(cell, kind), v = FilterNormalise(value, kind);
    if (op == kContains) {
        QString line;
        return ContainsWithPinYin(c, v, line);
    }
    if (op == QStringLiteral("不包含"))
        return !c.contains(v);
    // A numeric value matches by amount, so "1.50" equals "1.5" (both 15000); other values must
    // match the normalised text exactly.
    if (op == QLatin1String("="))
        return ReadsAsNumber(v) ? FilterNumericValue(c, kind) == FilterNumericValue(v, kind) : c == v;
    const qint64 a = FilterNumericValue(c, kind), b = FilterNumericValue(v, kind);
    if (op == QLatin1String("<>"))
        return a != b;
    if (op == QLatin1String(">="))
        return a >= b;
    if (op == QLatin1String(">"))
        return a > b;
    if (op == QLatin1String("<="))
        return a <= b;
    if (op == QLatin1String("<"))
        return a < b;
    return false;
}

void SaveFilterRows(TStringExGrid& grid, TGridFilterState& state)
{
    state.Rows = TakeRows(grid, grid.RowCount());
    state.LinkRows = grid.LinkGrid() ? TakeRows(*grid.LinkGrid(), grid.RowCount()) : std::vector<TSavedGridRow>();
}

// A condition marked "并且" narrows the rows found so far; any other adds its matches from the same
// candidates. A, "或者" B, "并且" C therefore means (A or B) and C. If a conversion throws, the grid
// keeps the rows written up to then.
void ApplyGridFilter(TStringExGrid& grid, TGridFilterState& state, const QList<QStringList>& conditions)
{
    TStringExGrid* link = grid.LinkGrid();
    HeldUpdates held(&grid);
    ClearDataRows(grid);
    if (AllValuesEmpty(conditions)) {
        for (const TSavedGridRow& saved : state.Rows)
            WriteRow(grid, saved.Row, saved);
        if (link)
            for (const TSavedGridRow& saved : state.LinkRows)
                WriteRow(*link, saved.Row, saved);
        return;
    }
    // Candidates are saved rows (by index); the grid holds exactly the rows written so far.
    std::vector<int> candidates(state.Rows.size()), written;
    for (size_t i = 0; i < candidates.size(); ++i)
        candidates[i] = int(i);
    // alive marks candidates not yet written, so a row that meets two "或者" conditions appears
    // once, at the place of its first match.
    std::vector<char> alive(candidates.size(), 1);
    for (const QStringList& condition : conditions) {
        const QString relation = condition.value(0), op = condition.value(2), value = condition.value(3);
        const int position = grid.FindColByCaption(condition.value(1));
        // The first condition must not carry "并且": written is still empty at that point, so no
        // candidate would be left.
        if (relation == kAnd) {
            candidates = std::move(written);
            written.clear();
            alive.assign(candidates.size(), 1);
            ClearDataRows(grid);
        }
        if (position < 0)
            continue;
        const TDataTypePro kind = grid.GridCols()->Items(position)->DataTypePro();
        // The speed find's case: the value is normalised once, not once per row.
        const bool contains = op == kContains && !value.isEmpty();
        const QString v = FilterNormalise(value, kind);
        QString line;
        for (size_t k = 0; k < candidates.size(); ++k) {
            if (!alive[k])
                continue;
            const int index = candidates[k];
            const TSavedGridRow& saved = state.Rows[size_t(index)];
            if (saved.Blank)
                continue;
            static const QString kNone;
            const QString& cell = position < saved.Texts.size() ? saved.Texts.at(position) : kNone;
            // The short path must keep to the rules of FilterConditionPasses: an empty cell fails
            // here too.
            const bool pass = contains ? !cell.isEmpty() && ContainsWithPinYin(FilterNormalise(cell, kind), v, line)
                                       : FilterConditionPasses(op, cell, value, kind);
            if (!pass)
                continue;
            const int out = int(written.size()) + 1;
            WriteRow(grid, out, saved);
            // LinkRows is empty when there was no linked grid at the time of the copy.
            if (link && size_t(index) < state.LinkRows.size())
                WriteRow(*link, out, state.LinkRows[size_t(index)]);
            written.push_back(index);
            alive[k] = 0;
        }
    }
}

// ---- dialog ---------------------------------------------------------------------------------

TfrmGridFilter::TfrmGridFilter(TStringExGrid& grid, TGridFilterState& state, QWidget* parent)
    : QDialog(parent), grid_(grid), state_(state)
{
    TWindowBuilder b(this);
    b.Window("frmGridFilter", QStringLiteral("表格过滤"), {480, 420});
    setWindowFlag(Qt::Tool);
    ExGrid = b.Add<TStringExGrid>(this, "ExGrid", QString(), {8, 8, 464, 364});
    ExGrid->SetCanHeaderMenu(false);
    ExGrid->SetColCount(4);
    ExGrid->SetFixedCols(0);
    ExGrid->SetRowCount(kMaxFilterConditions + 1);
    ExGrid->SetOptions(ExGrid->Options() | goEditing);
    QStringList fields;
    for (int p = grid.FixedCols(); p < grid.ColCount(); ++p)
        fields << grid.GridCols()->Items(p)->Caption();
    const QStringList captions{QStringLiteral("关系"), QStringLiteral("字段名称"), QStringLiteral("操作符"),
                               QStringLiteral("内容")};
    const QList<QStringList> choices{{kAnd, kOr}, fields, kOperators, {}};
    const int widths[] = {70, 140, 80, 150};
    for (int c = 0; c < 4; ++c) {
        TGridCol* col = ExGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        col->Width = widths[c];
        if (c < colValue) {
            col->SetControlType(ctCombo);
            col->ComboItems = choices[c];
            col->EditReadOnly = true;
        }
    }
    ExGrid->OnSelectCell = [this](QObject*, int col, int row, bool&) {
        // Row 1 has nothing before it to be joined to, and ApplyGridFilter relies on its relation
        // not being "并且". The same call unlocks the grid again for the other cells.
        ExGrid->SetReadOnly(col == colRelation && row == 1);
    };
    BitBtn1 = b.Add<TXpButton>(this, "BitBtn1", QStringLiteral("清空"), {216, 384, 80, 26}, &TfrmGridFilter::ClearValues);
    bbFilter = b.Add<TXpButton>(this, "bbFilter", QStringLiteral("确定"), {304, 384, 80, 26}, &TfrmGridFilter::Apply);
    bbCancel = b.Add<TXpButton>(this, "bbCancel", QStringLiteral("取消"), {392, 384, 80, 26}, &QDialog::reject);
    SetConditions(state_.Conditions);
}

QList<QStringList> TfrmGridFilter::Conditions() const
{
    QList<QStringList> out;
    // Holds the last row with a field, operator or value; a relation alone does not count. Empty
    // rows before it stay in the list.
    int last = 0;
    for (int r = 1; r <= kMaxFilterConditions; ++r) {
        QStringList c;
        for (int k = 0; k < 4; ++k)
            c << ExGrid->Cells(k, r);
        if (!c[colField].isEmpty() || !c[colValue].isEmpty() || !c[colOperator].isEmpty())
            last = r;
        out << c;
    }
    return out.mid(0, last);
}

void TfrmGridFilter::SetConditions(const QList<QStringList>& conditions)
{
    for (int r = 1; r <= kMaxFilterConditions; ++r)
        for (int k = 0; k < 4; ++k)
            ExGrid->SetCells(k, r, r - 1 < conditions.size() ? conditions[r - 1].value(k) : QString());
}

void TfrmGridFilter::ClearValues()
{
    for (int r = 1; r <= kMaxFilterConditions; ++r)
        ExGrid->SetCells(colValue, r, QString());
}

void TfrmGridFilter::Apply()
{
    try {
        ApplyGridFilter(grid_, state_, Conditions());
    } catch (const EFilterConvertError& e) {
        ShowSystemMessageBox(QString::fromStdString(e.what()), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    }
    // Closes after a failed conversion as well; the held updates have been released by the time
    // the message appears.
    accept();
}

bool ShowGridFilterDialog(TStringExGrid& grid, bool applyAtOnce, TGridFilterState& state)
{
    TfrmGridFilter dialog(grid, state, grid.window() == &grid ? nullptr : grid.window());
    if (applyAtOnce)
        dialog.Apply();
    else
        ExecModal(dialog);
    // Read back however the dialog was closed, cancel included.
    state.Conditions = dialog.Conditions();
    return !AllValuesEmpty(state.Conditions);
}

bool TStringExGrid::ShowFilterDialog(bool applyAtOnce, const QString& text)
{
    if (!FilterState)
        FilterState = std::make_shared<TGridFilterState>();
    TGridFilterState& state = *FilterState;
    // While a filter is on, the flag is clear and the earlier copy stays, because a copy of the
    // filtered grid would lose the hidden rows.
    const bool justTaken = FilterCopyStale;
    if (justTaken) {
        SaveFilterRows(*this, state);
        FilterCopyStale = false;
    }
    // The speed find puts the same text in one condition for each column after the fixed ones, at
    // most 20; with an empty text the list stays empty and all rows return. For the dialog, a
    // fresh copy gets a template of "并且" conditions whose empty values restrict nothing. The first
    // relation is left empty in both cases.
    if (applyAtOnce || justTaken) {
        state.Conditions.clear();
        if (!applyAtOnce || !text.isEmpty())
            for (int p = FixedCols(); p <= qMin(ColCount() - 1, kMaxFilterConditions) &&
                                      state.Conditions.size() < kMaxFilterConditions;
                 ++p)
                state.Conditions << QStringList{p == FixedCols() ? QString() : applyAtOnce ? kOr : kAnd,
                                                GridCols()->Items(p)->Caption(), kContains,
                                                applyAtOnce ? text : QString()};
    }
    const bool filtered = ShowGridFilterDialog(*this, applyAtOnce, state);
    FilterCopyStale = !filtered;
    return filtered;
}
