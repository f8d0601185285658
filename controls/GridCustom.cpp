/*
 * Lets the user rename, show and hide the columns of a grid through a table with one row per
 * column. The table is filled from the grid, and the name, visibility and style controls change
 * only the table until Save carries it over and stores the layout. Restore is the exception: it
 * erases the stored style at once and then goes through Save itself. Rows are tied to grid columns
 * by the logical number in a hidden table column, because positions can change while the grid is
 * edited.
 */
#include "controls/GridCustom.h"

#include <QComboBox>
#include <QKeyEvent>
#include <algorithm>

#include "controls/GridColSetup.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "controls/XpButton.h"
#include "platform/IniFile.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

namespace {

// These are the same texts as in the stored visibility list, so ChangeStyle can put stored items
// straight into the cells.
const QString kShown = QStringLiteral("1");
const QString kHidden = QStringLiteral("0");

}  // namespace

// The grid is held by reference and must outlive the dialog.
TfrmGridCustom::TfrmGridCustom(TStringExGrid& grid, QWidget* parent) : QDialog(parent), grid_(grid)
{
    using T = TfrmGridCustom;
    TWindowBuilder b(this);
    b.Window("frmGridCustom", QStringLiteral("自定义表格列"), {400, 307});

    CustomGrid = b.Add<TStringExGrid>(this, "CustomGrid", QString(), {8, 8, 292, 291});
    CustomGrid->SetCanHeaderMenu(false);
    CustomGrid->SetColCount(6);
    CustomGrid->SetFixedCols(1);
    CustomGrid->SetOptions(CustomGrid->Options() | goEditing);
    const QStringList captions{QStringLiteral("序列"), QStringLiteral("默认名称"), QStringLiteral("用户名称"),
                               QStringLiteral("显示"), QStringLiteral("列名"), QStringLiteral("固定列")};
    const int widths[] = {36, 100, 100, 40, 40, 40};
    for (int c = 0; c < 6; ++c) {
        TGridCol* col = CustomGrid->GridCols()->Items(c);
        // SelectCell recognises the visibility column by this number, whatever position it has.
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        col->Width = widths[c];
    }
    CustomGrid->GridCols()->Items(colDefaultName)->SetReadOnly(true);
    CustomGrid->GridCols()->Items(colShow)->SetControlType(ctCheck);
    // Both hidden columns still carry data: Save needs the logical number, and ShowLeast and
    // SelectCell need the mark for columns that stay visible.
    CustomGrid->HideColumn(colFixed);
    CustomGrid->HideColumn(colColIndex);
    // The handler does not use the flag that could refuse a selection; it only switches whether
    // the cell can be edited.
    CustomGrid->OnSelectCell = [this](QObject*, int col, int row, bool&) { SelectCell(col, row); };

    btnRestore = b.Add<TXpButton>(this, "btnRestore", QStringLiteral("恢复配置"), {308, 8, 80, 25}, &T::Restore);
    btnDefaultName =
        b.Add<TXpButton>(this, "btnDefaultName", QStringLiteral("默认名称"), {308, 40, 80, 25}, &T::DefaultNames);
    btnShowAll = b.Add<TXpButton>(this, "btnShowAll", QStringLiteral("全部显示"), {308, 72, 80, 25}, &T::ShowAll);
    btnShowLeast = b.Add<TXpButton>(this, "btnShowLeast", QStringLiteral("最少显示"), {308, 104, 80, 25}, &T::ShowLeast);
    btnSave = b.Add<TXpButton>(this, "btnSave", QStringLiteral("保  存"), {308, 208, 80, 25}, &T::Save);
    btnCancel = b.Add<TXpButton>(this, "btnCancel", QStringLiteral("取  消"), {308, 240, 80, 25}, &QDialog::reject);
    btnUp = b.Add<TXpButton>(this, "btnUp", QStringLiteral("上 移"), {308, 136, 80, 25});
    btnDown = b.Add<TXpButton>(this, "btnDown", QStringLiteral("下 移"), {308, 168, 80, 25});
    btnUp->hide();
    btnDown->hide();
    cbxColSetup = b.Add<QComboBox>(this, "cbxColSetup", QString(), {308, 274, 80, 22});
    // The place in this list is the style number used in the file, so the order of the entries
    // must not change.
    for (const char* name : {"样式 一", "样式 二", "样式 三", "样式 四", "样式 五"})
        cbxColSetup->addItem(QString::fromUtf8(name));
    Fill();
    // The activated signal comes only from a choice by the user, so setting the index in Fill does
    // not trigger ChangeStyle and overwrite the rows.
    connect(cbxColSetup, &QComboBox::activated, this, &TfrmGridCustom::ChangeStyle);
}

void TfrmGridCustom::Fill()
{
    cbxColSetup->setCurrentIndex(grid_.ColSetupStyle);
    // Sorting these as text puts 10 before 2: the numbers 1, 2 and 10 are listed as 1, 10, 2.
    std::vector<int> numbers;
    for (int n = qMax(0, grid_.PrintFixCols); n < grid_.ColCount(); ++n) {
        const int p = grid_.ColIndexToPos(n);
        if (p >= 0 && !grid_.GridCols()->Items(p)->IsSystemID)
            numbers.push_back(n);
    }
    // Listed in the text order of their logical numbers, as the dialog always showed them.
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](int a, int b) { return QString::number(a) < QString::number(b); });
    // One row is kept below the header even when no column qualifies. Its cells stay blank, and
    // the methods that walk the rows must cope with that.
    CustomGrid->SetRowCount(qMax(2, int(numbers.size()) + 1));
    int row = 1;
    for (int n : numbers) {
        const TGridCol* c = grid_.GridCols()->Items(grid_.ColIndexToPos(n));
        CustomGrid->SetCells(colSerial, row, QString::number(row));
        // The default name is empty until a caption is first customised, and until then the
        // current caption is the default.
        CustomGrid->SetCells(colDefaultName, row, c->DefaultCaption.isEmpty() ? c->Caption() : c->DefaultCaption);
        CustomGrid->SetCells(colUserName, row, c->Caption());
        CustomGrid->SetCells(colShow, row, c->Width < 0 ? kHidden : kShown);
        CustomGrid->SetCells(colColIndex, row, QString::number(n));
        CustomGrid->SetCells(colFixed, row, c->IsFixedVisible ? kShown : kHidden);
        ++row;
    }
}

int TfrmGridCustom::RowOfColIndex(int colIndex) const
{
    // Row and logical number do not match, since rows are sorted as text and system-id columns are
    // left out, so the row has to be searched for.
    for (int r = 1; r < CustomGrid->RowCount(); ++r)
        if (CustomGrid->Cells(colColIndex, r) == QString::number(colIndex))
            return r;
    return -1;
}

void TfrmGridCustom::SelectCell(int col, int row)
{
    // With the styles 一 to 三 a column marked to stay visible cannot be hidden.
    const bool showCell = col >= 0 && col < CustomGrid->ColCount() &&
                          CustomGrid->GridCols()->Items(col)->ColIndex == colShow;
    // Read-only applies to the whole table, so it is worked out again on each selection; otherwise
    // the lock from one cell would carry over to the next.
    CustomGrid->SetReadOnly(showCell && cbxColSetup->currentIndex() <= 2 &&
                            CustomGrid->Cells(colFixed, row) == kShown);
}

void TfrmGridCustom::DefaultNames()
{
    for (int r = 1; r < CustomGrid->RowCount(); ++r)
        CustomGrid->SetCells(colUserName, r, CustomGrid->Cells(colDefaultName, r));
}

void TfrmGridCustom::ShowAll()
{
    // A blank spare row is passed over, so it cannot count as a shown column when Save checks for
    // one.
    for (int r = 1; r < CustomGrid->RowCount(); ++r)
        if (!CustomGrid->Cells(colColIndex, r).isEmpty())
            CustomGrid->SetCells(colShow, r, kShown);
}

void TfrmGridCustom::ShowLeast()
{
    // Columns marked to stay visible keep their present state, and a blank row does not match the
    // comparison.
    for (int r = 1; r < CustomGrid->RowCount(); ++r)
        if (CustomGrid->Cells(colFixed, r) == kHidden)
            CustomGrid->SetCells(colShow, r, kHidden);
}

void TfrmGridCustom::ChangeStyle(int style)
{
    // Starting from default names with everything shown clears what the previous style left behind
    // and covers columns the new style does not name.
    DefaultNames();
    ShowAll();
    const TStoredColLayout layout = ReadStoredColLayout(grid_.ColSetupKey, style);
    // A style that was not stored has count 0 and ends here, leaving the defaults in the table.
    if (layout.ColCount != grid_.ColCount())
        return;
    for (int k = 0; k < layout.ColIndex.size(); ++k) {
        bool ok = false;
        const int n = layout.ColIndex[k].trimmed().toInt(&ok);
        // Logical number 0 is passed over, as are unreadable items and columns that have no row.
        const int row = ok && n > 0 ? RowOfColIndex(n) : -1;
        if (row < 0)
            continue;
        if (k < layout.ColCaption.size())
            CustomGrid->SetCells(colUserName, row, layout.ColCaption[k]);
        if (k < layout.ColVisibe.size())
            CustomGrid->SetCells(colShow, row, layout.ColVisibe[k].trimmed());
    }
}

void TfrmGridCustom::Save()
{
    // The check comes before the grid is touched, so a refused save changes nothing and leaves the
    // dialog open.
    bool anyShown = false;
    for (int r = 1; r < CustomGrid->RowCount(); ++r)
        anyShown = anyShown || CustomGrid->Cells(colShow, r) == kShown;
    if (!anyShown) {
        ShowSystemMessageBox(QStringLiteral("至少显示一列，不能所有列都隐藏！"), QStringLiteral("提示"), MB_OK);
        return;
    }
    // Each way out from here on must call EndUpdate, including the one after a failed write.
    grid_.BeginUpdate();
    for (int r = 1; r < CustomGrid->RowCount(); ++r) {
        bool ok = false;
        const int n = CustomGrid->Cells(colColIndex, r).toInt(&ok);
        // The position is resolved for each row in turn, so hiding or showing an earlier column
        // cannot make it stale.
        const int p = ok ? grid_.ColIndexToPos(n) : -1;
        if (p < 0)
            continue;
        TGridCol* c = grid_.GridCols()->Items(p);
        // Keep the designed caption, so that 默认名称 can bring it back later.
        if (c->DefaultCaption.isEmpty())
            c->DefaultCaption = c->Caption();
        // The caption is written before the column is hidden or shown, while the slot behind the
        // pointer still holds this column's data.
        c->SetCaption(CustomGrid->Cells(colUserName, r));
        if (CustomGrid->Cells(colShow, r) == kHidden)
            grid_.HideColumn(p);
        else
            grid_.ShowColumn(p);
    }
    // An ordinary save keeps the order the user arranged; only a restore goes back to the order of
    // the logical numbers.
    if (reverted_)
        PutShownColumnsInOrder();
    // Fitting comes before saving, so the fitted widths are the ones stored.
    grid_.AutoFitColWidths();
    // SaveColSetup builds its section name from this style, so it must be set first. The lower
    // bound covers a box with no selection, whose index is -1.
    grid_.ColSetupStyle = qMax(0, cbxColSetup->currentIndex());
    try {
        grid_.SaveColSetup();
    } catch (const EIniFileException& e) {
        grid_.EndUpdate();
        ShowSystemMessageBox(QString::fromUtf8(e.what()), QStringLiteral("提示"), MB_OK, MB_ICONSTOP);
        return;
    }
    grid_.EndUpdate();
    accept();
}

void TfrmGridCustom::PutShownColumnsInOrder()
{
    const int shown = grid_.ColCountV();
    // A selection sort over the shown columns after the fixed ones: each round moves the lowest
    // remaining logical number to position t. For 1, 3, 2 only the last column moves, in front of
    // the 3.
    for (int t = grid_.FixedCols(); t < shown; ++t) {
        int best = t;
        for (int p = t + 1; p < shown; ++p)
            if (grid_.GridCols()->Items(p)->ColIndex < grid_.GridCols()->Items(best)->ColIndex)
                best = p;
        if (best != t)
            grid_.MoveColumn(best, t);
    }
}

void TfrmGridCustom::Restore()
{
    const QString text = QStringLiteral("注意：恢复配置要退出当前窗口才能生效。") + QLatin1Char('\r') +
                         QStringLiteral("你确认要恢复所有配置为默认配置吗？");
    if (ShowSystemMessageBox(text, QStringLiteral("提示"), MB_OKCANCEL, MB_ICONQUESTION) != IDOK)
        return;
    TIniFile ini(WinGridFileName());
    // This takes effect in the file at once, before the rest of the restore. The section belongs
    // to the style selected in the box, which need not be the one the grid is using.
    ini.EraseSection(GridLayoutSection(grid_.ColSetupKey, qMax(0, cbxColSetup->currentIndex())));
    // This must be set before Save, which reads it to decide on reordering, and the caller of the
    // dialog gets it as the result.
    reverted_ = true;
    DefaultNames();
    ShowAll();
    Save();
}

bool ShowGridCustomDialog(TStringExGrid& grid)
{
    TfrmGridCustom dialog(grid, grid.window());
    ExecModal(dialog);
    // The result tells whether a restore was confirmed, not whether the dialog was accepted;
    // saving and cancelling without a restore both give false.
    return dialog.Reverted();
}
