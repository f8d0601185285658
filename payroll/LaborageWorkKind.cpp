/*
 * Manages a list of work types and the dialog that edits one of them. The list window fetches the
 * rows from the server, shows their text in the main grid and keeps each id in the link grid, from
 * which changing and deleting read it back. Adding and changing run the dialog through
 * EditWorkKind and then make one server call that tells the two apart by a mode letter. After an
 * accepted change the whole list is fetched again instead of patching the grid.
 */
#include "payroll/LaborageWorkKind.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "payroll/WorkRateServerCalls.h"
#include "payroll/WorkRateWindows.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/WorkRateCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace WorkRateWindows;

namespace {

enum { colSequence, colName, colMemo };
// Link-grid column of the work type's id, stored under the same row number as the visible text.
enum { linkId = 1 };
constexpr int kMinimumRows = 13;

} // namespace

TEWorkKform::TEWorkKform(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("EWorkKform"));
    setWindowTitle(QStringLiteral("工种信息"));
    lblCaption->setText(QStringLiteral("工种信息"));
    resize(620, 440);
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    PrepareList(*this, 2);
    cdsQuery = NewQueryDataSet(this, "cdsQuery");
    FormCreate();
}

void TEWorkKform::LoadWorkTypeList()
{
    // The grid is emptied and captioned before the server is asked, so a failed fetch leaves an
    // empty list with headings rather than old rows.
    MainGrid->ClearRows();
    MainGrid->SetRowCount(kMinimumRows);
    SetCaptions(*MainGrid, {"序号", "工种", "工种简介"});
    SetColumnWidths(*MainGrid, {50, 160, 320});
    int status = 0;
    // Two things are checked: whether the list could be opened, and the status the server call
    // delivered through the reference.
    if (!OpenList(*cdsQuery, [] { return PieceRateServer::ListWorkTypes(*DataModule1->GetServer()); }, status)
        || status == WorkRateCalls::Codes::Failed || status == WorkRateCalls::Codes::InUse)
        return;
    int n = 0;
    for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next()) {
        ++n;
        // Row 0 holds the headings, so record n needs n + 1 rows. With 13 rows, the 13th record
        // makes the grid grow to 14.
        if (n >= MainGrid->RowCount())
            MainGrid->SetRowCount(n + 1);
        MainGrid->SetCells(colSequence, n, QString::number(n));
        MainGrid->SetCells(colName, n, FieldText(*cdsQuery, "ShortName"));
        MainGrid->SetCells(colMemo, n, FieldText(*cdsQuery, "memo"));
        MainGrid->LinkGrid()->SetCells(linkId, n, FieldText(*cdsQuery, "id"));
    }
    cdsQuery->Close();
    // Sets the final height: 20 records give 21 rows, 4 records keep the minimum of 13 with blank
    // rows below.
    MainGrid->SetRowCount(std::max(kMinimumRows, n + 1));
}

void TEWorkKform::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // One work type after the other, until the dialog is cancelled.
    for (;;) {
        // Declared inside the loop so that each new work type starts with empty texts.
        QString name, memo;
        if (!EditWorkKind(u'A', name, memo))
            return;
        int status = 0;
        // An exception is reported as a lost connection and a negative status as a refused save;
        // either one ends the series of additions.
        try {
            status = PieceRateServer::SaveWorkType(*DataModule1->GetServer(), WorkTypeId, name, memo, u'A');
        } catch (const std::exception&) {
            ShowConnectionFailed();
            return;
        }
        if (status < 0) {
            Show(QStringLiteral("错误"), QStringLiteral("添加数据错误！"));
            return;
        }
        // Reloaded within the loop, so the type just added is in the list when the dialog opens
        // again.
        LoadWorkTypeList();
    }
}

void TEWorkKform::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    // Rows that only fill the grid up have no sequence number and therefore nothing to edit.
    if (MainGrid->Cells(colSequence, row).trimmed().isEmpty())
        return;
    WorkTypeName = MainGrid->Cells(colName, row);
    WorkTypeMemo = MainGrid->Cells(colMemo, row);
    WorkTypeId = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkId, row));
    // The members are passed by reference and changed in place. Cancelling by button or Escape
    // brings them back empty, but the grid keeps its text because the method returns before
    // saving.
    if (!EditWorkKind(u'U', WorkTypeName, WorkTypeMemo))
        return;
    int status = 0;
    try {
        status = PieceRateServer::SaveWorkType(*DataModule1->GetServer(), WorkTypeId, WorkTypeName, WorkTypeMemo, u'U');
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return;
    }
    if (status < 0) {
        Show(QStringLiteral("错误"), QStringLiteral("修改数据错误！"));
        return;
    }
    LoadWorkTypeList();
}

void TEWorkKform::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    if (MainGrid->Cells(colSequence, row).trimmed().isEmpty())
        return;
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("是否删除当前数据?"), QStringLiteral("myokcancel"), QString(),
                        QString())
        == QLatin1String("mycancel"))
        return;
    int status = 0;
    try {
        status = PieceRateServer::DeleteWorkType(*DataModule1->GetServer(),
                                                 StrToIntSafe(MainGrid->LinkGrid()->Cells(linkId, row)));
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return;
    }
    // Tested before the sign of the status, so a type still in use gets its own message and the
    // list stays as it is.
    if (status == WorkRateCalls::Codes::InUse)
        Show(QStringLiteral("警告"), QStringLiteral("数据已被使用，不能删除！"));
    else if (status >= 0)
        LoadWorkTypeList();
}

void TEWorkKform::MainGridDblClick()
{
    // A double click is handed on as the Enter key, so mouse and keyboard take the same path
    // through ListKeyDown.
    ListKeyDown(*this, Qt::Key_Return);
}

void TEWorkKform::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (ListKeyDown(*this, key))
        key = 0;
}

void ShowWorkKind(int module)
{
    auto* window = new TEWorkKform(QApplication::activeWindow());
    window->ModuleNumber = module;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    window->LoadWorkTypeList();
    // Comes after the list is loaded, because LoadWorkTypeList sets fixed column widths itself.
    window->MainGrid->LoadColSetup(QString());
    // Pending events are handled while the wait cursor is still on; the restore after it must
    // match the one override above.
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
    ShowAsChildWindow(window);
}

// --- the dialog ----------------------------------------------------------------------------------

TAddWorkKform::TAddWorkKform(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("AddWorkKform", QStringLiteral("增加工种"), QSize(340, 160));
    b.Add<QLabel>(this, "Label1", QStringLiteral("工种名称"), {20, 20, 70, 22});
    edtName = LimitedTo(b.Add<TExEdit>(this, "edtName", QString(), {96, 20, 220, 22}), 50);
    b.Add<QLabel>(this, "Label2", QStringLiteral("工种简介"), {20, 54, 70, 22});
    edtMemo = LimitedTo(b.Add<TExEdit>(this, "edtMemo", QString(), {96, 54, 220, 22}), 100);
    btbyes = b.Add<QPushButton>(this, "btbyes", QStringLiteral("确定(&O)"), {146, 110, 80, 28});
    btbno = b.Add<QPushButton>(this, "btbno", QStringLiteral("取消(&C)"), {236, 110, 80, 28});
    connect(btbyes, &QPushButton::clicked, this, &TAddWorkKform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &TAddWorkKform::btbnoClick);
    // Enter is dealt with in keyPressEvent, where a default button would compete for it.
    WithoutDefaultButton(this);
    FormCreate();
}

// Name and Memo must be set before this call, since any mode other than 'A' copies them into the
// boxes. Mode 'A' ignores them and starts empty.
void TAddWorkKform::Prepare(QChar mode)
{
    setWindowTitle(mode == u'A' ? QStringLiteral("增加工种") : QStringLiteral("修改工种信息"));
    edtName->setText(mode == u'A' ? QString() : Name);
    edtMemo->setText(mode == u'A' ? QString() : Memo);
}

void TAddWorkKform::btbyesClick()
{
    // An empty name keeps the dialog open with the focus back in the name box; an empty memo is
    // accepted.
    if (edtName->text().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请输入工种信息和工种简介！"));
        edtName->setFocus();
        return;
    }
    // The texts are taken over before the boxes are cleared, otherwise they would be lost.
    Name = edtName->text();
    Memo = edtMemo->text();
    edtName->clear();
    edtMemo->clear();
    Result = true;
    accept();
}

void TAddWorkKform::btbnoClick()
{
    edtName->clear();
    edtMemo->clear();
    Name.clear();
    Memo.clear();
    Result = false;
    reject();
}

void TAddWorkKform::keyPressEvent(QKeyEvent* event)
{
    // Escape is caught here so that it clears the texts and Result just as the cancel button does,
    // instead of taking the dialog's built-in path.
    if (event->key() == Qt::Key_Escape) {
        btbnoClick();
        return;
    }
    if (!EnterPressesOrMovesOn(*this, event->key()))
        TfrmBaseEditForm::keyPressEvent(event);
}

// Copies the texts in, fills the boxes, waits for the dialog and copies the texts out again
// whatever the outcome. After a cancel by button or Escape both references are empty, so a caller
// has to look at the return value before using them.
bool EditWorkKind(QChar mode, QString& name, QString& memo)
{
    TAddWorkKform dialog(QApplication::activeWindow());
    dialog.Name = name;
    dialog.Memo = memo;
    dialog.Prepare(mode);
    ExecModal(dialog);
    name = dialog.Name;
    memo = dialog.Memo;
    return dialog.Result;
}
