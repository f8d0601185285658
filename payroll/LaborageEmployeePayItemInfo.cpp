/*
 * Keeps a grid of the server's pay items and sends additions, changes and deletions to the server
 * by stored procedures. LoadItems fills the grid together with two parallel lists of ids and order
 * numbers, and the commands get from the selected row to those lists through the number in the
 * sequence column. A successful write loads everything again instead of patching one row, so grid
 * and lists stay in step. The texts shown in the grid are also the input of the edit dialog and of
 * the delete checks.
 */
#include "payroll/LaborageEmployeePayItemInfo.h"

#include "controls/StringExGrid.h"
#include "payroll/LaborageAddSalaryItem.h"
#include "platform/calls/PayrollCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// The sequence cell tells what a row is: "1" is the fixed base wage, a larger number is an item of
// the server, and blank is an unused row.
enum { colSequence, colName, colKind, colState, colSubject };
// The link grid uses the same row numbers as MainGrid and carries the subject's id, of which
// MainGrid shows the name.
enum { linkSubjectId = 1 };
constexpr int kMinimumRows = 13;

// These four texts are compared as well as shown: editing and deleting read kind and state back
// out of the cells. A different wording written anywhere else would break those checks.
const QString kAddition = QStringLiteral("增项");
const QString kDeduction = QStringLiteral("减项");
const QString kInUse = QStringLiteral("正在使用");
const QString kPaused = QStringLiteral("暂停使用");

void SaveFailed()
{
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("保存失败!"), QStringLiteral("myok"), QString(), QString());
}

} // namespace

// Columns and captions are set up here; the rows come later from LoadItems. Exit is the one
// command connected here, while add, edit and delete are overrides of the base form's handlers.
TESalaryIform::TESalaryIform(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("ESalaryIform"));
    setWindowTitle(QStringLiteral("工资项目"));
    lblCaption->setText(QStringLiteral("工资项目信息"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (QAction* item : {tbAdd, tbEdit, tbDel})
        item->setVisible(true);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetColCount(5);
    // The link grid has to be switched on before LinkGrid() is used in the next lines.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    const char* captions[] = {"序号", "名称", "类型", "状态", "分配科目"};
    for (int c = 0; c < 5; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    for (int c = 0; c < 2; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    FormCreate();
}

// Rebuilds the grid and both lists. Row 1 is written here without asking the server and has no
// list entry, so the first item of the server stands in row 2 with list index 0.
void TESalaryIform::LoadItems()
{
    MainGrid->ClearRows();
    MainGrid->ClearRowStyles();
    MainGrid->SetRowCount(kMinimumRows);
    MainGrid->SetCells(colSequence, 1, QStringLiteral("1"));
    MainGrid->SetCells(colName, 1, QStringLiteral("基本工资"));
    MainGrid->SetRowColor(1, QColor(0xEE, 0xEE, 0xEE));
    // Emptied before the early return below, so that with no items on the server no row leads to
    // an old id.
    ListBox1.clear();
    ListBox2.clear();
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, PayrollCalls::ListPayItemRows.Code);
    dataSet->Open();
    if (ProcedureReturnValue(*dataSet) == PayrollCalls::Codes::NoItems || dataSet->RecordCount() == 0) {
        dataSet->Close();
        return;
    }
    // The fixed row has used number 1. The increment comes before the use, so row and sequence are
    // the same number, starting at 2.
    int sequence = 1;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        const int row = ++sequence;
        // With 13 rows the last index is 12, so the twelfth item, in row 13, is the first to make
        // the grid grow.
        if (row >= MainGrid->RowCount())
            MainGrid->SetRowCount(row + 1);
        ListBox1 << dataSet->FieldByName(QStringLiteral("id"))->AsInteger();
        ListBox2 << dataSet->FieldByName(QStringLiteral("orderid"))->AsInteger();
        MainGrid->SetCells(colSequence, row, QString::number(sequence));
        MainGrid->SetCells(colName, row, dataSet->FieldByName(QStringLiteral("ShortName"))->AsString());
        // A type other than "I" is shown as a deduction, and in the same way a state other than
        // "Enabled", in whatever case, is shown as paused.
        MainGrid->SetCells(colKind, row,
                           dataSet->FieldByName(QStringLiteral("type"))->AsString() == QLatin1String("I") ? kAddition : kDeduction);
        MainGrid->SetCells(colState, row,
                           dataSet->FieldByName(QStringLiteral("state"))->AsString().toUpper() == QLatin1String("ENABLED")
                               ? kInUse : kPaused);
        MainGrid->SetCells(colSubject, row, dataSet->FieldByName(QStringLiteral("AccountNAME"))->AsString());
        MainGrid->LinkGrid()->SetCells(linkSubjectId, row, dataSet->FieldByName(QStringLiteral("AccountID"))->AsString());
    }
    dataSet->Close();
    // Five items end at sequence 6 and keep the 13 rows; fourteen items end at 15 and need 16.
    MainGrid->SetRowCount(std::max(kMinimumRows, sequence + 1));
}

// Turns a grid row into an index of ListBox1 and ListBox2. Sequence 2 gives 0 and sequence 5 gives
// 3; the fixed row gives -1, and callers must test for that before they use the index.
int TESalaryIform::ItemIndexOfRow(int row) const
{
    const int index = StrToIntSafe(MainGrid->Cells(colSequence, row)) - 2;
    return index >= 0 && index < ListBox1.size() ? index : -1;
}

// Adds with id 0 and mode 'A', or changes with the item's id and mode 'U'. A negative return value
// shows the failure message and leaves the grid as it was.
bool TESalaryIform::SaveItem(int id, const QString& name, QChar kind, const QString& state, QChar mode, int orderId,
                             const QString& subjectId)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, PayrollCalls::SavePayItem.Code);
    TParams& params = dataSet->Params();
    params.ParamByName(QStringLiteral("@lId"))->SetValue(id);
    params.ParamByName(QStringLiteral("@szName"))->SetValue(name);
    params.ParamByName(QStringLiteral("@cType"))->SetValue(QString(kind));
    params.ParamByName(QStringLiteral("@szState"))->SetValue(state);
    params.ParamByName(QStringLiteral("@lUndel"))->SetValue(0);
    params.ParamByName(QStringLiteral("@cModal"))->SetValue(QString(mode));
    params.ParamByName(QStringLiteral("@lOrderid"))->SetValue(orderId);
    params.ParamByName(QStringLiteral("@szATypeID"))->SetValue(subjectId);
    dataSet->Execute();
    if (ProcedureReturnValue(*dataSet) < 0) {
        SaveFailed();
        return false;
    }
    // Reloading replaces both lists, so an index found before the call must not be used after it.
    LoadItems();
    return true;
}

void TESalaryIform::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // The new item is placed after the last one listed: a last order number of 7 gives 8, and an
    // empty list gives 1.
    const int orderId = ListBox2.isEmpty() ? 1 : ListBox2.last() + 1;
    QString name, state, subjectName, subjectId;
    QChar kind = u'I';
    if (!EditSalaryItem(u'A', name, state, subjectName, subjectId, 1, kind))
        return;
    // An addition is booked to the wages payable account whatever the dialog returned; the chosen
    // subject counts for deductions.
    if (kind == u'I')
        subjectId = GetSystemAccountID(QStringLiteral("ACCOUNT_SHOULD_WAGE_ID"));
    SaveItem(0, name, kind, state, u'A', orderId, subjectId);
}

void TESalaryIform::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    const QString sequence = MainGrid->Cells(colSequence, row).trimmed();
    if (sequence.isEmpty())
        return;
    if (sequence == QLatin1String("1")) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("基本项目，不能修改！"), QStringLiteral("myok"), QString(), QString());
        return;
    }
    const int index = ItemIndexOfRow(row);
    if (index < 0)
        return;
    QString name = MainGrid->Cells(colName, row);
    // The cell texts are turned back into the codes the dialog and the server work with.
    QChar kind = MainGrid->Cells(colKind, row) == kAddition ? u'I' : u'D';
    QString state = MainGrid->Cells(colState, row) == kInUse ? QStringLiteral("Enabled") : QStringLiteral("UnEnabled");
    QString subjectName = MainGrid->Cells(colSubject, row);
    QString subjectId = MainGrid->LinkGrid()->Cells(linkSubjectId, row);
    if (!EditSalaryItem(u'U', name, state, subjectName, subjectId, ListBox1[index], kind))
        return;
    if (kind == u'I')
        subjectId = GetSystemAccountID(QStringLiteral("ACCOUNT_SHOULD_WAGE_ID"));
    SaveItem(ListBox1[index], name, kind, state, u'U', ListBox2[index], subjectId);
}

void TESalaryIform::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    const QString sequence = MainGrid->Cells(colSequence, row).trimmed();
    if (sequence.isEmpty())
        return;
    const int index = ItemIndexOfRow(row);
    // The index test has to stand before the subscript, because the fixed row has no list entry.
    if (sequence != QLatin1String("1") && index >= 0 && ListBox1[index] == PayrollCalls::kIncomeTaxItem) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("该记录涉及个人所得税计算,不能删除。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除当前数据？"), QStringLiteral("myokcancel"), QString(),
                        QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    if (sequence == QLatin1String("1")) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("基本项目，不能删除！"), QStringLiteral("myok"), QString(), QString());
        return;
    }
    // An item must be paused by editing it before it can be deleted.
    if (MainGrid->Cells(colState, row) == kInUse) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据正在使用，不能删除！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    if (index < 0)
        return;
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, PayrollCalls::DeletePayItem.Code);
    dataSet->Params().ParamByName(QStringLiteral("@lId"))->SetValue(ListBox1[index]);
    dataSet->Execute();
    if (ProcedureReturnValue(*dataSet) < 0) {
        SaveFailed();
        return;
    }
    LoadItems();
}

void TESalaryIform::MainGridDblClick()
{
    tbEditClick();
}

// Enter adds on a blank row and edits on a filled one. A key handled here is set to 0 for the
// caller; other keys keep their value.
void TESalaryIform::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (MainGrid->Cells(colSequence, MainGrid->Row()).trimmed().isEmpty())
            tbAddClick();
        else
            tbEditClick();
        key = 0;
        break;
    case Qt::Key_Insert:
        tbAddClick();
        key = 0;
        break;
    case Qt::Key_Delete:
        tbDelClick();
        key = 0;
        break;
    case Qt::Key_Escape:
        close();
        key = 0;
        break;
    default:
        break;
    }
}

// The items are loaded before the window is shown, so it appears with its rows in place.
void ShowSalaryItem(int module)
{
    auto* window = new TESalaryIform(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->LoadItems();
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    QApplication::processEvents();
}
