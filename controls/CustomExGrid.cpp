/*
 * Carries the common behaviour of a grid widget: cell geometry, scrolling, the current cell and
 * selection, moving and hiding columns, footer sums and the in-place editor. Columns are addressed
 * by position; moving one shifts the contents of the column items, and the ColIndex they carry
 * leads back to the logical column. The setters change a field, bring the scroll bars into line
 * and ask for a repaint. Moves of the cursor go through MoveCurrent, which closes the old cell
 * first, and scrolling goes through ApplyTopLeft, which keeps the view in range.
 */
#include "controls/CustomExGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "controls/Colors.h"
#include "controls/GridText.h"
#include "controls/InplaceEdit.h"
#include "controls/MoneyStyle.h"
#include "controls/WindowMessages.h"
#include "platform/gui/SystemMessageBox.h"

namespace {
const char* const kIndexOutOfRange = "Grid index out of range";
// A row or column count that reaches this limit is refused with an exception.
constexpr int kMaxExtent = 134217726;
constexpr int kDragInterval = 60;

TGridOptions NewGridOptions()
{
    return goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect |
           goDrawFocusSelected | goColSizing | goColMoving | goEditing;
}
}  // namespace

TCustomExGrid::TCustomExGrid(QWidget* parent)
    : QWidget(parent),
      cols_(std::make_unique<TGridCols>(this, font())),
      currencyStyle_(std::make_unique<TMoneyStyle>(this)),
      options_(NewGridOptions()),
      footerColor_(BgrColor(0xEEEED9)),
      editFocusColor_(BgrColor(0xFFF2E6)),
      zebraColor_(BgrColor(0xECFFE8)),
      color_(QApplication::palette().color(QPalette::Base)),
      fixedColor_(QApplication::palette().color(QPalette::Button)),
      bkColor_(Qt::white),
      lineColor_(BgrColor(0xC0C0C0)),
      headerColor_(QApplication::palette().color(QPalette::Button))
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background of an opaque widget, so painting has to cover its whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    hScroll_->setFocusPolicy(Qt::NoFocus);
    vScroll_->setFocusPolicy(Qt::NoFocus);
    hScroll_->hide();
    vScroll_->hide();
    // UpdateScrollBars blocks the signals of both bars while it sets them, so these handlers do
    // not run for the grid's own corrections.
    connect(hScroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != LeftCol()) {
            scrolledByMouse_ = true;
            ApplyTopLeft(v, TopRow());
        }
    });
    connect(vScroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != TopRow())
            ApplyTopLeft(LeftCol(), v);
    });
    dragTimer_.setInterval(kDragInterval);
    connect(&dragTimer_, &QTimer::timeout, this, &TCustomExGrid::TimerTick);
    // The columns must exist before the next two calls: resize takes its width from their number,
    // and Initialize places the cursor among them.
    SetColCount(2);
    resize(ColCount() * defaultColWidth_, rowCount_ * defaultRowHeight_);
    Initialize();
}

TCustomExGrid::~TCustomExGrid() = default;

// ---- geometry ------------------------------------------------------------------------------

int TCustomExGrid::ColWidths(int col) const
{
    // An unknown position answers with the default width, while the setter below throws for it.
    if (col < 0 || col >= ColCount())
        return defaultColWidth_;
    return cols_->Items(col)->Width;
}

void TCustomExGrid::SetColWidths(int col, int width)
{
    if (col < 0 || col > ColCount() - 1)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (cols_->Items(col)->Width == width)
        return;
    cols_->Items(col)->Width = width;
    ColWidthsChanged();
}

int TCustomExGrid::RowHeights(int row) const
{
    // The header row has a height of its own; while there is a fixed row, an entry for row 0 in
    // rowHeights_ is not looked at.
    if (row == 0 && fixedRows_ > 0)
        return headerHeight_;
    if (rowHeights_.empty() || row < 0 || row >= int(rowHeights_.size()))
        return defaultRowHeight_;
    return rowHeights_[size_t(row)];
}

void TCustomExGrid::SetRowHeights(int row, int height)
{
    if (row < 0 || row > rowCount_ - 1)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (RowHeights(row) == height)
        return;
    // The list of heights is filled only when a row first differs from the default. Until then it
    // stays empty and RowHeights answers with defaultRowHeight_ for the rows below the header.
    if (rowHeights_.empty())
        rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    rowHeights_[size_t(row)] = height;
    RowHeightsChanged();
}

void TCustomExGrid::ResizeRowHeights()
{
    if (!rowHeights_.empty())
        rowHeights_.resize(size_t(rowCount_), defaultRowHeight_);
}

static int VLine(const TCustomExGrid& g, int col)
{
    // Fixed and scrolling columns have separate switches for their lines, so the space a line
    // takes depends on which side of FixedCols the column lies.
    const bool on = col < g.FixedCols() ? g.Options().testFlag(goFixedVertLine)
                                        : g.Options().testFlag(goVertLine);
    return on ? g.GridLineWidth() : 0;
}

static int HLine(const TCustomExGrid& g, int row)
{
    const bool on = row < g.FixedRows() ? g.Options().testFlag(goFixedHorzLine)
                                        : g.Options().testFlag(goHorzLine);
    return on ? g.GridLineWidth() : 0;
}

static int ColSpan(const TCustomExGrid& g, int col)
{
    const int w = g.ColWidths(col);
    // A hidden column, with a width of 0 or less, takes no room for its line either. A column of
    // 64 with a line of 1 takes 65.
    return w > 0 ? w + VLine(g, col) : 0;
}

static int RowSpan(const TCustomExGrid& g, int row)
{
    const int h = g.RowHeights(row);
    return h > 0 ? h + HLine(g, row) : 0;
}

int TCustomExGrid::ColSpanOf(int col) const { return ColSpan(*this, col); }

QRect TCustomExGrid::ClientRect() const
{
    // The border takes two pixels on each side, and a visible scroll bar takes its own room. The
    // result therefore changes as soon as a bar is shown or hidden, which UpdateScrollBars has to
    // allow for.
    const int b = borderStyle_ == bsSingle ? 2 : 0;
    int w = width() - 2 * b;
    int h = height() - 2 * b;
    if (vScroll_->isVisible())
        w -= vScroll_->width();
    if (hScroll_->isVisible())
        h -= hScroll_->height();
    return QRect(b, b, qMax(0, w), qMax(0, h));
}

int TCustomExGrid::RowAreaHeight() const
{
    const int h = ClientRect().height();
    return drawFooter_ ? qMax(0, h - footerHeight_) : h;
}

QRect TCustomExGrid::FooterRect() const
{
    if (!drawFooter_)
        return {};
    const QRect c = ClientRect();
    // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1. With a top of 2,
    // a height of 100 and a footer of 20, bottom() is 101 and the footer starts at 82.
    return QRect(c.left(), c.bottom() + 1 - footerHeight_, c.width(), footerHeight_);
}

// Gives the left edge counted from ClientRect, or -1 for a column scrolled out behind the fixed
// ones. A column beyond the right edge still gets its x, so a caller has to compare it with the
// width, as CellRect does.
int TCustomExGrid::ColX(int col) const
{
    int x = 0;
    for (int i = 0; i < fixedCols_ && i < ColCount(); ++i) {
        if (i == col)
            return x;
        x += ColSpan(*this, i);
    }
    if (col < LeftCol())
        return -1;
    for (int i = LeftCol(); i < col; ++i)
        x += ColSpan(*this, i);
    return x;
}

// Works like ColX, but gives up with -1 once the sum passes the row area, so asking for a row far
// below does not add up all the heights on the way.
int TCustomExGrid::RowY(int row) const
{
    int y = 0;
    for (int i = 0; i < fixedRows_; ++i) {
        if (i == row)
            return y;
        y += RowSpan(*this, i);
    }
    if (row < TopRow())
        return -1;
    const int limit = RowAreaHeight();
    for (int i = TopRow(); i < row; ++i) {
        y += RowSpan(*this, i);
        if (y > limit)
            return -1;
    }
    return y;
}

QRect TCustomExGrid::CellRect(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= rowCount_)
        return {};
    const int x = ColX(col);
    const int y = RowY(row);
    const int w = ColWidths(col);
    if (x < 0 || y < 0 || w <= 0)
        return {};
    const QRect c = ClientRect();
    // A cell that starts outside the area gives an empty rectangle; one that starts inside and
    // runs over the edge keeps its full size.
    if (x >= c.width() || y >= RowAreaHeight())
        return {};
    return QRect(c.left() + x, c.top() + y, w, RowHeights(row));
}

// Adds up spans, not bare widths, so a click on a grid line belongs to the cell before it. The
// footer and the space past the last row or column give {-1, -1}, even when only one of the two
// directions misses.
TGridCoord TCustomExGrid::MouseCoord(int x, int y) const
{
    const QRect c = ClientRect();
    x -= c.left();
    y -= c.top();
    TGridCoord r{-1, -1};
    if (x < 0 || y < 0 || x >= c.width() || y >= RowAreaHeight())
        return r;
    int cx = 0;
    for (int i = 0; i < ColCount(); ++i) {
        if (i >= fixedCols_ && i < LeftCol())
            continue;
        const int span = ColSpan(*this, i);
        if (span > 0 && x >= cx && x < cx + span) {
            r.X = i;
            break;
        }
        cx += span;
        if (cx > x)
            break;
    }
    int cy = 0;
    for (int i = 0; i < rowCount_; ++i) {
        // Jumps straight from the fixed rows to the first row in view, so the cost does not grow
        // with the rows scrolled away.
        if (i >= fixedRows_ && i < TopRow())
            i = TopRow();
        const int span = RowSpan(*this, i);
        if (y >= cy && y < cy + span) {
            r.Y = i;
            break;
        }
        cy += span;
        if (cy > y)
            break;
    }
    if (r.X < 0 || r.Y < 0)
        return {-1, -1};
    return r;
}

static int FixedExtentX(const TCustomExGrid& g)
{
    int x = 0;
    for (int i = 0; i < g.FixedCols(); ++i)
        x += ColSpan(g, i);
    return x;
}

static int FixedExtentY(const TCustomExGrid& g)
{
    int y = 0;
    for (int i = 0; i < g.FixedRows(); ++i)
        y += RowSpan(g, i);
    return y;
}

// Counts the columns that fit whole and passes over hidden ones. The answer is at least 1, which
// keeps the page step of the scroll bar above 0 even in a very narrow window.
int TCustomExGrid::VisibleColCount() const
{
    const int avail = ClientRect().width() - FixedExtentX(*this);
    int x = 0, n = 0;
    for (int i = LeftCol(); i < ColCount(); ++i) {
        const int span = ColSpan(*this, i);
        if (span == 0)
            continue;
        if (x + span > avail)
            break;
        x += span;
        ++n;
    }
    return qMax(1, n);
}

int TCustomExGrid::VisibleRowCount() const
{
    const int avail = RowAreaHeight() - FixedExtentY(*this);
    int y = 0, n = 0;
    for (int i = TopRow(); i < rowCount_; ++i) {
        const int span = RowSpan(*this, i);
        if (y + span > avail)
            break;
        y += span;
        ++n;
    }
    return qMax(1, n);
}

// Adds up rows from the last one upward as long as they fit; the uppermost of them is the furthest
// useful top row. With ten rows of 20, one of them fixed, and 100 pixels for the rest, rows 5 to 9
// fit and the answer is 5.
int TCustomExGrid::MaxTopRow() const
{
    const int avail = RowAreaHeight() - FixedExtentY(*this);
    int y = 0;
    int top = rowCount_ - 1;
    for (int i = rowCount_ - 1; i >= fixedRows_; --i) {
        y += RowSpan(*this, i);
        if (y > avail)
            break;
        top = i;
    }
    return qMax(fixedRows_, top);
}

int TCustomExGrid::MaxLeftCol() const
{
    const int avail = ClientRect().width() - FixedExtentX(*this);
    int x = 0;
    int left = ColCount() - 1;
    for (int i = ColCount() - 1; i >= fixedCols_; --i) {
        x += ColSpan(*this, i);
        if (x > avail)
            break;
        left = i;
    }
    // Hidden columns at the end give no reason to scroll onto them.
    while (left > fixedCols_ && ColWidths(left) <= 0)
        --left;
    return qMax(fixedCols_, left);
}

int TCustomExGrid::ColCountV() const
{
    int n = 0;
    for (int i = 0; i < ColCount(); ++i)
        if (ColWidths(i) >= 1)
            ++n;
    return n;
}

void TCustomExGrid::UpdateScrollBars()
{
    // Without the blockers, setRange and setValue would come back through valueChanged into
    // ApplyTopLeft while the bars are half set.
    const QSignalBlocker hb(hScroll_), vb(vScroll_);
    // Two passes are needed because a bar that appears takes room from the other direction. A
    // vertical bar may leave the columns too little width, and then the horizontal bar is needed
    // as well; the second pass measures with the result of the first.
    for (int pass = 0; pass < 2; ++pass) {
        const bool needV = (scrollBars_ == ssVertical || scrollBars_ == ssBoth) && MaxTopRow() > fixedRows_;
        const bool needH = (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && MaxLeftCol() > fixedCols_;
        vScroll_->setVisible(needV);
        hScroll_->setVisible(needH);
    }
    const int b = borderStyle_ == bsSingle ? 2 : 0;
    const int sw = vScroll_->sizeHint().width();
    const int sh = hScroll_->sizeHint().height();
    vScroll_->setGeometry(width() - b - sw, b, sw, height() - 2 * b - (hScroll_->isVisible() ? sh : 0));
    hScroll_->setGeometry(b, height() - b - sh, width() - 2 * b - (vScroll_->isVisible() ? sw : 0), sh);
    // The range starts at the number of fixed rows, so the value of the bar is the top row itself
    // and needs no conversion.
    vScroll_->setRange(fixedRows_, MaxTopRow());
    vScroll_->setPageStep(VisibleRowCount());
    vScroll_->setValue(TopRow());
    hScroll_->setRange(fixedCols_, MaxLeftCol());
    hScroll_->setPageStep(VisibleColCount());
    hScroll_->setValue(LeftCol());
}

// ---- counts and options --------------------------------------------------------------------

void TCustomExGrid::Initialize()
{
    // Puts view, cursor and selection back to the first scrolling cell. SetFixedRows and
    // SetFixedCols end here, so changing either one loses the user's place. With row selection the
    // anchor goes to the last column, which makes the selection span the row.
    topLeft_ = {fixedCols_, fixedRows_};
    cur_ = topLeft_;
    anchor_ = cur_;
    if (options_.testFlag(goRowSelect))
        anchor_.X = ColCount() - 1;
    UpdateScrollBars();
    update();
}

void TCustomExGrid::SetColCount(int value)
{
    if (value == ColCount())
        return;
    const int oldCols = ColCount();
    if (value >= cols_->Count()) {
        value = qMax(1, value);
        // At least one scrolling column has to remain beside the fixed ones, so fixedCols_ gives
        // way when the count is too small.
        if (value - 1 < fixedCols_)
            fixedCols_ = qMax(0, value - 1);
        if (value >= kMaxExtent)
            throw EInvalidGridOperation("Grid too large for operation");
        // New columns take the width of the last one there was; the default width is used only
        // when there was none.
        const int lastWidth = oldCols > 0 ? cols_->Items(oldCols - 1)->Width : defaultColWidth_;
        for (int pos = cols_->Count(); pos < value; ++pos) {
            TGridCol* c = cols_->Add();
            c->ColName = QStringLiteral("GridCol%1").arg(pos);
            c->Width = oldCols > 0 ? lastWidth : defaultColWidth_;
            c->Alignment = taLeftJustify;
            c->DataType = TFieldType::ftString;
            c->SetDataWidth(6);
            c->SetReadOnly(false);
        }
        tabStops_.resize(size_t(value), 1);
        if (options_.testFlag(goRowSelect))
            anchor_.X = value - 1;
    } else {
        // Columns go from the end, and the last one left is never deleted, so a value of 0 still
        // leaves one column.
        while (cols_->Count() > value && cols_->Count() > 1)
            cols_->Delete(cols_->Count() - 1);
        tabStops_.resize(size_t(cols_->Count()));
        if (fixedCols_ > ColCount() - 1)
            fixedCols_ = ColCount() - 1;
    }
    // Cursor, anchor and view are pulled back before SizeChanged and UpdateScrollBars run, so that
    // neither meets a position that no longer exists.
    if (cur_.X >= ColCount())
        cur_.X = ColCount() - 1;
    if (anchor_.X >= ColCount())
        anchor_.X = ColCount() - 1;
    if (topLeft_.X >= ColCount())
        topLeft_.X = qMax(fixedCols_, ColCount() - 1);
    SizeChanged(oldCols, rowCount_);
    UpdateScrollBars();
    update();
}

void TCustomExGrid::SetRowCount(int value)
{
    if (value < 1)
        value = 1;
    if (value >= kMaxExtent)
        throw EInvalidGridOperation("Grid too large for operation");
    if (value == rowCount_)
        return;
    const int oldRows = rowCount_;
    // One scrolling row has to remain, so a count of 1 leaves no fixed row. Raising the count
    // later does not bring the fixed row back; that takes another call of SetFixedRows.
    if (fixedRows_ > value - 1)
        fixedRows_ = value - 1;
    rowCount_ = value;
    // The heights are resized before the view is checked, because MaxTopRow reads them for the new
    // count.
    ResizeRowHeights();
    if (cur_.Y >= rowCount_)
        cur_.Y = rowCount_ - 1;
    if (anchor_.Y >= rowCount_)
        anchor_.Y = rowCount_ - 1;
    if (topLeft_.Y > MaxTopRow())
        topLeft_.Y = MaxTopRow();
    // When the grid grows again, a cursor left on the header row moves down to the first data row.
    if (cur_.Y < fixedRows_ && rowCount_ > fixedRows_)
        cur_.Y = anchor_.Y = fixedRows_;
    for (auto it = rowFlags_.begin(); it != rowFlags_.end();)
        it = it->first >= rowCount_ ? rowFlags_.erase(it) : std::next(it);
    SizeChanged(ColCount(), oldRows);
    // Between BeginUpdate and EndUpdate the bars are left alone; EndUpdate sets them once at the
    // end.
    if (!updating_)
        UpdateScrollBars();
    update();
}

void TCustomExGrid::SetFixedRows(int value)
{
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= rowCount_)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    if (value > 1)
        throw EInvalidGridOperation("固定行数暂时只支持 0 或 1 ！");
    fixedRows_ = value;
    Initialize();
}

void TCustomExGrid::SetFixedCols(int value)
{
    if (value < 0)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (value >= ColCount())
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = value;
    Initialize();
}

void TCustomExGrid::SetDefaultColWidth(int value)
{
    defaultColWidth_ = value;
    // Hidden columns are passed over, as a positive width would make them visible again.
    for (int i = 0; i < ColCount(); ++i)
        if (cols_->Items(i)->Width > 0)
            cols_->Items(i)->Width = value;
    ColWidthsChanged();
}

void TCustomExGrid::SetDefaultRowHeight(int value)
{
    defaultRowHeight_ = value;
    // Drops the heights set row by row, so the rows below the header all follow the new default.
    rowHeights_.clear();
    RowHeightsChanged();
}

void TCustomExGrid::SetGridLineWidth(int value)
{
    gridLineWidth_ = qMax(0, value);
    UpdateScrollBars();
    update();
}

bool TCustomExGrid::TabStops(int col) const
{
    return col >= 0 && col < int(tabStops_.size()) ? tabStops_[size_t(col)] != 0 : true;
}

void TCustomExGrid::SetTabStops(int col, bool value)
{
    if (col < 0 || col >= ColCount())
        throw EInvalidGridOperation(kIndexOutOfRange);
    tabStops_.resize(size_t(ColCount()), 1);
    tabStops_[size_t(col)] = value ? 1 : 0;
}

void TCustomExGrid::SetScrollBars(TScrollStyle value)
{
    scrollBars_ = value;
    UpdateScrollBars();
    update();
}

void TCustomExGrid::SetBorderStyle(TBorderStyle value)
{
    borderStyle_ = value;
    UpdateScrollBars();
    update();
}

void TCustomExGrid::SetOptions(TGridOptions value)
{
    if (value == options_)
        return;
    // Row selection and an editor that is always shown exclude each other, as CanEditShow refuses
    // the editor while whole rows are selected.
    if (value.testFlag(goRowSelect))
        value &= ~TGridOptions(goAlwaysShowEditor);
    if (value.testFlag(goMoreRowSelect) && rowCount_ > fixedRows_)
        rowFlags_[fixedRows_] = true;
    options_ = value;
    // The focus mark on the selected cell is switched by the editor option alone: off while the
    // editor is always shown, on otherwise, whatever the caller passed for it.
    if (options_.testFlag(goAlwaysShowEditor))
        options_ &= ~TGridOptions(goDrawFocusSelected);
    else
        options_ |= goDrawFocusSelected;
    if (!editorMode_) {
        if (options_.testFlag(goAlwaysShowEditor))
            ShowEditor();
        else
            HideEditor();
    }
    // Moving to the cell the cursor is already on spreads cursor and anchor over the whole row, so
    // the new option shows at once.
    if (options_.testFlag(goRowSelect))
        MoveCurrent(cur_.X, cur_.Y, true, false);
    UpdateScrollBars();
    update();
}

void TCustomExGrid::SetReadOnly(bool value)
{
    readOnly_ = value;
    if (value) {
        // The editor is closed before editing is switched off, which also writes its open text
        // back to the cell.
        HideEditor();
        options_ &= ~TGridOptions(goEditing);
    } else {
        options_ |= goEditing;
    }
    update();
}

void TCustomExGrid::SetCtl3D(bool value) { ctl3D_ = value; update(); }

void TCustomExGrid::SetCtl3DThickNess(int value)
{
    if (value < 0 || value > 3)
        return;
    ctl3DThickness_ = value;
    update();
}

void TCustomExGrid::SetDrawFooter(bool value)
{
    drawFooter_ = value;
    UpdateScrollBars();
    update();
}

void TCustomExGrid::SetFooterHeight(int value)
{
    footerHeight_ = qMax(0, value);
    UpdateScrollBars();
    update();
}

void TCustomExGrid::SetFooterColor(const QColor& v) { footerColor_ = v; update(); }
void TCustomExGrid::SetEditFocusColor(const QColor& v) { editFocusColor_ = v; }
void TCustomExGrid::SetCaptionSumCol(int v) { captionSumCol_ = v; update(); }
void TCustomExGrid::SetDrawZebra(bool v) { drawZebra_ = v; update(); }
void TCustomExGrid::SetZebraColor(const QColor& v) { zebraColor_ = v; update(); }
void TCustomExGrid::SetColor(const QColor& v) { color_ = v; update(); }
void TCustomExGrid::SetFixedColor(const QColor& v) { fixedColor_ = v; update(); }
void TCustomExGrid::SetBKColor(const QColor& v) { bkColor_ = v; update(); }
void TCustomExGrid::SetLineColor(const QColor& v) { lineColor_ = v; update(); }
void TCustomExGrid::SetHeaderColor(const QColor& v) { headerColor_ = v; update(); }
void TCustomExGrid::SetLineStyle(Qt::PenStyle v) { lineStyle_ = v; update(); }
void TCustomExGrid::SetShowLock(bool v) { showLock_ = v; update(); }

void TCustomExGrid::SetHeaderHeight(int value)
{
    headerHeight_ = value;
    UpdateScrollBars();
    update();
}

// ---- current cell and scrolling ------------------------------------------------------------

TGridRect TCustomExGrid::Selection() const
{
    // Cursor and anchor may lie in either order, so the rectangle is sorted here and callers can
    // rely on Left <= Right and Top <= Bottom.
    return {qMin(cur_.X, anchor_.X), qMin(cur_.Y, anchor_.Y), qMax(cur_.X, anchor_.X),
            qMax(cur_.Y, anchor_.Y)};
}

void TCustomExGrid::SetSelection(const TGridRect& value)
{
    const TGridRect old = Selection();
    // The cursor ends up in the lower right corner of the rectangle. The values are taken
    // unchecked and SelectCell is not asked, so the caller has to pass cells that exist.
    anchor_ = {value.Left, value.Top};
    cur_ = {value.Right, value.Bottom};
    SelectionMoved(old);
}

void TCustomExGrid::SetCol(int value)
{
    if (value != cur_.X)
        FocusCell(value, cur_.Y, true);
}

void TCustomExGrid::SetRow(int value)
{
    if (value != cur_.Y)
        FocusCell(cur_.X, value, true);
}

// Moves the cursor and scrolls it into view, then brings the editor to the new cell, and calls
// OnClick last. OnClick therefore also comes for moves made by code through SetCol and SetRow, and
// even when SelectCell turned the move down.
void TCustomExGrid::FocusCell(int col, int row, bool moveAnchor)
{
    MoveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    if (OnClick)
        OnClick(this);
}

void TCustomExGrid::SetLeftCol(int value)
{
    if (value != LeftCol())
        ApplyTopLeft(value, TopRow());
}

void TCustomExGrid::SetTopRow(int value)
{
    if (value != TopRow())
        ApplyTopLeft(LeftCol(), value);
}

// Frozen columns keep their place on screen by travelling through the column order with the view.
// With A and B frozen, one step right turns A B C D into C A B D and raises the left column by
// one, so the view still starts with A B. A step left undoes that. internalMove_ lets MoveColumn
// touch the frozen block, and the way right ends at a hidden column or the last one.
void TCustomExGrid::ScrollFrozen(int newLeft)
{
    internalMove_ = true;
    while (newLeft > topLeft_.X) {
        if (topLeft_.X + frozenColCount_ >= ColCount() || ColWidths(topLeft_.X + frozenColCount_) <= 0)
            break;
        MoveColumn(topLeft_.X + frozenColCount_, topLeft_.X);
        ++topLeft_.X;
    }
    while (newLeft < topLeft_.X && topLeft_.X > fixedCols_) {
        MoveColumn(topLeft_.X - 1, topLeft_.X + frozenColCount_ - 1);
        --topLeft_.X;
    }
    internalMove_ = false;
}

void TCustomExGrid::ApplyTopLeft(int left, int top)
{
    // Each wanted position is brought into range first, so callers may pass values past either
    // end; if nothing changes after that, there is no repaint.
    left = qBound(fixedCols_, left, MaxLeftCol());
    top = qBound(fixedRows_, top, MaxTopRow());
    if (left == topLeft_.X && top == topLeft_.Y)
        return;
    if (frozenColCount_ > 0 && left != topLeft_.X)
        ScrollFrozen(left);
    else
        topLeft_.X = left;
    topLeft_.Y = top;
    TopLeftChanged();
}

void TCustomExGrid::TopLeftChanged()
{
    UpdateScrollBars();
    if (editor_ && editorMode_)
        UpdateEdit();
    update();
}

void TCustomExGrid::ColWidthsChanged()
{
    UpdateScrollBars();
    if (editor_)
        InvalidateEditor();
    update();
}

void TCustomExGrid::RowHeightsChanged()
{
    UpdateScrollBars();
    if (editor_)
        InvalidateEditor();
    update();
}

// Rewrites the date text of the cell the cursor is about to leave when its normal form differs.
// Empty cells and month cells stay as typed. The new text goes to the editor too if it holds this
// cell, since HideEditor stores the editor's text afterwards and would otherwise put the old one
// back.
void TCustomExGrid::CheckDateCellOnLeave()
{
    if (cur_.X < 0 || cur_.X >= ColCount() || cur_.Y < fixedRows_ || cur_.Y >= rowCount_)
        return;
    const TDataTypePro kind = cols_->Items(cur_.X)->DataTypePro();
    if (kind != dpDate && kind != dpDateTime && kind != dpDateMonth)
        return;
    const QString text = GetEditText(cur_.X, cur_.Y);
    if (kind == dpDateMonth && !text.isEmpty())
        return;
    if (text.isEmpty())
        return;
    const QString fixed = NormalizeDateText(text, kind == dpDateTime);
    if (fixed == text)
        return;
    if (editor_ && editorLoaded_ == cur_)
        editor_->SetTextSilently(fixed);
    SetEditText(cur_.X, cur_.Y, fixed);
}

void TCustomExGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show)
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= rowCount_)
        throw EInvalidGridOperation(kIndexOutOfRange);
    const bool moved = col != cur_.X || row != cur_.Y;
    if (moved) {
        // The old cell is finished before SelectCell is asked about the new one. A move that is
        // then refused has still normalised the date and, unless the editor is always shown,
        // closed it.
        CheckDateCellOnLeave();
        if (!options_.testFlag(goAlwaysShowEditor))
            HideEditor();
    }
    if (!SelectCell(col, row))
        return;
    const TGridRect old = Selection();
    const int oldLeft = topLeft_.X;
    cur_ = {col, row};
    // With row selection the cursor is pinned to the first scrolling column and the anchor to the
    // last, whatever column was asked for, so the selection covers the full width.
    if (options_.testFlag(goRowSelect)) {
        cur_.X = fixedCols_;
        anchor_ = {ColCount() - 1, moveAnchor || !options_.testFlag(goRangeSelect) ? row : anchor_.Y};
    } else if (moveAnchor || !options_.testFlag(goRangeSelect)) {
        anchor_ = cur_;
    }
    if (show) {
        int left = topLeft_.X, top = topLeft_.Y;
        if (cur_.Y >= fixedRows_) {
            if (cur_.Y < top)
                top = cur_.Y;
            // Rows may differ in height, so the top goes down one row at a time and the count is
            // taken anew from each candidate. MaxTopRow ends the loop for a row that never fits
            // whole.
            while (cur_.Y >= top + VisibleRowCountFrom(top) && top < MaxTopRow())
                ++top;
        }
        if (cur_.X >= fixedCols_ && !options_.testFlag(goRowSelect)) {
            if (cur_.X < left)
                left = cur_.X;
            while (cur_.X >= left + VisibleColCountFrom(left) && left < MaxLeftCol())
                ++left;
        }
        if (frozenColCount_ > 0 && !scrolledByMouse_ && left > oldLeft) {
            // Keep the frozen block: pull each column that scrolls past the block in front of it.
            internalMove_ = true;
            for (int p = oldLeft; p < left; ++p)
                MoveColumn(p + frozenColCount_, p);
            internalMove_ = false;
            topLeft_.X = left;
            topLeft_.Y = qBound(fixedRows_, top, MaxTopRow());
            TopLeftChanged();
        } else {
            // With the frozen count at 0 for this call, ApplyTopLeft takes its plain path and only
            // sets the left column without reordering any.
            const int saveFrozen = frozenColCount_;
            frozenColCount_ = 0;
            ApplyTopLeft(left, top);
            frozenColCount_ = saveFrozen;
        }
    }
    SelectionMoved(old);
}

// Same count as VisibleRowCount, but for a top row that is only being tried and has not been
// applied.
int TCustomExGrid::VisibleRowCountFrom(int top) const
{
    const int avail = RowAreaHeight() - FixedExtentY(*this);
    int y = 0, n = 0;
    for (int i = top; i < rowCount_; ++i) {
        y += RowSpan(*this, i);
        if (y > avail)
            break;
        ++n;
    }
    return qMax(1, n);
}

int TCustomExGrid::VisibleColCountFrom(int left) const
{
    const int avail = ClientRect().width() - FixedExtentX(*this);
    int x = 0, n = 0;
    for (int i = left; i < ColCount(); ++i) {
        x += ColSpan(*this, i);
        if (x > avail)
            break;
        ++n;
    }
    return qMax(1, n);
}

void TCustomExGrid::SelectionMoved(const TGridRect&)
{
    if (options_.testFlag(goMoreRowSelect))
        UpdateMoreRowFlags();
    update();
}

void TCustomExGrid::UpdateMoreRowFlags()
{
    // The flags are rebuilt from the selection each time it moves, so under goMoreRowSelect a flag
    // set by SetRowFlag lasts only until the next move. Fixed rows are left out.
    rowFlags_.clear();
    const TGridRect s = Selection();
    for (int r = qMax(s.Top, fixedRows_); r <= s.Bottom; ++r)
        rowFlags_[r] = true;
}

bool TCustomExGrid::SelectCell(int, int)
{
    // The footer lies outside the cells, so the whole grid is repainted when there is one.
    // Accepting is the default here; on false MoveCurrent leaves the cursor where it is.
    if (drawFooter_)
        update();
    return true;
}

// ---- columns -------------------------------------------------------------------------------

void TCustomExGrid::MoveColumn(int fromIndex, int toIndex, bool keepGroups)
{
    if (fromIndex == toIndex)
        return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= ColCount() || toIndex >= ColCount())
        throw EInvalidGridOperation(kIndexOutOfRange);
    // A move from outside may neither take a column out of the frozen block nor drop one into it;
    // it is ignored without an error. The grid's own moves set internalMove_ and pass.
    if (!internalMove_ && frozenColCount_ >= 1) {
        const int lo = LeftCol(), hi = LeftCol() + frozenColCount_ - 1;
        if ((fromIndex >= lo && fromIndex <= hi) || (toIndex >= lo && toIndex <= hi))
            return;
    }
    // Hidden columns are kept together at the end, so a visible one may not land among them. If
    // the first hidden column is at 8, a target of 9 becomes 7.
    if (ColWidths(fromIndex) > 0) {
        int firstHidden = ColCount();
        for (int i = 0; i < ColCount(); ++i)
            if (ColWidths(i) < 1) {
                firstHidden = i;
                break;
            }
        if (toIndex >= firstHidden) {
            toIndex = firstHidden - 1;
            if (toIndex == fromIndex)
                return;
        }
    }
    // The editor remembers its cell by position, so its text has to be stored before the columns
    // change places.
    HideEditor();
    // Shift the column contents along the positions; the items stay in place.
    TGridCol saved(nullptr);
    saved.CopyMovableFrom(*cols_->Items(fromIndex));
    const char savedTab = tabStops_[size_t(fromIndex)];
    const int step = toIndex > fromIndex ? 1 : -1;
    // Going from 1 to 3, position 1 takes the contents of 2 and position 2 those of 3; the saved
    // column then goes into 3. The tab stops are shifted the same way and must stay in step.
    for (int i = fromIndex; i != toIndex; i += step) {
        cols_->Items(i)->CopyMovableFrom(*cols_->Items(i + step));
        tabStops_[size_t(i)] = tabStops_[size_t(i + step)];
    }
    cols_->Items(toIndex)->CopyMovableFrom(saved);
    tabStops_[size_t(toIndex)] = savedTab;
    MoveColumnData(fromIndex, toIndex);
    // Cursor and anchor follow the column they were on. After a move from 1 to 3, position 1
    // becomes 3, 2 becomes 1 and 3 becomes 2.
    auto adjust = [&](int& c) {
        if (c == fromIndex)
            c = toIndex;
        else if (fromIndex < toIndex && c > fromIndex && c <= toIndex)
            --c;
        else if (fromIndex > toIndex && c >= toIndex && c < fromIndex)
            ++c;
    };
    adjust(cur_.X);
    adjust(anchor_.X);
    ColumnMoved(fromIndex, toIndex);
    ColWidthsChanged();
    // The moves KeepHeaderGroups makes run with internalMove_ set, so they do not start another
    // round of grouping.
    if (keepGroups && !internalMove_)
        KeepHeaderGroups(toIndex > fromIndex);
    update();
}

// Brings visible columns with the same Caption1 back side by side after a move. From the end, a
// group gathers at its rightmost member: groups A B A become B A A. From the start it gathers at
// the leftmost and gives A A B. Hidden columns and those with an empty Caption1 are left where
// they are.
void TCustomExGrid::KeepHeaderGroups(bool fromEnd)
{
    auto group = [this](int i) { return cols_->Items(i)->Caption1(); };
    const int n = ColCount();
    internalMove_ = true;
    if (fromEnd) {
        for (int i = n - 1; i >= 0; --i) {
            if (ColWidths(i) <= 0 || group(i).isEmpty())
                continue;
            int slot = i - 1;
            for (int j = i - 1; j >= 0; --j) {
                if (ColWidths(j) > 0 && group(j) == group(i)) {
                    if (j != slot)
                        MoveColumn(j, slot);
                    --slot;
                    // The move has shifted the columns in between, so the search goes on from the
                    // new slot and not from the old place.
                    j = slot + 1;
                }
            }
            i = slot + 1;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (ColWidths(i) <= 0 || group(i).isEmpty())
                continue;
            int slot = i + 1;
            for (int j = i + 1; j < n; ++j) {
                if (ColWidths(j) > 0 && group(j) == group(i)) {
                    if (j != slot)
                        MoveColumn(j, slot);
                    ++slot;
                    j = slot - 1;
                }
            }
            // Carries on behind the group just gathered, whose members need no second look.
            i = slot - 1;
        }
    }
    internalMove_ = false;
}

void TCustomExGrid::MoveRow(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= rowCount_ || toIndex >= rowCount_)
        throw EInvalidGridOperation(kIndexOutOfRange);
    HideEditor();
    if (!rowHeights_.empty()) {
        // toIndex is the place after the move, so taking the height out and inserting it there is
        // right in both directions.
        const int h = rowHeights_[size_t(fromIndex)];
        rowHeights_.erase(rowHeights_.begin() + fromIndex);
        rowHeights_.insert(rowHeights_.begin() + toIndex, h);
    }
    MoveRowData(fromIndex, toIndex);
    auto adjust = [&](int& r) {
        if (r == fromIndex)
            r = toIndex;
        else if (fromIndex < toIndex && r > fromIndex && r <= toIndex)
            --r;
        else if (fromIndex > toIndex && r >= toIndex && r < fromIndex)
            ++r;
    };
    adjust(cur_.Y);
    adjust(anchor_.Y);
    RowMoved(fromIndex, toIndex);
    update();
}

void TCustomExGrid::HideColumn(int position)
{
    if (position < 0 || position > ColCount() - 1)
        return;
    if (ColWidths(position) < 1 || position < fixedCols_)
        return;
    // Neither a fixed nor a frozen column can be hidden; the call then does nothing.
    if (frozenColCount_ > 0 && position >= LeftCol() && position < LeftCol() + frozenColCount_)
        return;
    TGridCol* c = cols_->Items(position);
    // The width is kept for ShowColumn. It has to turn negative before the move, because
    // MoveColumn stops a visible column in front of the hidden ones and this one must reach the
    // very end.
    c->SavedWidth = c->Width;
    c->Width = -1;
    internalMove_ = true;
    MoveColumn(position, ColCount() - 1);
    internalMove_ = false;
    // If the cursor has ended up on a hidden column, it goes to the last visible one. That is at
    // ColCountV() - 1, as the hidden columns stand together at the end.
    if (ColWidths(cur_.X) < 1) {
        const int last = qMax(fixedCols_, ColCountV() - 1);
        cur_.X = anchor_.X = last;
    }
    ColWidthsChanged();
}

void TCustomExGrid::HideColumnByName(const QString& name) { HideColumn(FindColByName(name)); }

void TCustomExGrid::ShowColumn(int position)
{
    if (position < 0 || position >= ColCount())
        return;
    TGridCol* c = cols_->Items(position);
    if (ColWidths(position) >= 1 || c->Width >= 1)
        return;
    // The width comes back before the move, so MoveColumn treats the column as visible and keeps
    // it in front of those still hidden. Its target is its logical place, ColIndex.
    c->Width = c->SavedWidth > 0 ? c->SavedWidth : defaultColWidth_;
    internalMove_ = true;
    MoveColumn(position, qBound(0, c->ColIndex, ColCount() - 1));
    internalMove_ = false;
    ColWidthsChanged();
}

int TCustomExGrid::FindColByName(const QString& name) const
{
    if (name.isEmpty())
        return -1;
    const QString up = name.toUpper();
    for (int i = 0; i < ColCount(); ++i)
        if (cols_->Items(i)->ColName.toUpper() == up)
            return i;
    return -1;
}

int TCustomExGrid::FindColByCaption(const QString& caption) const
{
    if (caption.isEmpty())
        return -1;
    const QString up = caption.toUpper();
    for (int i = 0; i < ColCount(); ++i)
        if (cols_->Items(i)->Caption().toUpper() == up)
            return i;
    return -1;
}

int TCustomExGrid::ColIndexToPos(int colIndex) const
{
    const int n = ColCount();
    // The common case: nothing moved, the logical number is the position.
    if (colIndex >= 0 && colIndex < n && cols_->Items(colIndex)->ColIndex == colIndex)
        return colIndex;
    for (int i = 0; i < n; ++i)
        if (cols_->Items(i)->ColIndex == colIndex)
            return i;
    return -1;
}

void TCustomExGrid::SetFrozenColCount(int count)
{
    // A count that would leave fewer than two scrolling columns is ignored without an error. With
    // six columns and one fixed, 3 is accepted and 4 is not.
    if (fixedCols_ + count < ColCount() - 1 && count >= 0 && count < ColCount() - fixedCols_) {
        frozenColCount_ = count;
        update();
    }
}

void TCustomExGrid::FixColumn(int position)
{
    if (position < fixedCols_ || position >= ColCount())
        return;
    if (fixedCols_ + frozenColCount_ >= ColCount() - 1)
        return;
    // A column taken out of the frozen block makes the block one smaller, or the column behind it
    // would be frozen in its place.
    if (frozenColCount_ > 0 && position >= LeftCol() && position < LeftCol() + frozenColCount_)
        --frozenColCount_;
    internalMove_ = true;
    // The column first moves to the place right behind the fixed ones, so raising the fixed count
    // by one takes in exactly this column.
    MoveColumn(position, fixedCols_);
    internalMove_ = false;
    SetFixedCols(fixedCols_ + 1);
}

void TCustomExGrid::UnfixColumn(int position)
{
    if (position < 0 || position >= fixedCols_)
        return;
    if (fixedCols_ + frozenColCount_ > ColCount() - 1)
        return;
    const int oldFixed = fixedCols_;
    const int oldLeft = LeftCol();
    SetFixedCols(position);
    internalMove_ = true;
    // With two fixed columns, nothing frozen and the view at column 2, releasing column 0 moves it
    // to 1. One fixed column then remains, and the released one comes first behind it.
    MoveColumn(position, qBound(0, frozenColCount_ + oldLeft - 1, ColCount() - 1));
    internalMove_ = false;
    SetFixedCols(oldFixed - 1);
}

// ---- maps ----------------------------------------------------------------------------------

QColor TCustomExGrid::GetColColor(int position) const
{
    if (position < 0 || position >= ColCount() || !cols_->Items(position)->ColColor.isValid())
        return color_;
    return cols_->Items(position)->ColColor;
}

void TCustomExGrid::SetColColor(int position, const QColor& color)
{
    if (position < 0 || position >= ColCount())
        return;
    cols_->Items(position)->ColColor = color;
    update();
}

QColor TCustomExGrid::GetRowColor(int row) const
{
    TakeRowColours(row);
    const auto it = rowColors_.find(row);
    return it == rowColors_.end() ? color_ : it->second;
}

void TCustomExGrid::SetRowColor(int row, const QColor& color)
{
    TakeRowColours(row);
    rowColors_[row] = color;
    update();
}

bool TCustomExGrid::GetRowFlag(int row) const
{
    const auto it = rowFlags_.find(row);
    return it != rowFlags_.end() && it->second;
}

void TCustomExGrid::SetRowFlag(int row, bool flag)
{
    if (flag)
        rowFlags_[row] = true;
    else
        rowFlags_.erase(row);
    update();
}

QFont& TCustomExGrid::GetRowFont(int row)
{
    // The first request for a row stores a copy of the grid's font, and the caller gets a
    // reference to that copy. Changing it does not repaint, and the reference ends when
    // ClearRowStyles or a change of the grid's font empties the map.
    auto it = rowFonts_.find(row);
    if (it == rowFonts_.end())
        it = rowFonts_.emplace(row, font()).first;
    return it->second;
}

void TCustomExGrid::SetRowFont(int row, const QFont& f)
{
    rowFonts_[row] = f;
    update();
}

void TCustomExGrid::ClearRowStyles()
{
    rowColors_.clear();
    rowFonts_.clear();
    rowFontColors_.clear();
    update();
}

QColor TCustomExGrid::GetRowFontColor(int row) const
{
    TakeRowColours(row);
    const auto it = rowFontColors_.find(row);
    return it == rowFontColors_.end() ? QApplication::palette().color(QPalette::Text) : it->second;
}

void TCustomExGrid::SetRowFontColor(int row, const QColor& color)
{
    TakeRowColours(row);
    rowFontColors_[row] = color;
    update();
}

void TCustomExGrid::BeginUpdate()
{
    // Calls are not counted: a second BeginUpdate does nothing, and the first EndUpdate ends the
    // whole update.
    if (updating_)
        return;
    setUpdatesEnabled(false);
    updating_ = true;
    if (editor_ && editor_->isVisible()) {
        // The text being edited is stored before the editor disappears, so a refill does not lose
        // it.
        UpdateText();
        editor_->Hide();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
}

void TCustomExGrid::EndUpdate()
{
    if (!updating_)
        return;
    // Makes up for what SetRowCount left undone while updating_ was set, before painting is
    // allowed again.
    UpdateScrollBars();
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    updating_ = false;
    setUpdatesEnabled(true);
    update();
}

void TCustomExGrid::InvalidateCell(int col, int row)
{
    const QRect r = CellRect(col, row);
    if (!r.isEmpty())
        update(r.adjusted(-1, -1, 1, 1));
}

void TCustomExGrid::InvalidateRow(int row)
{
    const QRect c = ClientRect();
    const int y = RowY(row);
    if (y >= 0)
        update(QRect(c.left(), c.top() + y - 1, c.width(), RowHeights(row) + 2));
}

void TCustomExGrid::InvalidateCol(int col)
{
    const QRect c = ClientRect();
    const int x = ColX(col);
    if (x >= 0)
        update(QRect(c.left() + x - 1, c.top(), ColWidths(col) + 2, c.height()));
}

// ---- footer and numbers --------------------------------------------------------------------

QString TCustomExGrid::FooterFormatFor(int position, bool forCell, int& decimals) const
{
    const TGridCol* c = cols_->Items(position);
    const TDataTypePro kind = c->DataTypePro();
    decimals = c->DataDec();
    bool fixed = fixedRadixPoint_;
    // The rules are tried in order and the first that fits decides; only this one also sets the
    // decimals, to 2. The price rule holds for cells alone, as GetFooterText gives no sum for
    // prices. The answer "0" asks for fixed decimals, "#" does not.
    if (fixTotal2Decimal_ && c->ControlType() == ctCurrency && !currencyStyle_->DrawCurrency()) {
        fixed = true;
        decimals = 2;
    } else if (fixQuantityDecimal_ && kind == dpQuantity) {
        fixed = true;
    } else if (forCell && fixPriceDecimal_ && kind == dpPrice) {
        fixed = true;
    } else if (fixTotalDecimal_ && kind == dpCurrency) {
        fixed = true;
    }
    return fixed ? QStringLiteral("0") : QStringLiteral("#");
}

QString TCustomExGrid::GetFooterText(int position)
{
    if (position < 0 || position >= ColCount())
        return {};
    const TGridCol* c = cols_->Items(position);
    const TDataTypePro kind = c->DataTypePro();
    if (kind != dpInteger && kind != dpDecimal && kind != dpQuantity && kind != dpCurrency)
        return {};
    // A sum supplied from outside is shown as it is, and the rows are not read.
    if (c->FixColSumValue)
        return c->ColSumValue;
    int decimals = 0;
    const bool fixed = FooterFormatFor(position, false, decimals) == QStringLiteral("0");
    double sum = 0;
    bool any = false;
    for (int r = 1; r < rowCount_; ++r) {
        const QString t = GetEditText(position, r);
        // Tells a column without any text, whose footer stays empty, from one whose values add up
        // to 0. A text that is no number counts as present but adds nothing. The rows are read
        // again on each call, so the cost grows with the row count.
        if (t.isEmpty())
            continue;
        any = true;
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            sum += v;
    }
    if (!any)
        return {};
    return FormatDecimalPattern(sum, decimals, fixed);
}

QString TCustomExGrid::FormatNumberText(int position, const QString& text) const
{
    if (position < 0 || position >= ColCount())
        return text;
    const TDataTypePro kind = cols_->Items(position)->DataTypePro();
    if (!IsNumericKind(kind))
        return text;
    double value = 0;
    bool minus = false;
    if (text.contains(u'E') || text.contains(u'e')) {
        bool ok = false;
        value = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0.0000001)
            value = 0;
    } else {
        QString t = text;
        // Only what follows the first dash is read as the number, and the minus is put back in
        // front after formatting. "- 12.5" is thus read as 12.5 and gets its sign again at the
        // end.
        const int dash = t.indexOf(u'-');
        if (dash >= 0) {
            t = t.mid(dash + 1);
            minus = true;
        }
        t.remove(u' ');
        // Blank text or a lone dash comes back unchanged instead of turning into a zero.
        if (t.trimmed().isEmpty())
            return text;
        bool ok = false;
        value = t.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            value = 0;
    }
    int decimals = 0;
    const bool fixed = FooterFormatFor(position, true, decimals) == QStringLiteral("0");
    QString result = FormatDecimalPattern(value, decimals, fixed);
    if (minus && !result.isEmpty())
        result.prepend(u'-');
    return result;
}

// ---- editor --------------------------------------------------------------------------------

TInplaceEdit* TCustomExGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomExGrid::CanEditShow()
{
    // Editing must be allowed, whole-row selection off and editor mode on. Beyond that the focus
    // has to be in the grid or its editor, unless the editor is always shown or ShowEditorChar is
    // forcing it.
    return options_.testFlag(goEditing) && !options_.testFlag(goRowSelect) && editorMode_ &&
           (options_.testFlag(goAlwaysShowEditor) || hasFocus() || (editor_ && editor_->hasFocus()) ||
            forceEditorShow_);
}

// Cells may be changed unless a grid of the family says otherwise.
bool TCustomExGrid::CanEditModify() { return true; }

// This level stores no cell texts: reading gives an empty string and writing has no effect. Footer
// sums, date checks and the editor all reach the cells through these two methods.
QString TCustomExGrid::GetEditText(int, int) { return {}; }
void TCustomExGrid::SetEditText(int, int, const QString&) {}

QString TCustomExGrid::GetEditMask(int col, int)
{
    if (col < 0 || col >= ColCount())
        return {};
    const TGridCol* c = cols_->Items(col);
    // A text column without a mask of its own gets one made of as many "c" as its data width, up
    // to the length of this literal: a width of 6 gives "cccccc".
    if (c->EditMask().trimmed().isEmpty() && c->DataTypePro() == dpString)
        return QStringLiteral("cccccccccccccccccccccc").left(qMax(0, c->DataWidth()));
    return c->EditMask();
}

void TCustomExGrid::SetEditorMode(bool value)
{
    if (value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomExGrid::ShowEditor()
{
    editorMode_ = true;
    UpdateEdit();
}

void TCustomExGrid::HideEditor()
{
    editorMode_ = false;
    if (editor_ && editor_->isVisible()) {
        // The text must be stored while editorLoaded_ still names its cell; after the reset
        // UpdateText does nothing. OnEdited comes last and only if an editor was really visible.
        UpdateText();
        editorLoaded_ = {-1, -1};
        editor_->Hide();
        if (OnEdited)
            OnEdited(this);
    } else {
        editorLoaded_ = {-1, -1};
    }
}

void TCustomExGrid::UpdateText()
{
    // editorStoring_ stops a second store if SetEditText leads back here, for example through an
    // override that closes the editor.
    if (editor_ && editorLoaded_.X >= 0 && editorLoaded_.Y >= 0 && !editorStoring_) {
        editorStoring_ = true;
        SetEditText(editorLoaded_.X, editorLoaded_.Y, editor_->text());
        editorStoring_ = false;
    }
}

void TCustomExGrid::UpdateEdit()
{
    if (!CanEditShow())
        return;
    if (!editor_) {
        editor_ = CreateEditor();
        editor_->SetFocusColor(editFocusColor_);
    }
    // Contents are loaded only when the cursor is on another cell than the editor. The old text is
    // stored first, under the old position. For the same cell the editor is merely placed again,
    // so scrolling does not wipe what is being typed.
    if (!(editorLoaded_ == cur_)) {
        if (editor_->isVisible())
            UpdateText();
        editorLoaded_ = cur_;
        editor_->UpdateContents();
        editor_->selectAll();
        if (OnEditing)
            OnEditing(this);
    }
    const QRect r = CellRect(cur_.X, cur_.Y);
    editor_->Move(r);
}

void TCustomExGrid::InvalidateEditor()
{
    if (editor_ && editor_->isVisible())
        editor_->Move(CellRect(cur_.X, cur_.Y));
}

void TCustomExGrid::ShowEditorChar(QChar ch)
{
    // Lifts the focus condition in CanEditShow for this one call, so a typed character can open
    // the editor before the focus has arrived.
    forceEditorShow_ = true;
    ShowEditor();
    forceEditorShow_ = false;
    if (editor_ && editor_->isVisible()) {
        editor_->setFocus();
        editor_->TypeChar(ch);
    }
}

void TCustomExGrid::HandleCommit() { UpdateText(); }

bool TCustomExGrid::event(QEvent* e)
{
    if (IsWindowMessage(e, WM_EDITOR_COMMIT)) {
        HandleCommit();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // QWidget::event would use Tab to move the focus to another widget, so with goTabs the key
        // goes to the key handler directly. With row selection it keeps its usual meaning.
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && options_.testFlag(goTabs) &&
            !options_.testFlag(goRowSelect)) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QWidget::event(e);
}

void TCustomExGrid::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        // Row fonts are copies made from the old font or set by hand; both kinds are dropped, and
        // the rows follow the new font.
        rowFonts_.clear();
        cols_->SetOwnerFont(font());
        if (editor_)
            editor_->setFont(font());
    }
    QWidget::changeEvent(e);
}

void TCustomExGrid::resizeEvent(QResizeEvent*)
{
    UpdateScrollBars();
    // A larger window shows more rows and columns, so a view near the end is pulled back to fill
    // the new space.
    if (topLeft_.Y > MaxTopRow() || topLeft_.X > MaxLeftCol())
        ApplyTopLeft(qMin(topLeft_.X, MaxLeftCol()), qMin(topLeft_.Y, MaxTopRow()));
    InvalidateEditor();
    update();
}

void TCustomExGrid::focusInEvent(QFocusEvent* e)
{
    update();
    // Editor mode outlasts a loss of focus, so this call brings the editor back on the current
    // cell.
    UpdateEdit();
    QWidget::focusInEvent(e);
}

void TCustomExGrid::focusOutEvent(QFocusEvent* e)
{
    update();
    // The editor hides (its text written back) unless the focus went to it; editor mode stays.
    if (editor_ && editor_->isVisible() && QApplication::focusWidget() != editor_) {
        UpdateText();
        // With no cell noted, the next UpdateEdit loads the text afresh instead of showing what
        // the editor held before.
        editorLoaded_ = {-1, -1};
        editor_->Hide();
    }
    QWidget::focusOutEvent(e);
}

// ---- helpers shared by the grid family -----------------------------------------------------

void TCustomExGrid::DrawCheckBox(QPainter& p, const QRect& r, Qt::CheckState state, bool enabled)
{
    // The box is 15 pixels square and centred in the cell: a cell 40 wide leaves 25, so the box
    // starts 12 from the left.
    const QRect box(r.left() + (r.width() - 15) / 2, r.top() + (r.height() - 15) / 2, 15, 15);
    p.save();
    p.setPen(enabled ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0));
    p.setBrush(enabled ? Qt::white : QColor(0xF0, 0xF0, 0xF0));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    // A partly checked box gets the same tick as a checked one, only in grey; a disabled box with
    // a tick has it in grey too.
    if (state != Qt::Unchecked) {
        QPen pen(state == Qt::PartiallyChecked || !enabled ? QColor(0x80, 0x80, 0x80) : Qt::black);
        pen.setWidth(2);
        p.setPen(pen);
        p.drawLine(box.left() + 3, box.top() + 7, box.left() + 6, box.top() + 10);
        p.drawLine(box.left() + 6, box.top() + 10, box.left() + 11, box.top() + 4);
    }
    p.restore();
}

QString TCustomExGrid::GetExGridExeName()
{
    return QCoreApplication::applicationFilePath().left(256);
}

bool TCustomExGrid::ShellOpen(const QString& fileName)
{
    const QFileInfo info(fileName);
    QString error;
    // The tests go from the folder to the file to the opening itself, so the message names the
    // first thing that failed. The caller gets false only after the user has seen the message.
    if (!info.dir().exists())
        error = QStringLiteral("错误: 目录错误");
    else if (!info.exists())
        error = QStringLiteral("错误:没有找到文件");
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        error = QStringLiteral("执行") + fileName + QStringLiteral("出错！");
    if (error.isEmpty())
        return true;
    ShowSystemMessageBox(error, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    return false;
}

QString TCustomExGrid::GetExGridExePath()
{
    QString dir = QFileInfo(GetExGridExeName()).absolutePath();
    // The path of a root folder already ends in a slash, so one is added only where it is lacking
    // and file names can be appended directly.
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}
