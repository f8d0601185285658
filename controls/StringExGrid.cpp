/*
 * Keeps a grid's texts and per-row objects in rows_, one RowStore per row, while row 0 is read
 * from and written to the column captions instead. Reads go through HeldRow and writes through
 * RowAt; both first pull in a row still waiting on rowSource_, so a waiting row must never be read
 * from rows_ directly without checking sourceRow. Row operations keep the store, the colour, font
 * and flag maps and the owned linked grid in step. Cell writes and a new row source queue one
 * deferred width fit, and a left click on a title cell sets the sort state and may sort.
 */
#include "controls/StringExGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "controls/GridText.h"
#include "controls/InplaceEdit.h"
#include "controls/MoneyStyle.h"
#include "platform/Gbk.h"

TStringExGrid::TStringExGrid(QWidget* parent) : TDrawExGrid(parent)
{
    rows_.resize(size_t(RowCount()));
    SetCanHeaderMenu(true);
    // A double click on a size line fits that column; with Ctrl held it passes -1, which
    // AutoSizeCol takes as every column.
    OnSizeLineDblClick = [this](int col, bool& canLock) {
        AutoSizeCol(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier) ? -1 : col);
        canLock = false;
    };
    // The keys must match the object names BuildHeaderMenu gives its actions, because RunMenuItem
    // finds the command by that name. The map is public, so an entry can be replaced without
    // touching the menu.
    MenuCommands[QStringLiteral("HMenuItem1")] = [](TStringExGrid* g) { g->ShowFindDialog(); };
    MenuCommands[QStringLiteral("HMenuItem2")] = [](TStringExGrid* g) { g->ShowFilterDialog(false, QString()); };
    OnRepeatFind = [](TStringExGrid* g) { g->RepeatFind(); };
    MenuCommands[QStringLiteral("HMenuItem3")] = [](TStringExGrid* g) { g->ExportToExcel(); };
    MenuCommands[QStringLiteral("HMenuItem4")] = [](TStringExGrid* g) { g->ExportToWord(); };
    MenuCommands[QStringLiteral("HMenuItem5")] = [](TStringExGrid* g) { g->ExportToHtml(QString()); };
}

TStringExGrid::~TStringExGrid()
{
    // A layout the user changed is kept; a settings file that cannot be written must not stop
    // the window from closing.
    if (LayoutChanged)
        try {
            SaveColSetup();
        } catch (const std::exception& e) {
            qWarning("column layout not saved: %s", e.what());
        }
    // The owned linked grid has no Qt parent, so nothing else frees it. A grid handed in through
    // SetLinkGrid is held only in link_ and is not deleted here.
    delete ownLink_;
    delete headerMenu_;
}

// ---- cells ---------------------------------------------------------------------------------

TStringExGrid::RowStore& TStringExGrid::RowAt(int row)
{
    // A write past the end grows the store, which can move every RowStore, so a reference from an
    // earlier call must not be kept across this one.
    if (row >= int(rows_.size()))
        rows_.resize(size_t(row) + 1);
    RowStore& r = rows_[size_t(row)];
    // The row takes its source texts before the caller changes it; otherwise a later first read
    // would overwrite the change with the source's texts.
    if (r.sourceRow >= 0)
        TakeFromSource(row, r);
    return r;
}

// The caller checks that row lies inside rows_. The method is const yet may fill the row, which is
// why rows_ is mutable.
const TStringExGrid::RowStore& TStringExGrid::HeldRow(int row) const
{
    RowStore& r = rows_[size_t(row)];
    if (r.sourceRow >= 0)
        TakeFromSource(row, r);
    return r;
}

// Row colours live in maps beside the store, so a lookup there finds nothing for a waiting row
// until it is taken. This takes the row without needing a cell read, and ignores rows outside the
// store.
void TStringExGrid::TakeRowColours(int row) const
{
    if (row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].sourceRow >= 0)
        TakeFromSource(row, rows_[size_t(row)]);
}

void TStringExGrid::TakeFromSource(int row, RowStore& r) const
{
    const int sourceRow = r.sourceRow;
    // The mark is cleared before the source is called, so a row is taken once and a nested read of
    // the same row cannot start a second take.
    r.sourceRow = -1;
    std::optional<QColor> background, text;
    rowSource_->RowColours(sourceRow, background, text);
    // A colour equal to the grid's own is not stored, so the map holds entries only for rows that
    // really differ.
    if (background && *background != Color())
        rowColors_[row] = *background;
    if (text && *text != QApplication::palette().color(QPalette::Text))
        rowFontColors_[row] = *text;
    r.texts = SourceTexts(sourceRow);
}

std::vector<QString> TStringExGrid::SourceTexts(int sourceRow) const
{
    std::vector<QString> byIndex;
    rowSource_->RowTexts(sourceRow, byIndex);
    // The texts go to the positions their logical columns have now, so columns moved since
    // the source was set show their own texts.
    std::vector<QString> texts(static_cast<size_t>(ColCount()));
    // For example, if the column with ColIndex 3 now stands at position 1, byIndex[3] goes to
    // texts[1]. A column whose index the source did not supply keeps an empty text.
    for (int pos = 0; pos < ColCount(); ++pos) {
        const int index = GridCols()->Items(pos)->ColIndex;
        if (index >= 0 && size_t(index) < byIndex.size())
            texts[size_t(pos)] = byIndex[size_t(index)];
    }
    return texts;
}

void TStringExGrid::SetRowSource(std::shared_ptr<const TGridRowSource> source, int first, int count)
{
    rowSource_ = std::move(source);
    // last is one past the final row. With first 1, count 500 and 301 rows it is 301, so rows 1 to
    // 300 wait for source rows 0 to 299.
    const int last = std::min(first + count, RowCount());
    if (int(rows_.size()) < last)
        rows_.resize(size_t(last));
    // Fixed rows are skipped but the numbering still counts from first: with first 0 and one fixed
    // row, row 1 takes source row 1, not 0.
    for (int row = std::max(first, FixedRows()); row < last; ++row) {
        RowStore& r = rows_[size_t(row)];
        // Old texts go at once, while the row's objects stay, since a source supplies none.
        r.texts.clear();
        r.sourceRow = row - first;
    }
    // Every row's content may have changed, so the filter must copy the rows again before it is
    // next used.
    FilterCopyStale = true;
    QueueFitToRows();
    if (!Updating())
        update();
}

QString TStringExGrid::CellsPos(int position, int row) const
{
    // The title row is not in the store; its text is the column's caption.
    if (FixedRows() > 0 && row == 0 && position >= 0 && position < ColCount())
        return GridCols()->Items(position)->Caption2();
    // A row or position outside the store reads as empty rather than failing, so callers need no
    // range check of their own.
    if (row < 0 || row >= int(rows_.size()) || position < 0)
        return {};
    const auto& t = HeldRow(row).texts;
    return position < int(t.size()) ? t[size_t(position)] : QString();
}

void TStringExGrid::SetCellsPos(int position, int row, const QString& text)
{
    if (position < 0 || row < 0)
        return;
    if (FixedRows() > 0 && row == 0) {
        // Writing a title past the last column adds the columns up to it. Data rows do not do
        // this: their text is stored but the column count stays.
        if (position >= ColCount())
            SetColCount(position + 1);
        GridCols()->Items(position)->SetCaption(text);
        update();
        return;
    }
    WriteCellText(position, row, text);
    QueueFitToRows();
}

void TStringExGrid::WriteCellText(int position, int row, const QString& text)
{
    auto& t = RowAt(row).texts;
    if (position >= int(t.size())) {
        // A missing position already reads as empty, so storing an empty text there would only use
        // memory.
        if (text.isEmpty())
            return;
        // The row grows to the full column count at once, so filling it cell by cell resizes it
        // one time. A position beyond the columns gets just enough room: position 7 in a 5-column
        // grid gives 8 entries.
        t.resize(size_t(ColCount() > position ? ColCount() : position + 1));
    }
    t[size_t(position)] = text;
    if (!Updating())
        InvalidateCell(position, row);
    // An open editor on this cell would go on showing the old text, so it gets the new one too. It
    // is left alone while editorStoring_ is set or when editorLoaded_ is not the current cell.
    if (position == Col() && row == Row() && editor_ && editor_->isVisible() && !editorStoring_ &&
        editorLoaded_ == cur_)
        editor_->SetTextSilently(text);
}

QString TStringExGrid::Cells(int colIndex, int row) const
{
    const int pos = ColIndexToPos(colIndex);
    return pos < 0 ? QString() : CellsPos(pos, row);
}

void TStringExGrid::SetCells(int colIndex, int row, const QString& text)
{
    const int pos = ColIndexToPos(colIndex);
    if (pos >= 0)
        SetCellsPos(pos, row, text);
}

QObject* TStringExGrid::Objects(int position, int row) const
{
    // A waiting row is not taken here, because objects never come from the source.
    if (row < 0 || row >= int(rows_.size()) || position < 0 || !rows_[size_t(row)].objects)
        return nullptr;
    const auto& o = *rows_[size_t(row)].objects;
    return position < int(o.size()) ? o[size_t(position)] : nullptr;
}

void TStringExGrid::SetObjects(int position, int row, QObject* object)
{
    if (position < 0 || row < 0)
        return;
    // RowAt also takes the row's source texts. The list of objects is made on first use, so rows
    // without objects cost one null pointer; the grid stores the pointers and never deletes what
    // they point to.
    RowStore& r = RowAt(row);
    if (!r.objects)
        r.objects = std::make_unique<std::vector<QObject*>>();
    if (position >= int(r.objects->size()))
        r.objects->resize(size_t(position) + 1, nullptr);
    (*r.objects)[size_t(position)] = object;
}

QStringList TStringExGrid::Rows(int row) const
{
    QStringList out;
    for (int c = 0; c < ColCount(); ++c)
        out << CellsPos(c, row);
    return out;
}

void TStringExGrid::SetRows(int row, const QStringList& texts)
{
    // All columns are written, so a list shorter than the grid blanks the remaining cells. On the
    // title row this sets the captions.
    for (int c = 0; c < ColCount(); ++c)
        SetCellsPos(c, row, c < texts.size() ? texts.at(c) : QString());
}

QStringList TStringExGrid::Cols(int position) const
{
    QStringList out;
    // Reading a whole column takes every row that still waits for the source, which can be slow on
    // a long list.
    for (int r = 0; r < RowCount(); ++r)
        out << CellsPos(position, r);
    return out;
}

void TStringExGrid::SetCols(int position, const QStringList& texts)
{
    for (int r = 0; r < RowCount(); ++r)
        SetCellsPos(position, r, r < texts.size() ? texts.at(r) : QString());
}

int TStringExGrid::GetCurColIndex() const
{
    return Col() >= 0 && Col() < ColCount() ? GridCols()->Items(Col())->ColIndex : -1;
}

TGridCoord TStringExGrid::MouseToCell(int x, int y) { return MouseCoord(x, y); }

bool TStringExGrid::GetCellValue(int row, const QString& colName, double& value)
{
    if (row < 1 || row >= RowCount())
        return false;
    const int pos = FindColByName(colName);
    if (pos < 0)
        return false;
    const QString t = FormatNumberText(pos, CellsPos(pos, row));
    double v = 0;
    // Text that does not read as a number gives 0 and still returns true; false means only that
    // the row or the column name was not found.
    value = ReadFloatText(t, v) ? v : 0;
    return true;
}

int TStringExGrid::FindRowByText(int position, const QString& text) const
{
    // The match is exact, including case, and fixed rows are left out. The first matching row
    // wins.
    for (int r = FixedRows(); r < RowCount(); ++r)
        if (CellsPos(position, r) == text)
            return r;
    return -1;
}

void TStringExGrid::DefineColumns(int count, const QStringList& names, const QStringList& captions,
                                  const QList<int>& widths, const QList<int>& visible,
                                  const QList<int>& systemIds, const QList<int>& readOnly,
                                  const QList<int>& fixedVisible)
{
    SetColCount(count);
    // The lists are indexed by position and may be short. A missing name, caption or width leaves
    // the column as it was, while a missing flag counts as off.
    auto flag = [](const QList<int>& l, int i) { return i < l.size() && l.at(i) == 1; };
    for (int pos = FixedCols(); pos < ColCount(); ++pos) {
        TGridCol* c = GridCols()->Items(pos);
        if (pos < names.size())
            c->ColName = names.at(pos);
        if (pos < captions.size())
            c->SetCaption(captions.at(pos));
        if (pos < widths.size())
            c->Width = widths.at(pos);
        c->IsSystemID = flag(systemIds, pos);
        c->SetReadOnly(flag(readOnly, pos));
        c->IsFixedVisible = flag(fixedVisible, pos);
    }
    // Hiding runs after all columns are set up. Here i is a logical index looked up afresh for
    // each column, so the right one is hidden even if positions have shifted meanwhile. A column
    // flagged in fixedVisible stays shown whatever visible says.
    for (int i = FixedCols(); i < ColCount(); ++i)
        if (i < visible.size() && visible.at(i) == 0 && !flag(fixedVisible, i))
            HideColumn(ColIndexToPos(i));
    ColWidthsChanged();
}

QString TStringExGrid::GetEditText(int col, int row)
{
    QString t = CellsPos(col, row);
    if (OnGetEditText)
        OnGetEditText(this, col, row, t);
    return t;
}

void TStringExGrid::SetEditText(int col, int row, const QString& value)
{
    // What the user types is not a load: the column keeps the width it has while being edited.
    if (FixedRows() > 0 && row == 0)
        SetCellsPos(col, row, value);
    else if (col >= 0 && row >= 0)
        WriteCellText(col, row, value);
    // The hook runs after the text is stored, so it can read the cell and see the new value.
    if (OnSetEditText)
        OnSetEditText(this, col, row, value);
}

size_t TStringExGrid::CellStoreBytes() const
{
    size_t n = rows_.capacity() * sizeof(RowStore);
    for (const RowStore& r : rows_) {
        n += r.texts.capacity() * sizeof(QString);
        // Each non-null string counts 16 bytes plus 2 per character of capacity, so a capacity of
        // 10 adds 36. Strings that share one buffer are counted each time, and the object lists
        // are left out, so the total is an estimate.
        for (const QString& s : r.texts)
            if (!s.isNull())
                n += 16 + size_t(s.capacity()) * 2;
    }
    return n;
}

// ---- column and row moves ------------------------------------------------------------------

void TStringExGrid::MoveColumnData(int from, int to)
{
    for (RowStore& r : rows_) {
        // A row still waiting has no texts to move: SourceTexts places them by the columns'
        // positions at the time it is taken, so the move is already allowed for.
        if (r.texts.empty() && !r.objects)
            continue;
        // Both ends of the move must exist in the row, or the rotation would run past its end.
        const size_t need = size_t(qMax(from, to)) + 1;
        if (r.texts.size() < need)
            r.texts.resize(need);
        // Moving right shifts the columns between one place left: A B C D with from 1 and to 3
        // becomes A C D B. Moving left does the reverse, so from 3 to 1 gives A D B C.
        if (from < to)
            std::rotate(r.texts.begin() + from, r.texts.begin() + from + 1, r.texts.begin() + to + 1);
        else
            std::rotate(r.texts.begin() + to, r.texts.begin() + from, r.texts.begin() + from + 1);
        if (r.objects) {
            auto& o = *r.objects;
            if (o.size() < need)
                o.resize(need, nullptr);
            if (from < to)
                std::rotate(o.begin() + from, o.begin() + from + 1, o.begin() + to + 1);
            else
                std::rotate(o.begin() + to, o.begin() + from, o.begin() + from + 1);
        }
    }
}

void TStringExGrid::MoveRowData(int from, int to)
{
    if (int(rows_.size()) < RowCount())
        rows_.resize(size_t(RowCount()));
    // Whole RowStores are rotated, so texts, objects and the source row mark stay together and a
    // waiting row can be moved without being taken.
    if (from < to)
        std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
    else
        std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
}

void TStringExGrid::RowMoved(int from, int to)
{
    TDrawExGrid::RowMoved(from, to);
}

void TStringExGrid::AfterRowMoved(int from, int to)
{
    if (ownLink_)
        ownLink_->MoveRow(from, to);
}

// ---- rows ----------------------------------------------------------------------------------

void TStringExGrid::SetRowCount(int value)
{
    TDrawExGrid::SetRowCount(value);
    // The size comes from RowCount() after the base call rather than from value, so the store
    // follows the count the base settled on. Rows cut off lose their texts and objects.
    rows_.resize(size_t(RowCount()));
    if (ownLink_)
        ownLink_->SetRowCount(RowCount());
}

bool TStringExGrid::InsertRow(int row)
{
    bool can = true;
    if (OnRowAdding)
        OnRowAdding(row, can);
    if (!can)
        return false;
    SetRowCount(RowCount() + 1);
    const int last = RowCount() - 1;
    // When heights are kept per row, the new last row gets the default height before it is moved
    // into place.
    if (!rowHeights_.empty())
        rowHeights_[size_t(last)] = DefaultRowHeight();
    int target = last;
    // The row is added at the end and then moved up. With 5 rows and row 2 asked for, new row 5
    // moves to 2 and rows 2 to 4 become 3 to 5. Row 0, a negative row or one past the end leaves
    // it last.
    if (row >= 1 && row < last) {
        MoveRow(last, row);
        if (ownLink_)
            ownLink_->MoveRow(last, row);
        target = row;
    }
    FocusCell(Col(), target, true);
    return true;
}

void TStringExGrid::ClearRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    if (row >= FixedRows()) {
        if (row < int(rows_.size())) {
            rows_[size_t(row)].texts.clear();
            rows_[size_t(row)].objects.reset();
            // Without this the next read would bring the source's texts back into the cleared row.
            rows_[size_t(row)].sourceRow = -1;
        }
        rowColors_.erase(row);
        rowFonts_.erase(row);
        rowFontColors_.erase(row);
        rowFlags_.erase(row);
    } else {
        // Clearing a fixed row resets the column definitions themselves: names, captions, types
        // and control types of all columns, though not their widths or order.
        for (int c = 0; c < ColCount(); ++c) {
            TGridCol* col = GridCols()->Items(c);
            col->ColName.clear();
            col->SetCaption(QString());
            col->IsSystemID = false;
            col->SetDataTypePro(dpString);
            col->SetControlType(ctDefault);
        }
    }
    if (ownLink_)
        ownLink_->ClearRow(row);
    InvalidateRow(row);
}

bool TStringExGrid::DeleteRow(int row)
{
    bool can = true;
    if (OnRowDeleting)
        OnRowDeleting(row, can);
    if (!can || row > RowCount() - 1 || row < 0)
        return false;
    ClearRow(row);
    // With fewer than three rows the row is emptied but stays, and the caller gets false although
    // the content is gone.
    if (RowCount() < 3)
        return false;
    // The focus leaves the row before it goes. With 5 rows, deleting row 2 focuses row 3 and
    // deleting row 4 focuses row 3, never a fixed row.
    if (row == Row()) {
        const int next = row == RowCount() - 1 ? row - 1 : row + 1;
        FocusCell(Col(), qMax(FixedRows(), next), true);
    }
    const int last = RowCount() - 1;
    // The emptied row moves to the end, so that lowering the row count below drops exactly that
    // one.
    MoveRow(row, last);
    if (ownLink_)
        ownLink_->MoveRow(row, last);
    // Row colours, fonts and flags follow the rows that move up.
    for (int r = row; r < last; ++r) {
        // One step moves the entry of row r + 1 to r, or erases r's entry if the row below has
        // none. Rows must be handled in rising order: each step frees the key that the next one
        // fills.
        auto shift = [r](auto& map) {
            auto below = map.find(r + 1);
            if (below != map.end()) {
                map[r] = below->second;
                map.erase(r + 1);
            } else {
                map.erase(r);
            }
        };
        shift(rowColors_);
        shift(rowFonts_);
        shift(rowFontColors_);
        shift(rowFlags_);
    }
    SetRowCount(RowCount() - 1);
    return true;
}

void TStringExGrid::ClearRows()
{
    // The fixed rows below the title one reset their columns; the data rows are emptied in one
    // pass, and the grid is repainted once rather than row by row.
    const int firstData = std::max(1, FixedRows());
    for (int r = 1; r < std::min(firstData, RowCount()); ++r)
        ClearRow(r);
    const size_t last = std::min(rows_.size(), size_t(std::max(RowCount(), 0)));
    for (size_t r = size_t(firstData); r < last; ++r) {
        rows_[r].texts.clear();
        rows_[r].objects.reset();
        rows_[r].sourceRow = -1;
    }
    const auto dataRow = [this, firstData](int row) { return row >= firstData && row < RowCount(); };
    // Only entries of existing data rows go; those of fixed rows are kept.
    std::erase_if(rowColors_, [&](const auto& entry) { return dataRow(entry.first); });
    std::erase_if(rowFonts_, [&](const auto& entry) { return dataRow(entry.first); });
    std::erase_if(rowFontColors_, [&](const auto& entry) { return dataRow(entry.first); });
    std::erase_if(rowFlags_, [&](const auto& entry) { return dataRow(entry.first); });
    // The source is released only after the marks are gone, since TakeFromSource uses rowSource_
    // without a null check for any row whose sourceRow is 0 or more.
    rowSource_.reset();
    update();
    if (editor_)
        editor_->SetTextSilently(QString());
    if (ownLink_)
        ownLink_->ClearRows();
    FilterCopyStale = true;
}

void TStringExGrid::ResetColumns()
{
    // The current column is brought to 0 or 1 first, so it still exists once only two columns
    // remain.
    SetCol(qMin(1, ColCount() - 1));
    SetColCount(2);
    // Earlier column moves may have left other indexes here, so both columns get the index of
    // their position again.
    GridCols()->Items(0)->ColIndex = 0;
    GridCols()->Items(1)->ColIndex = 1;
    update();
}

// ---- linked grid ---------------------------------------------------------------------------

void TStringExGrid::SetCreateLinkGrid(bool value)
{
    if (value == (ownLink_ != nullptr))
        return;
    if (value) {
        // Created without a parent, so this grid must delete it. It gets the same row count, and
        // row changes made here are repeated on it so that row n matches in both.
        ownLink_ = new TStringExGrid(nullptr);
        ownLink_->setObjectName(QStringLiteral("LinkGrid"));
        ownLink_->SetColCount(10);
        ownLink_->SetRowCount(RowCount());
        ownLink_->setProperty("Tag", 99);
        ownLink_->hide();
        link_ = ownLink_;
    } else {
        delete ownLink_;
        ownLink_ = nullptr;
        link_ = nullptr;
    }
}

void TStringExGrid::SetLinkGrid(TStringExGrid* grid)
{
    // Any owned linked grid is deleted before another is set. The new one stays the caller's, and
    // later row changes are not passed on to it, as those go through ownLink_ alone. Passing this
    // grid itself clears the link.
    SetCreateLinkGrid(false);
    link_ = grid == this ? nullptr : grid;
}

// ---- header menu ---------------------------------------------------------------------------

void TStringExGrid::SetCanHeaderMenu(bool value)
{
    TDrawExGrid::SetCanHeaderMenu(value);
    // An existing menu is kept, so turning the option on twice does not build a second one.
    if (value && !headerMenu_)
        BuildHeaderMenu();
    else if (!value) {
        delete headerMenu_;
        headerMenu_ = nullptr;
    }
}

void TStringExGrid::BuildHeaderMenu()
{
    headerMenu_ = new QMenu(this);
    headerMenu_->setObjectName(QStringLiteral("FHeaderMenu"));
    auto add = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        // The object name, not the caption, is what RunMenuItem looks up, so captions can change
        // freely but names cannot.
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, a] { RunMenuItem(a); });
    };
    add(headerMenu_, "HMenuItem1", QStringLiteral("查  找"));
    add(headerMenu_, "HMenuItem2", QStringLiteral("过  滤"));
    QMenu* sub = headerMenu_->addMenu(QStringLiteral("导  出"));
    sub->setObjectName(QStringLiteral("HSubMenuItem1"));
    add(sub, "HMenuItem3", QStringLiteral("导出到EXCEL"));
    add(sub, "HMenuItem4", QStringLiteral("导出到Word"));
    add(sub, "HMenuItem5", QStringLiteral("导出到HTML"));
}

void TStringExGrid::RunMenuItem(QAction* item)
{
    bool canRun = true;
    // The handler sees every item first and can stop it by clearing canRun. An item without a
    // command then does nothing.
    if (OnClickMenuEvent)
        OnClickMenuEvent(item, canRun);
    if (!canRun)
        return;
    const auto it = MenuCommands.find(item->objectName());
    if (it != MenuCommands.end() && it->second)
        it->second(this);
}

void TStringExGrid::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TDrawExGrid::KeyDown(key, shift);
    // The base takes key by reference and runs first, so if it changes the key, F3 is no longer
    // seen here.
    if (key == Qt::Key_F3 && OnRepeatFind)
        OnRepeatFind(this);
}

// ---- column widths -------------------------------------------------------------------------

void TStringExGrid::AutoSizeCol(int position)
{
    if (position < 0) {
        for (int i = 0; i < ColCount(); ++i)
            AutoSizeCol(i);
        return;
    }
    if (position >= ColCount())
        return;
    TGridCol* c = GridCols()->Items(position);
    QString header = c->Caption();
    // Only the part after the first bar is measured: "Stock|Qty" counts as "Qty".
    const int bar = header.indexOf(u'|');
    if (bar >= 0)
        header = header.mid(bar + 1);
    header = header.left(20);
    // Each pass removes one semicolon and keeps the longer side, the right one on a tie.
    // "ab;cdef;g" becomes "cdef;g" and then "cdef", so the loop always ends.
    while (header.contains(u';')) {
        const int semi = header.indexOf(u';');
        const QString before = header.left(semi), after = header.mid(semi + 1);
        header = before.size() > after.size() ? before.left(20) : after;
    }
    const QFontMetrics fm(font());
    const int headerWidth = fm.horizontalAdvance(header) + 4;
    int longest = 0;
    const bool numeric = c->DataType != TFieldType::ftUnknown && c->DataType != TFieldType::ftString;
    for (int r = 1; r < RowCount(); ++r) {
        int len;
        if (numeric) {
            double v = 0;
            GetCellValue(r, c->ColName, v);
            // Numbers are sized by digits: 1234.5 in a column with 2 decimals counts 4 + 2 + 4 =
            // 10 characters. A value that cannot be read counts as 0.
            len = int(QString::number(qint64(std::trunc(v))).size()) + c->DataDec() + 4;
        } else {
            // Length is in GBK bytes, so a Chinese character counts as two Latin ones, close to
            // its width on screen.
            len = GbkByteLength(CellsPos(position, r)) + 2;
        }
        longest = qMax(longest, len);
    }
    // A width below 1 means a hidden column, and giving it a width would show it again.
    if (c->Width < 1)
        return;
    const int a = fm.horizontalAdvance(u'A');
    // With an A of 7 pixels and a header width of 50, a longest text of 10 gives 67 and one of 5
    // gives 54. Unlike the widening methods, this can also make a column narrower.
    c->Width = longest * a > headerWidth ? a * longest - 3 : headerWidth + 4;
    ColWidthsChanged();
}

namespace {

// Text columns share the grid's spare width, except those that hold one character (a side mark).
bool TakesSpareWidth(const TGridCol& c)
{
    const TDataTypePro k = c.DataTypePro();
    return c.DataWidth() != 1 && (k == dpString || k == dpInteger || k == dpCode || k == dpOrderNo);
}

}  // namespace

void TStringExGrid::WidenColsToText(const QList<int>& positions, int maxWidth)
{
    constexpr int kRowsMeasured = 1000;  // enough to fit the rows a user sees without a long wait
    const QFontMetrics fm(font());
    const int lastRow = qMin(RowCount() - 1, kRowsMeasured);
    bool changed = false;
    for (const int position : positions) {
        if (position < 0 || position >= ColCount())
            continue;
        TGridCol* c = GridCols()->Items(position);
        if (c->Width < 1)
            continue;
        int widest = 0;
        // The stored text is measured, not the formatted one, and reading it takes waiting rows
        // from the source.
        for (int r = FixedRows(); r <= lastRow; ++r)
            widest = qMax(widest, fm.horizontalAdvance(CellsPos(position, r)));
        // A widest text of 100 pixels asks for 108, or for 90 if maxWidth is 90.
        const int wanted = qMin(widest + 8, maxWidth);
        if (wanted > c->Width) {
            c->Width = wanted;
            changed = true;
        }
    }
    if (changed)
        ColWidthsChanged();
}

void TStringExGrid::FitDateCol(int position)
{
    SetColWidths(position, fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 12);
}

void TStringExGrid::QueueFitToRows()
{
    // Many writes in a row share one fit: the first queues it and the rest return here until it
    // has run.
    if (!fitToRows_ || fitQueued_)
        return;
    fitQueued_ = true;
    // The queued call runs from the event loop, after the current load has returned, and Qt drops
    // it if the grid is destroyed first. The flag is cleared before fitting so that later writes
    // can queue again.
    QMetaObject::invokeMethod(this, [this] {
        fitQueued_ = false;
        // A width the user set with the mouse in this session is theirs to keep.
        if (!LayoutChanged)
            FitColWidthsToRows();
    }, Qt::QueuedConnection);
}

void TStringExGrid::FitColWidthsToRows()
{
    constexpr int kRowsMeasured = 1000;  // enough to fit the rows a user sees without a long wait
    constexpr int kWidestFit = 300;      // a long memo scrolls rather than taking the whole grid
    const QFontMetrics fm(font());
    std::vector<int> widest(size_t(ColCount()), 0);
    const auto fitted = [this](int position) {
        const TGridCol* c = GridCols()->Items(position);
        // Multi-line cells wrap, and the money and check styles draw to their own layout.
        const bool ownLayout = (c->ControlType() == ctCurrency && CurrencyStyle()->DrawCurrency()) ||
                               c->ControlType() == ctCheck || c->AutoEnter;
        return c->Width >= 1 && !c->IsSystemID && !ownLayout;
    };
    // With one fixed row and 5000 stored rows the last row measured is min(5000, 1001, 5000) - 1 =
    // 1000, so rows 1 to 1000 are read. The store's size is a limit too, because rows_ is indexed
    // directly.
    const int lastRow = std::min({RowCount(), FixedRows() + kRowsMeasured, int(rows_.size())}) - 1;
    for (int r = FixedRows(); r <= lastRow; ++r) {
        // Rows still waiting for their source are read without being taken from it.
        const RowStore& held = rows_[size_t(r)];
        const std::vector<QString> texts = held.sourceRow >= 0 ? SourceTexts(held.sourceRow) : held.texts;
        for (int p = FixedCols(); p < ColCount() && size_t(p) < texts.size(); ++p)
            if (!texts[size_t(p)].isEmpty() && fitted(p))
                widest[size_t(p)] = qMax(widest[size_t(p)], fm.horizontalAdvance(DisplayText(p, r, texts[size_t(p)])));
    }
    bool changed = false;
    for (int p = FixedCols(); p < ColCount(); ++p) {
        TGridCol* c = GridCols()->Items(p);
        // The text is painted 2 pixels in from each edge, inside the grid line.
        const int wanted = qMin(widest[size_t(p)] + 8, kWidestFit);
        // A column with no measured text keeps its width. A widest text of 120 asks for 128, and
        // one of 400 is held to 300.
        if (widest[size_t(p)] > 0 && wanted > c->Width) {
            c->Width = wanted;
            changed = true;
        }
    }
    if (changed)
        ColWidthsChanged();
}

void TStringExGrid::AutoFitColWidths()
{
    const QFontMetrics fm(font());
    for (int i = FixedCols(); i < ColCount(); ++i) {
        TGridCol* c = GridCols()->Items(i);
        if (c->Width < 1 || c->IsSystemID || !c->SaveColCustom)
            continue;
        AutoSizeCol(i);
        const QString field = c->CaptionAsFieldName(QStringLiteral("_"));
        // Numeric columns get room for at least "12345678.00", except the two fields named here,
        // which keep the width AutoSizeCol gave them.
        if (IsNumericKind(c->DataTypePro()) && field != QStringLiteral("颜色") && field != QStringLiteral("尺码"))
            c->Width = qMax(fm.horizontalAdvance(QStringLiteral("12345678.00")), c->Width);
        if (c->ControlType() == ctDate)
            c->Width = qMax(fm.horizontalAdvance(c->DataTypePro() == dpDateTime
                                                     ? QStringLiteral("2004-01-01 12:30:31")
                                                     : QStringLiteral("2004-01-01")) + 20,
                            c->Width);
    }
    int used = 0, visible = 0, textLike = 0;
    for (int i = 0; i < ColCount(); ++i) {
        const TGridCol* c = GridCols()->Items(i);
        if (c->Width < 1)
            continue;
        used += c->Width;
        ++visible;
        if (i >= FixedCols() && TakesSpareWidth(*c))
            ++textLike;
    }
    const int sb = vScroll_->isVisible() ? vScroll_->width() + 2 : 0;
    // Fixed columns count as used width but get no share. The scroll bar is subtracted only while
    // it is shown.
    const int spare = width() - used - (2 * visible + 2 + sb);
    if (spare > 0 && textLike > 0)
        for (int i = FixedCols(); i < ColCount(); ++i) {
            TGridCol* c = GridCols()->Items(i);
            if (c->Width >= 1 && TakesSpareWidth(*c))
                c->Width += spare / textLike + 2;
        }
    ColWidthsChanged();
}

// ---- painting ------------------------------------------------------------------------------

void TStringExGrid::DrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state)
{
    if (DefaultDrawing && !(FixedRows() > 0 && row == 0)) {
        TGridCol* c = GridCols()->Items(col);
        const QString text = DisplayText(col, row, CellsPos(col, row));
        const TDataTypePro kind = c->DataTypePro();
        // The current numeric cell leaves its text, as shown, in the column's CurValue.
        if (IsNumericKind(kind) && col == Col() && row == Row())
            c->CurValue = text;
        const bool special = (c->ControlType() == ctCurrency && CurrencyStyle()->DrawCurrency()) ||
                             c->ControlType() == ctCheck;
        if (!special) {
            if (c->AutoEnter && (kind == dpString || kind == dpCode)) {
                const QFontMetrics fm(p.font());
                // A cell 80 pixels wide with a 0 of 8 pixels holds 80 / 8 - 1 = 9 bytes per line;
                // the outer qMax keeps at least one in a very narrow cell.
                const int perLine = qMax(1, rect.width() / qMax(1, fm.horizontalAdvance(u'0')) - 1);
                int cut = text.indexOf(u'\n');
                // A line break in the text decides the split; only without one is it cut by width.
                // The limit is in GBK bytes, but cut must be a QString index, hence the size of
                // the shortened string.
                if (cut < 0 && GbkByteLength(text) > perLine)
                    cut = int(GbkLeft(text, perLine).size());
                if (cut >= 0) {
                    const QString first = text.left(cut);
                    QString second = text.mid(cut);
                    if (second.startsWith(u'\n'))
                        second.remove(0, 1);
                    const int mid = rect.top() + rect.height() / 2 + 3;
                    p.drawText(QRect(rect.left() + 1, rect.top(), rect.width() - 1, mid - rect.top()),
                               Qt::AlignLeft | Qt::AlignVCenter, first);
                    p.drawText(QRect(rect.left() + 1, mid, rect.width() - 1, rect.bottom() - mid),
                               Qt::AlignLeft | Qt::AlignTop, second);
                    // Painting itself makes the row taller for the second line. Once it has the
                    // double height the test fails, so repainting does not set it again.
                    if (RowHeights(row) < 2 * DefaultRowHeight())
                        SetRowHeights(row, 2 * DefaultRowHeight());
                } else {
                    p.drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
                }
            } else if (!text.isEmpty()) {
                // One line, clipped to the cell, 2 pixels from the aligned edge.
                const Qt::Alignment align = c->Alignment == taRightJustify ? Qt::AlignRight
                                          : c->Alignment == taCenter      ? Qt::AlignHCenter
                                                                          : Qt::AlignLeft;
                p.drawText(rect.adjusted(2, 0, -2, 0), int(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
            }
        } else {
            DrawSpecialCell(p, col, row, rect, state, text);
        }
    }
    TDrawExGrid::DrawCell(p, col, row, rect, state);
}

QString TStringExGrid::DisplayText(int position, int row, const QString& text) const
{
    const TGridCol* c = GridCols()->Items(position);
    const TDataTypePro kind = c->DataTypePro();
    // The row number replaces any stored text, so it stays in sequence after sorts and moves.
    if (kind == dpOrderNo)
        return QString::number(row);
    if (!IsNumericKind(kind))
        return text;
    const QString shown = FormatNumberText(position, text);
    double v = 0;
    // A readable zero such as "0.00" shows as "0" or as nothing, depending on ShowZero. Blank text
    // stays as it is, and text that is not a number is shown as FormatNumberText returns it.
    if (!shown.trimmed().isEmpty() && ReadFloatText(shown, v) && v == 0)
        return c->ShowZero ? QStringLiteral("0") : QString();
    return shown;
}

// ---- sorting by a header click -------------------------------------------------------------

void TStringExGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl)
{
    // A press left over from an earlier click is forgotten, so a release can sort only after a
    // single left press on the title row.
    sortPressCol_ = -1;
    if (button == Qt::LeftButton && !dbl && FixedRows() > 0) {
        const TGridCoord cell = MouseCoord(x, y);
        if (cell.Y == 0)
            sortPressCol_ = cell.X;
    }
    TDrawExGrid::MouseDown(button, shift, x, y, dbl);
}

void TStringExGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // Both states are read before the base handles the release, which may end them. A column
    // picked up but not moved to another place does not count as moving, so a plain click still
    // sorts.
    const bool wasMoving = GridState() == gsColMoving && movePos_ != moveIndex_;
    const bool wasSizing = GridState() == gsColSizing;
    TDrawExGrid::MouseUp(button, shift, x, y);
    if (wasMoving || wasSizing)
        LayoutChanged = true;
    if (button != Qt::LeftButton || sortPressCol_ < 0 || wasMoving || wasSizing)
        return;
    const TGridCoord cell = MouseCoord(x, y);
    const int col = sortPressCol_;
    sortPressCol_ = -1;
    // The button must come up over the same title cell it went down on; dragging away cancels the
    // sort.
    if (cell.Y != 0 || cell.X != col)
        return;
    const QRect r = CellRect(col, 0);
    // Five pixels at each edge are left to the size lines: for a column from 100 to 179, only x
    // from 105 to 174 sorts.
    if (x - r.left() < 5 || r.right() - x < 5)
        return;
    // Clicks on one column alternate, starting with ascending; another column starts at ascending
    // again.
    const TSortDirection dir = lastSortCol_ == col && lastSortDirection_ == sdAscending ? sdDescending
                                                                                       : sdAscending;
    lastSortCol_ = col;
    lastSortDirection_ = dir;
    SortOptions.SortDirection = dir;
    SortedCol = col;
    // The column and direction are recorded even when CanSort is off; only the reordering of rows
    // is skipped.
    if (SortOptions.CanSort)
        SortByColumn(col);
}
