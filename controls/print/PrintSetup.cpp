/*
 * A dialog for the number and names of a window's print styles and three options shared by all
 * windows. The count lives in both a text box and a spin box; a change in either passes through
 * Edit_CountChange, which also resizes the name grid. Showing the dialog loads the stored
 * settings, and OK writes them back. SectionName must be set before the dialog is shown, because
 * both loading and saving use it.
 */
#include "controls/print/PrintSetup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "controls/print/PrintModal.h"
#include "controls/print/PrintSettings.h"
#include "controls/WindowBuilder.h"
#include "platform/IniFile.h"

TfrmPrintSetup::TfrmPrintSetup(QWidget* parent) : QDialog(parent)
{
    using T = TfrmPrintSetup;
    TWindowBuilder b(this);
    b.Window("frmPrintSetup", QStringLiteral("打印设置"), {289, 345});

    Label_Count = b.Add<QLabel>(this, "Label_Count", QStringLiteral("样式数量："), {16, 14, 64, 16});
    Edit_Count = b.Add<QLineEdit>(this, "Edit_Count", QString(), {84, 10, 40, 21});
    Edit_Count->setMaxLength(2);
    Edit_Count->setInputMask(QStringLiteral("99; "));
    UpDown_Count = b.Add<QSpinBox>(this, "UpDown_Count", QString(), {124, 10, 17, 21});
    UpDown_Count->setRange(1, 99);
    UpDown_Count->setValue(5);
    UpDown_Count->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    Edit_Count->setText(QStringLiteral("5"));

    CountGrid = b.Add<QTableWidget>(this, "CountGrid", QString(), {16, 40, 180, 180});
    // Row 0 holds the heading, so five styles need six rows, and the row number equals the style
    // number.
    CountGrid->setRowCount(6);
    CountGrid->setColumnCount(1);
    CountGrid->horizontalHeader()->hide();
    CountGrid->verticalHeader()->hide();
    CountGrid->setColumnWidth(0, 156);
    CountGrid->verticalHeader()->setDefaultSectionSize(18);

    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QString(), {16, 226, 257, 78});
    cbxSelectAfterPrint = b.Add<QCheckBox>(GroupBox1, "cbxSelectAfterPrint", QStringLiteral("选择打印样式时直接打印"),
                                           {10, 8, 230, 20});
    cbxSelectAfterPrint->setChecked(true);
    cbxShowWareInfo = b.Add<QCheckBox>(GroupBox1, "cbxShowWareInfo", QStringLiteral("单据打印时显示商品详情"),
                                       {10, 30, 230, 20});
    cbxShowWarePhoto = b.Add<QCheckBox>(GroupBox1, "cbxShowWarePhoto", QStringLiteral("单据打印时显示商品图片"),
                                        {10, 52, 230, 20});

    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确定"), {112, 312, 75, 25}, &T::bbYesClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消"), {198, 312, 75, 25}, &QDialog::reject);

    // FormCreate: the header cell and the default names.
    SetRowText(0, QStringLiteral("　　　　样式名称"));
    // Enabled alone leaves the heading readable but neither selectable nor editable.
    CountGrid->item(0, 0)->setFlags(Qt::ItemIsEnabled);
    for (int r = 1; r < CountGrid->rowCount(); ++r)
        SetRowText(r, DefaultStyleName(r));

    // Connected last, so the initial values above do not run the handler, which needs the grid. A
    // spin change goes to the text box, whose textChanged then does the rest.
    connect(UpDown_Count, &QSpinBox::valueChanged, this,
            [this](int v) { Edit_Count->setText(QString::number(v)); });
    connect(Edit_Count, &QLineEdit::textChanged, this, &TfrmPrintSetup::Edit_CountChange);
}

QString TfrmPrintSetup::RowText(int row) const
{
    const QTableWidgetItem* item = CountGrid->item(row, 0);
    return item ? item->text() : QString();
}

void TfrmPrintSetup::SetRowText(int row, const QString& text)
{
    // Reusing the item keeps its flags, which matters for the heading. A new item belongs to the
    // table, which deletes it.
    if (QTableWidgetItem* item = CountGrid->item(row, 0))
        item->setText(text);
    else
        CountGrid->setItem(row, 0, new QTableWidgetItem(text));
}

void TfrmPrintSetup::SetRowCount(int rows)
{
    const int old = CountGrid->rowCount();
    CountGrid->setRowCount(rows);
    // setRowCount adds rows without items, so each new row gets an empty one. Shrinking drops the
    // names of the removed rows.
    for (int r = old; r < rows; ++r)
        SetRowText(r, QString());
}

void TfrmPrintSetup::showEvent(QShowEvent* event)
{
    // Runs at each show event, so a dialog shown again replaces unsaved edits with the stored
    // values.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmPrintSetup::FormShow()
{
    // Without the file, the constructor's defaults stay in place.
    if (!WinPrintFileExists())
        return;
    const int n = ReadPrintMenuCount(SectionName);
    // These two calls can fire the handler, which resizes the grid and may put a default name in
    // the last row. The stored names are therefore written after them.
    UpDown_Count->setValue(qBound(1, n, 99));
    Edit_Count->setText(QString::number(n));
    // At least the heading row remains, even for a negative stored count.
    SetRowCount(qMax(1, n + 1));
    for (int r = 1; r <= n; ++r)
        SetRowText(r, ReadStyleName(SectionName, r));
    cbxSelectAfterPrint->setChecked(ReadCommonPrintSetting(QStringLiteral("SelectAfterPrint"), true));
    cbxShowWareInfo->setChecked(ReadCommonPrintSetting(QStringLiteral("BillShowWareInfo"), false));
    cbxShowWarePhoto->setChecked(ReadCommonPrintSetting(QStringLiteral("BillShowWarePhoto"), false));
}

void TfrmPrintSetup::Edit_CountChange()
{
    bool ok = false;
    const int typed = Edit_Count->text().trimmed().toInt(&ok);
    if (ok && typed >= 1 && typed <= 99 && typed != UpDown_Count->value()) {
        // Blocked so that the spin box does not write back into the text being typed. A change
        // that began in the spin box finds the values equal and skips this step.
        QSignalBlocker block(UpDown_Count);
        UpDown_Count->setValue(typed);
    }
    // An empty or out-of-range text leaves the spin box at its last valid count, and the grid
    // follows that.
    const int position = UpDown_Count->value();
    SetRowCount(position + 1);
    // Going from 5 to 6 styles names row 6 打印样式（6）; a name already there is kept.
    if (RowText(position).isEmpty())
        SetRowText(position, DefaultStyleName(position));
}

void TfrmPrintSetup::bbYesClick()
{
    bool ok = false;
    const QString text = Edit_Count->text().trimmed();
    const int count = text.toInt(&ok);
    // An empty count box ends here, with the dialog still open and nothing written.
    if (!ok) {
        PrintWarn(QStringLiteral("错误"), QStringLiteral("'%1' is not a valid integer value").arg(text));
        return;
    }
    try {
        WritePrintMenuCount(SectionName, count);
        // Starts at 1 to leave out the heading; blank names are written too.
        for (int r = 1; r < CountGrid->rowCount(); ++r)
            WriteStyleName(SectionName, r, RowText(r));
        WriteCommonPrintSetting(QStringLiteral("SelectAfterPrint"), cbxSelectAfterPrint->isChecked());
        WriteCommonPrintSetting(QStringLiteral("BillShowWareInfo"), cbxShowWareInfo->isChecked());
        WriteCommonPrintSetting(QStringLiteral("BillShowWarePhoto"), cbxShowWarePhoto->isChecked());
    } catch (const EIniFileException& e) {
        // The first write that fails skips the remaining ones, and the dialog stays open with the
        // user's entries.
        PrintWarn(QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    accept();
}
