/*
 * Searches one column of a grid for a text and makes the row of the hit the current one.
 * ShowGridFindDialog builds a fresh dialog for each call; the column, text and direction live in
 * the grid's own fields between calls and are handed in by reference, so RepeatFind can run the
 * search again without opening the dialog.
 */
#include "controls/GridFind.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "controls/XpButton.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

TfrmGridFind::TfrmGridFind(TStringExGrid& grid, QWidget* parent) : QDialog(parent), grid_(grid)
{
    TWindowBuilder b(this);
    b.Window("frmGridFind", QStringLiteral("查找表格"), {300, 170});
    setWindowFlag(Qt::Tool);
    b.Add<QLabel>(this, "lblCol", QStringLiteral("指定列名"), {12, 14, 60, 20});
    cbxColName = b.Add<QComboBox>(this, "cbxColName", QString(), {76, 12, 210, 22});
    b.Add<QLabel>(this, "lblValue", QStringLiteral("查找内容"), {12, 44, 60, 20});
    edtValue = b.Add<QLineEdit>(this, "edtValue", QString(), {76, 42, 210, 22});
    RadioGroup = b.Add<QGroupBox>(this, "RadioGroup", QStringLiteral("方向"), {12, 72, 274, 46});
    directions_[fdWhole] = b.Add<QRadioButton>(RadioGroup, "rbWhole", QStringLiteral("全局"), {12, 18, 80, 20});
    directions_[fdUp] = b.Add<QRadioButton>(RadioGroup, "rbUp", QStringLiteral("向上"), {98, 18, 80, 20});
    directions_[fdDown] = b.Add<QRadioButton>(RadioGroup, "rbDown", QStringLiteral("向下"), {184, 18, 80, 20});
    directions_[fdWhole]->setChecked(true);
    bbFind = b.Add<TXpButton>(this, "bbFind", QStringLiteral("查   找"), {120, 130, 80, 26}, [this] { Find(); });
    bbFind->setDefault(true);
    bbCancel = b.Add<TXpButton>(this, "bbCancel", QStringLiteral("取  消"), {206, 130, 80, 26}, &QDialog::reject);

    // Item i is position i: hidden columns sit last.
    for (int p = 0; p < grid_.ColCount(); ++p)
        if (grid_.GridCols()->Items(p)->Width != -1)
            cbxColName->addItem(grid_.GridCols()->Items(p)->Caption2());
    // The current column is preselected; if it lies beyond the listed ones, the last item is
    // taken.
    cbxColName->setCurrentIndex(qMin(grid_.Col(), cbxColName->count() - 1));
}

int TfrmGridFind::Direction() const
{
    // The index into directions_ is the enum value.
    for (int i = 0; i < 3; ++i)
        if (directions_[i]->isChecked())
            return i;
    return fdWhole;
}

void TfrmGridFind::SetDirection(int direction)
{
    // A value outside the enum selects fdWhole, so the index stays in range.
    directions_[direction >= fdWhole && direction <= fdDown ? direction : fdWhole]->setChecked(true);
}

bool TfrmGridFind::Find()
{
    const QString value = edtValue->text();
    // Trimmed for this test alone; the search below uses the text with its blanks.
    if (value.trimmed().isEmpty()) {
        ShowSystemMessageBox(QStringLiteral("请输入正确的查找内容！"), QStringLiteral("提示"), MB_OK, MB_ICONQUESTION);
        return false;
    }
    const int position = cbxColName->currentIndex();
    const int direction = Direction();
    // The current row is left out, so a repeated search moves on: from row 5, down starts at 6 and
    // up at 4. fdWhole starts one above the first data row, so its loop begins at FixedRows. There
    // is no wrap-around at either end.
    const int start = direction == fdWhole ? grid_.FixedRows() - 1 : grid_.Row();
    if (direction == fdUp) {
        for (int r = start - 1; r >= grid_.FixedRows(); --r)
            if (grid_.CellsPos(position, r).contains(value)) {
                grid_.SetRow(r);
                return true;
            }
    } else {
        for (int r = start + 1; r < grid_.RowCount(); ++r)
            if (grid_.CellsPos(position, r).contains(value)) {
                grid_.SetRow(r);
                return true;
            }
    }
    ShowSystemMessageBox(QStringLiteral("没有找到符合条件的数据！"), QStringLiteral("提示"), MB_OK, MB_ICONQUESTION);
    return false;
}

void ShowGridFindDialog(TStringExGrid& grid, bool repeat, int& column, QString& text, int& direction)
{
    TfrmGridFind dialog(grid, grid.window() == &grid ? nullptr : grid.window());
    // On a first call with no text yet, the constructor's choices stand: current column, whole
    // grid.
    if (repeat || !text.isEmpty()) {
        if (column >= 0 && column < dialog.cbxColName->count())
            dialog.cbxColName->setCurrentIndex(column);
        dialog.SetDirection(direction);
        dialog.edtValue->setText(text);
    }
    if (repeat) {
        // This branch returns before the write-back below, so the remembered direction is not
        // replaced by fdDown.
        dialog.SetDirection(fdDown);
        dialog.Find();
        return;
    }
    ExecModal(dialog);
    // Kept after a cancel as well.
    column = dialog.cbxColName->currentIndex();
    direction = dialog.Direction();
    text = dialog.edtValue->text();
}

void TStringExGrid::ShowFindDialog() { ShowGridFindDialog(*this, false, FindColumn, FindValue, FindDirection); }

void TStringExGrid::RepeatFind() { ShowGridFindDialog(*this, true, FindColumn, FindValue, FindDirection); }
