#include "controls/GridFind.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"

TfrmGridFind::TfrmGridFind(TStringExGrid& grid, QWidget* parent) : QDialog(parent), grid_(grid)
{
    setObjectName(QStringLiteral("frmGridFind"));
    setWindowTitle(QStringLiteral("查找表格"));
    setWindowFlag(Qt::Tool);
    setFixedSize(300, 170);
    auto* lblCol = new QLabel(QStringLiteral("指定列名"), this);
    lblCol->setGeometry(12, 14, 60, 20);
    cbxColName = new QComboBox(this);
    cbxColName->setObjectName(QStringLiteral("cbxColName"));
    cbxColName->setGeometry(76, 12, 210, 22);
    auto* lblValue = new QLabel(QStringLiteral("查找内容"), this);
    lblValue->setGeometry(12, 44, 60, 20);
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    edtValue->setGeometry(76, 42, 210, 22);
    auto* group = new QGroupBox(QStringLiteral("方向"), this);
    group->setObjectName(QStringLiteral("RadioGroup"));
    group->setGeometry(12, 72, 274, 46);
    RadioGroup = group;
    const char* names[] = {"全局", "向上", "向下"};
    for (int i = 0; i < 3; ++i) {
        directions_[i] = new QRadioButton(QString::fromUtf8(names[i]), group);
        directions_[i]->setGeometry(12 + i * 86, 18, 80, 20);
    }
    directions_[fdWhole]->setChecked(true);
    bbFind = new TXpButton(QStringLiteral("查   找"), this);
    bbFind->setObjectName(QStringLiteral("bbFind"));
    bbFind->setGeometry(120, 130, 80, 26);
    bbFind->setDefault(true);
    bbCancel = new TXpButton(QStringLiteral("取  消"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbCancel->setGeometry(206, 130, 80, 26);
    connect(bbFind, &QPushButton::clicked, this, [this] { Find(); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Item i is position i: hidden columns sit last.
    for (int p = 0; p < grid_.ColCount(); ++p)
        if (grid_.GridCols()->Items(p)->Width != -1)
            cbxColName->addItem(grid_.GridCols()->Items(p)->Caption2());
    cbxColName->setCurrentIndex(qMin(grid_.Col(), cbxColName->count() - 1));
}

int TfrmGridFind::Direction() const
{
    for (int i = 0; i < 3; ++i)
        if (directions_[i]->isChecked())
            return i;
    return fdWhole;
}

void TfrmGridFind::SetDirection(int direction)
{
    directions_[direction >= fdWhole && direction <= fdDown ? direction : fdWhole]->setChecked(true);
}

bool TfrmGridFind::Find()
{
    const QString value = edtValue->text();
    if (value.trimmed().isEmpty()) {
        ShowSystemMessageBox(QStringLiteral("请输入正确的查找内容！"), QStringLiteral("提示"), MB_OK, MB_ICONQUESTION);
        return false;
    }
    const int position = cbxColName->currentIndex();
    const int direction = Direction();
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
    if (repeat || !text.isEmpty()) {
        if (column >= 0 && column < dialog.cbxColName->count())
            dialog.cbxColName->setCurrentIndex(column);
        dialog.SetDirection(direction);
        dialog.edtValue->setText(text);
    }
    if (repeat) {
        dialog.SetDirection(fdDown);
        dialog.Find();
        return;
    }
    ExecModal(dialog);
    column = dialog.cbxColName->currentIndex();
    direction = dialog.Direction();
    text = dialog.edtValue->text();
}

void TStringExGrid::ShowFindDialog() { ShowGridFindDialog(*this, false, FindColumn, FindValue, FindDirection); }

void TStringExGrid::RepeatFind() { ShowGridFindDialog(*this, true, FindColumn, FindValue, FindDirection); }
