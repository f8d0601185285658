/*
 * Edits the header of a custom report on two tabs, one for name, memo and column count, the other
 * for a caption per column. EditReportType loads a stored header into the controls, and btnOKClick
 * collects them into a TReportType for SaveReportType. The count box decides how many rows the
 * caption grid has, so SizeCaptionGrid must run after the count changes and before captions are
 * written or shown.
 */
#include "statements/AddRepTypeDlg.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "statements/ReportDefinitions.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

namespace {

constexpr int kNameLength = 66;
constexpr int kMemoLength = 255;
constexpr int kLetterCount = 26;

}  // namespace

TAddRepTypeDlg::TAddRepTypeDlg(QWidget* parent) : QDialog(parent)
{
    using T = TAddRepTypeDlg;
    TWindowBuilder<T> b(this);
    b.Window("AddRepTypeDlg", QStringLiteral("自定义报表类型"), {360, 300});
    PageControl1 = b.Add<QTabWidget>(this, "PageControl1", QString(), {8, 8, 344, 246});
    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("TabSheet1"));
    auto* captions = new QWidget;
    captions->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(options, QStringLiteral("选项"));
    PageControl1->addTab(captions, QStringLiteral("表头内容"));
    b.Add<QLabel>(options, "Label1", QStringLiteral("名称"), {12, 18, 40, 20});
    edtName = b.Add<QLineEdit>(options, "edtName", QString(), {56, 16, 268, 22});
    b.Add<QLabel>(options, "Label2", QStringLiteral("备注"), {12, 52, 40, 20});
    edtMemo = b.Add<QLineEdit>(options, "edtMemo", QString(), {56, 50, 268, 22});
    b.Add<QLabel>(options, "Label3", QStringLiteral("列数"), {12, 86, 40, 20});
    edtColCount = b.Add<QLineEdit>(options, "edtColCount", QStringLiteral("1"), {56, 84, 60, 22});
    gdCaptions = b.Add<TStringExGrid>(captions, "gdCaptions", QString(), {4, 4, 330, 208});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定"), {196, 266, 75, 26}, &T::btnOKClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {278, 266, 75, 26}, &QDialog::reject);
    btnOK->setDefault(true);
    edtName->setMaxLength(kNameLength);
    edtMemo->setMaxLength(kMemoLength);
    // The pattern also accepts an empty box, so the user can clear it while typing;
    // LimitedColumnCount turns whatever is there into a count when it is read.
    edtColCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtColCount));
    gdCaptions->SetColCount(2);
    gdCaptions->SetFixedCols(1);
    gdCaptions->SetFixedRows(1);
    gdCaptions->SetColWidths(0, 40);
    gdCaptions->SetColWidths(1, 260);
    gdCaptions->SetCells(0, 0, QStringLiteral("列"));
    gdCaptions->SetCells(1, 0, QStringLiteral("表头"));
    SizeCaptionGrid();
    connect(edtName, &QLineEdit::editingFinished, this, [this] { edtName->setText(edtName->text().trimmed()); });
    // Writes the limited count back, so the box shows the number that will be stored. The grid is
    // not resized here but when its tab is opened.
    connect(edtColCount, &QLineEdit::editingFinished, this,
            [this] { edtColCount->setText(QString::number(LimitedColumnCount(edtColCount->text()))); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            SizeCaptionGrid();
    });
}

void TAddRepTypeDlg::SizeCaptionGrid()
{
    const int count = LimitedColumnCount(edtColCount->text());
    // One row more than the columns, for the caption row: 3 columns give 4 rows, and rows 1 to 3
    // get their column letters.
    gdCaptions->SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row)
        gdCaptions->SetCells(0, row, ReportColumnLetter(row));
}

void TAddRepTypeDlg::btnOKClick()
{
    TReportType type;
    type.Name = edtName->text().trimmed();
    if (type.Name.isEmpty()) {
        ShowSystemMessageBox(QStringLiteral("名称不能为空。"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return;
    }
    type.Memo = edtMemo->text();
    type.ColCount = LimitedColumnCount(edtColCount->text());
    // The grid may have fewer rows than the count if the caption tab was not opened after a
    // change. With a grid sized for 3 columns and a count of 5, columns 4 and 5 get empty
    // captions, so Captions still has one entry per column.
    for (int row = 1; row <= type.ColCount; ++row)
        type.Captions << (row < gdCaptions->RowCount() ? gdCaptions->Cells(1, row) : QString());
    // A refused save keeps the dialog open with what was typed.
    if (SaveReportType(SelfId, type))
        accept();
}

bool EditReportType(int selfId)
{
    TAddRepTypeDlg dialog(QApplication::activeWindow());
    dialog.SelfId = std::max(0, selfId);
    if (selfId > 0) {
        TReportType type;
        if (LoadReportType(selfId, type)) {
            dialog.edtName->setText(type.Name);
            dialog.edtMemo->setText(type.Memo);
            dialog.edtColCount->setText(QString::number(std::max(1, type.ColCount)));
            // The rows must exist before the loop fills them; setting the count box from code does
            // not emit editingFinished and does not size the grid.
            dialog.SizeCaptionGrid();
            for (int row = 1; row <= type.Captions.size(); ++row)
                dialog.gdCaptions->SetCells(1, row, type.Captions[row - 1]);
        }
    }
    dialog.PageControl1->setCurrentIndex(0);
    dialog.edtName->setFocus();
    return ExecModal(dialog) == QDialog::Accepted;
}
