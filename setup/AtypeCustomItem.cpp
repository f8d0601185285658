/*
 * Shows leaf accounts as rows and custom items as columns, and lets the operator tick which items
 * belong to which account. LoadMatrix fills the grid and records the account ids in row order. A
 * double click flips one cell, the Set button edits a whole row through ShowAtypeCustomSet, and
 * both end in StoreRow, so changes reach the server at once and there is no separate save. The
 * ticks of a row travel as a text of ones and zeros, which CustomItemSelection builds and
 * IsCustomItemSet reads.
 */
#include "setup/AtypeCustomItem.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/SetupCalls.h"
#include "platform/calls/ShellCalls.h"
#include "platform/gui/Modal.h"
#include "setup/AtypeCustomSet.h"
#include "setup/SetupWidgets.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The account column plus thirty item columns, matching the thirty characters of the selection
// text in AtypeCustomSet.cpp. The two numbers have to change together.
constexpr int kGridColumns = 31;
// The cell text is the state itself: the cells are compared with this mark when a row is toggled
// or stored.
const QString kSet = QStringLiteral("Y");

}  // namespace

TfrmAtypeCustomItem::TfrmAtypeCustomItem(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("frmAtypeCustomItem"));
    setWindowTitle(QStringLiteral("定义自定义项"));
    resize(700, 480);
    GridMain = b.Add<TStringExGrid>(this, "GridMain", QString(), {8, 8, 684, 340});
    GridMain->SetReadOnly(true);
    GridMain->OnDblClick = [this](QObject*) { GridMainDblClick(); };
    b.Add<QLabel>(this, "", QStringLiteral("1.在此处定义了自定义项目的科目，可在制单中填写自定义项的内容，并在账薄查询中查看。"), {8, 356, 684, 20});
    b.Add<QLabel>(this, "", QStringLiteral("2.用鼠标双击科目对应的自定义项，可以设置/取消设置该科目的自定义项。"), {8, 378, 684, 20});
    b.Add<QLabel>(this, "", QStringLiteral("3.键入F8进行科目名称，科目编码的切换。"), {8, 400, 684, 20});
    SetButton = b.Add<QPushButton>(this, "SetButton", QStringLiteral("设置(&S)"), {524, 440, 80, 26});
    ExitButton = b.Add<QPushButton>(this, "ExitButton", QStringLiteral("退出(&X)"), {612, 440, 80, 26});
    connect(SetButton, &QPushButton::clicked, this, &TfrmAtypeCustomItem::SetButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(GridMain),
                            static_cast<QWidget*>(ExitButton)})
        widget->installEventFilter(this);
    WithoutDefaultButton(this);
    FormCreate();
}

// Can be run again at any time: it rebuilds captions, rows and AccountIds from the server. F8
// relies on this.
void TfrmAtypeCustomItem::LoadMatrix()
{
    std::unique_ptr<TQueryDataSet> accounts = NewProcedureDataSet();
    std::unique_ptr<TQueryDataSet> count = NewProcedureDataSet();
    std::unique_ptr<TQueryDataSet> items = NewProcedureDataSet();
    const bool haveAccounts =
        SelectThroughProcedure(*accounts, QStringLiteral("Select SelfID,LongName,CodeName,CustomItemSelect from AAAAAGE where "
                                        "NodeCount = 0 and deleted = 0 order by CodeName"));
    const int itemCount = SelectThroughProcedure(*count, QStringLiteral("select count(*) as ColCount from AAAAAGS"))
                              ? count->FieldByName(QStringLiteral("ColCount"))->AsInteger()
                              : 0;
    const bool haveItems = SelectThroughProcedure(*items, QStringLiteral("select * from AAAAAGS"));

    // Opened to full width so that captions and marks can be written to the thirty item columns;
    // the last statement narrows it to the items that exist.
    GridMain->SetColCount(kGridColumns);
    GridMain->ClearRows();
    for (int c = 0; c < kGridColumns; ++c)
        GridMain->GridCols()->Items(c)->ColIndex = c;
    GridMain->GridCols()->Items(0)->SetCaption(ShowNames ? QStringLiteral("科目名称") : QStringLiteral("科目编码"));
    int column = 1;
    // Column n takes the n-th item row and stands for item n - 1 of the selection text. Items
    // beyond the thirtieth get no column.
    if (haveItems)
        for (items->First(); !items->Eof() && column < kGridColumns; items->Next(), ++column)
            GridMain->GridCols()->Items(column)->SetCaption(items->FieldByName(QStringLiteral("ItemName"))->AsString());
    AccountIds.clear();
    int row = 0;
    if (haveAccounts) {
        GridMain->SetRowCount(std::max(2, accounts->RecordCount() + 1));
        for (accounts->First(); !accounts->Eof(); accounts->Next()) {
            ++row;
            // Appended in step with row, so the account of grid row r is AccountIds[r - 1].
            AccountIds.append(accounts->FieldByName(QStringLiteral("SelfID"))->AsString().trimmed());
            GridMain->SetCells(0, row, accounts->FieldByName(ShowNames ? QStringLiteral("LongName")
                                                                       : QStringLiteral("CodeName"))->AsString());
            const QString select = accounts->FieldByName(QStringLiteral("CustomItemSelect"))->AsString();
            for (int n = 1; n < kGridColumns; ++n)
                GridMain->SetCells(n, row, IsCustomItemSet(select, n - 1) ? kSet : QString());
        }
    }
    if (row == 0)
        GridMain->SetRowCount(2);
    // Four items give five columns. The count is kept within 0 to 30, so the account column
    // remains even without items.
    GridMain->SetColCount(1 + std::clamp(itemCount, 0, kGridColumns - 1));
}

void TfrmAtypeCustomItem::GridMainDblClick()
{
    const int col = GridMain->Col();
    const int row = GridMain->Row();
    // Column 0 holds the account and row 0 the captions. An empty first cell marks the blank row
    // left when there are no accounts.
    if (col < 1 || row < 1 || GridMain->Cells(0, row).isEmpty())
        return;
    GridMain->SetCells(col, row, GridMain->Cells(col, row) == kSet ? QString() : kSet);
    StoreRow(row);
}

void TfrmAtypeCustomItem::SetButtonClick()
{
    const int row = GridMain->Row();
    if (row < 1 || row > AccountIds.size())
        return;
    QStringList names;
    QList<bool> flags;
    for (int c = 1; c < GridMain->ColCount(); ++c) {
        names << GridMain->GridCols()->Items(c)->Caption();
        flags << (GridMain->Cells(c, row) == kSet);
    }
    QString chosen;
    ShowAtypeCustomSet(CustomItemSelection(flags), names, GridMain->Cells(0, row), chosen);
    // Empty means the dialog was cancelled. Unticking every box gives thirty zeros instead, so
    // clearing an account is told apart from cancelling.
    if (!chosen.isEmpty())
        for (int c = 1; c < GridMain->ColCount(); ++c)
            GridMain->SetCells(c, row, IsCustomItemSet(chosen, c - 1) ? kSet : QString());
    // Reached after a cancel as well; the row is then stored as it stands.
    StoreRow(row);
}

void TfrmAtypeCustomItem::StoreRow(int row)
{
    if (row < 1 || row > AccountIds.size())
        return;
    QList<bool> flags;
    // The columns are read from left to right, so the first flag is the first item. Places of the
    // text beyond the visible columns are filled with zeros by CustomItemSelection.
    for (int c = 1; c < GridMain->ColCount(); ++c)
        flags << (GridMain->Cells(c, row) == kSet);
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, SetupCalls::SaveAccountCustomItems.Code);
    dataSet->Params().ParamByName(QStringLiteral("@AccountID"))->SetValue(AccountIds[row - 1]);
    dataSet->Params().ParamByName(QStringLiteral("@CustomItemSelect"))->SetValue(CustomItemSelection(flags));
    dataSet->Execute();
    // A negative return value counts as failure; zero and above pass without a message.
    if (ProcedureReturnValue(*dataSet) < 0)
        Notify(QStringLiteral("提示信息"), QStringLiteral("数据保存失败。"));
}

bool TfrmAtypeCustomItem::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8) {
        // Reloading puts the other caption in column 0. Ticks survive it because they were stored
        // when they were made.
        ShowNames = !ShowNames;
        LoadMatrix();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void ShowAtypeCustomItem()
{
    TfrmAtypeCustomItem matrix(QApplication::activeWindow());
    // The constructor leaves the grid unfilled, so this has to come before the window is shown.
    matrix.LoadMatrix();
    ExecModal(matrix);
}
