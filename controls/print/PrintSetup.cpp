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
#include "platform/IniFile.h"

TfrmPrintSetup::TfrmPrintSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintSetup"));
    setWindowTitle(QStringLiteral("打印设置"));
    setFixedSize(289, 345);

    Label_Count = new QLabel(QStringLiteral("样式数量："), this);
    Label_Count->setObjectName(QStringLiteral("Label_Count"));
    Label_Count->setGeometry(16, 14, 64, 16);
    Edit_Count = new QLineEdit(this);
    Edit_Count->setObjectName(QStringLiteral("Edit_Count"));
    Edit_Count->setGeometry(84, 10, 40, 21);
    Edit_Count->setMaxLength(2);
    Edit_Count->setInputMask(QStringLiteral("99; "));
    UpDown_Count = new QSpinBox(this);
    UpDown_Count->setObjectName(QStringLiteral("UpDown_Count"));
    UpDown_Count->setGeometry(124, 10, 17, 21);
    UpDown_Count->setRange(1, 99);
    UpDown_Count->setValue(5);
    UpDown_Count->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    Edit_Count->setText(QStringLiteral("5"));

    CountGrid = new QTableWidget(6, 1, this);
    CountGrid->setObjectName(QStringLiteral("CountGrid"));
    CountGrid->setGeometry(16, 40, 180, 180);
    CountGrid->horizontalHeader()->hide();
    CountGrid->verticalHeader()->hide();
    CountGrid->setColumnWidth(0, 156);
    CountGrid->verticalHeader()->setDefaultSectionSize(18);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(16, 226, 257, 78);
    cbxSelectAfterPrint = new QCheckBox(QStringLiteral("选择打印样式时直接打印"), GroupBox1);
    cbxSelectAfterPrint->setObjectName(QStringLiteral("cbxSelectAfterPrint"));
    cbxSelectAfterPrint->setGeometry(10, 8, 230, 20);
    cbxSelectAfterPrint->setChecked(true);
    cbxShowWareInfo = new QCheckBox(QStringLiteral("单据打印时显示商品详情"), GroupBox1);
    cbxShowWareInfo->setObjectName(QStringLiteral("cbxShowWareInfo"));
    cbxShowWareInfo->setGeometry(10, 30, 230, 20);
    cbxShowWarePhoto = new QCheckBox(QStringLiteral("单据打印时显示商品图片"), GroupBox1);
    cbxShowWarePhoto->setObjectName(QStringLiteral("cbxShowWarePhoto"));
    cbxShowWarePhoto->setGeometry(10, 52, 230, 20);

    bbYes = new QPushButton(QStringLiteral("确定"), this);
    bbYes->setObjectName(QStringLiteral("bbYes"));
    bbYes->setGeometry(112, 312, 75, 25);
    bbCancel = new QPushButton(QStringLiteral("取消"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    bbCancel->setGeometry(198, 312, 75, 25);

    // FormCreate: the header cell and the default names.
    SetRowText(0, QStringLiteral("　　　　样式名称"));
    CountGrid->item(0, 0)->setFlags(Qt::ItemIsEnabled);
    for (int r = 1; r < CountGrid->rowCount(); ++r)
        SetRowText(r, DefaultStyleName(r));

    connect(UpDown_Count, &QSpinBox::valueChanged, this,
            [this](int v) { Edit_Count->setText(QString::number(v)); });
    connect(Edit_Count, &QLineEdit::textChanged, this, &TfrmPrintSetup::Edit_CountChange);
    connect(bbYes, &QPushButton::clicked, this, &TfrmPrintSetup::bbYesClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmPrintSetup::RowText(int row) const
{
    const QTableWidgetItem* item = CountGrid->item(row, 0);
    return item ? item->text() : QString();
}

void TfrmPrintSetup::SetRowText(int row, const QString& text)
{
    if (QTableWidgetItem* item = CountGrid->item(row, 0))
        item->setText(text);
    else
        CountGrid->setItem(row, 0, new QTableWidgetItem(text));
}

void TfrmPrintSetup::SetRowCount(int rows)
{
    const int old = CountGrid->rowCount();
    CountGrid->setRowCount(rows);
    for (int r = old; r < rows; ++r)
        SetRowText(r, QString());
}

void TfrmPrintSetup::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfrmPrintSetup::FormShow()
{
    if (!WinPrintFileExists())
        return;
    const int n = ReadPrintMenuCount(SectionName);
    UpDown_Count->setValue(qBound(1, n, 99));
    Edit_Count->setText(QString::number(n));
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
        QSignalBlocker block(UpDown_Count);
        UpDown_Count->setValue(typed);
    }
    const int position = UpDown_Count->value();
    SetRowCount(position + 1);
    if (RowText(position).isEmpty())
        SetRowText(position, DefaultStyleName(position));
}

void TfrmPrintSetup::bbYesClick()
{
    bool ok = false;
    const QString text = Edit_Count->text().trimmed();
    const int count = text.toInt(&ok);
    if (!ok) {
        PrintWarn(QStringLiteral("错误"), QStringLiteral("'%1' is not a valid integer value").arg(text));
        return;
    }
    try {
        WritePrintMenuCount(SectionName, count);
        for (int r = 1; r < CountGrid->rowCount(); ++r)
            WriteStyleName(SectionName, r, RowText(r));
        WriteCommonPrintSetting(QStringLiteral("SelectAfterPrint"), cbxSelectAfterPrint->isChecked());
        WriteCommonPrintSetting(QStringLiteral("BillShowWareInfo"), cbxShowWareInfo->isChecked());
        WriteCommonPrintSetting(QStringLiteral("BillShowWarePhoto"), cbxShowWarePhoto->isChecked());
    } catch (const EIniFileException& e) {
        PrintWarn(QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return;
    }
    accept();
}
