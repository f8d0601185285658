/*
 * Manages a list of piece-rate procedures with their prices, and the dialog that edits one. The
 * list window keeps the procedure being worked on in its members: the click handlers fill them,
 * EditWorkOrder changes them in place, and SaveProcedure sends them and reloads the list. The
 * dialog offers the work types by name and keeps their ids in a parallel list, which it needs to
 * preselect the type of an existing procedure. A save passes the work type's name to the server,
 * not its id.
 */
#include "payroll/LaborageWorkOrder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "payroll/WorkRateServerCalls.h"
#include "payroll/WorkRateWindows.h"
#include "payroll/core/WorkRateAmounts.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/WorkRateCalls.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using namespace WorkRateWindows;

namespace {

enum { colSequence, colName, colWorkType, colPrice };
// Columns of the link grid: the procedure's own id, and the id of its work type for preselecting
// it in the dialog. Both lie under the row number of the visible text.
enum { linkId = 1, linkWorkTypeId };
constexpr int kMinimumRows = 16;
constexpr int kPriceLength = 10;

} // namespace

TEWorkOform::TEWorkOform(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("EWorkOform"));
    setWindowTitle(QStringLiteral("工序信息"));
    lblCaption->setText(QStringLiteral("工序信息"));
    resize(640, 480);
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    PrepareList(*this, 3);
    cdsQuery = NewQueryDataSet(this, "cdsQuery");
    FormCreate();
}

void TEWorkOform::LoadWorkProcedureList()
{
    // Cleared before the fetch, so a failure leaves headings over empty rows instead of an
    // outdated list.
    MainGrid->ClearRows();
    MainGrid->SetRowCount(kMinimumRows);
    SetCaptions(*MainGrid, {"序号", "工序名称", "工种名称", "单件工价"});
    SetColumnWidths(*MainGrid, {50, 200, 160, 100});
    int status = 0;
    if (!OpenList(*cdsQuery, [] { return PieceRateServer::ListWorkProcedures(*DataModule1->GetServer()); }, status)
        || status == WorkRateCalls::Codes::Failed || status == WorkRateCalls::Codes::InUse)
        return;
    int n = 0;
    for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next()) {
        ++n;
        // The headings take row 0, so 16 rows hold 15 records and the 16th makes the grid grow to
        // 17.
        if (n >= MainGrid->RowCount())
            MainGrid->SetRowCount(n + 1);
        MainGrid->SetCells(colSequence, n, QString::number(n));
        MainGrid->SetCells(colName, n, FieldText(*cdsQuery, "gx"));
        MainGrid->SetCells(colWorkType, n, FieldText(*cdsQuery, "gz"));
        // tbEditClick parses this text back into a number, so the price shown here is also the one
        // the dialog starts from.
        MainGrid->SetCells(colPrice, n, ShortestText(cdsQuery->FieldByName(QStringLiteral("cost"))->AsFloat()));
        MainGrid->LinkGrid()->SetCells(linkId, n, FieldText(*cdsQuery, "id"));
        MainGrid->LinkGrid()->SetCells(linkWorkTypeId, n, FieldText(*cdsQuery, "gzid"));
    }
    cdsQuery->Close();
    // With 20 records the grid ends at 21 rows; with 3 it keeps the minimum of 16.
    MainGrid->SetRowCount(std::max(kMinimumRows, n + 1));
}

// Takes its values from the members, which the caller must have filled; only mode comes in as an
// argument. It picks the wording of the failure message and tells the server whether to add or
// change.
bool TEWorkOform::SaveProcedure(QChar mode)
{
    const QString failed = mode == u'A' ? QStringLiteral("添加数据错误！") : QStringLiteral("修改数据错误！");
    int status = 0;
    try {
        status = PieceRateServer::SaveWorkProcedure(*DataModule1->GetServer(), ProcedureId, WorkTypeName, ProcedureName,
                                                    UnitPrice, mode);
    } catch (const std::exception&) {
        // An exception gets the same message as a refused save, so the user sees one text for
        // both.
        Show(QStringLiteral("错误"), failed);
        return false;
    }
    // Checked ahead of the general failure test, so a name already used within the work type gets
    // a message that says what to change.
    if (status == WorkRateCalls::Codes::Duplicate) {
        Show(QStringLiteral("错误"), QStringLiteral("同一工种内不能有相同名字的两个工序,请修改。"));
        return false;
    }
    if (status < 0) {
        Show(QStringLiteral("错误"), failed);
        return false;
    }
    // The list is fetched again only after success; the true that follows lets tbAddClick offer
    // the next procedure.
    LoadWorkProcedureList();
    return true;
}

void TEWorkOform::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // One procedure after the other, until the dialog is cancelled.
    for (;;) {
        // The previous pass left its procedure in these members, so they are reset before each new
        // one.
        ProcedureId = 0;
        WorkTypeName.clear();
        ProcedureName.clear();
        UnitPrice = 0;
        // The order matters: a cancelled dialog short-circuits the condition and nothing is sent.
        // A failed save ends the series too, after SaveProcedure has shown its message.
        if (!EditWorkOrder(u'A', 0, WorkTypeName, ProcedureName, UnitPrice) || !SaveProcedure(u'A'))
            return;
    }
}

void TEWorkOform::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    // Blank filler rows carry no sequence number, so there is no procedure behind them to edit.
    if (MainGrid->Cells(colSequence, row).trimmed().isEmpty())
        return;
    WorkTypeName = MainGrid->Cells(colWorkType, row);
    ProcedureName = MainGrid->Cells(colName, row);
    UnitPrice = StrToFloatSafe(2, MainGrid->Cells(colPrice, row));
    ProcedureId = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkId, row));
    // Used to find the entry in the dialog's list of work types; SaveProcedure does not send it.
    WorkTypeId = StrToIntSafe(MainGrid->LinkGrid()->Cells(linkWorkTypeId, row));
    // A cancelled dialog leaves the members as read from the row, and nothing is sent.
    if (EditWorkOrder(u'U', WorkTypeId, WorkTypeName, ProcedureName, UnitPrice))
        SaveProcedure(u'U');
}

void TEWorkOform::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    if (MainGrid->Cells(colSequence, row).trimmed().isEmpty())
        return;
    // Any answer other than "myok" leaves the procedure alone, including a message closed in
    // another way.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("是否是否删除当前数据？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    int status = 0;
    try {
        status = PieceRateServer::DeleteWorkProcedure(*DataModule1->GetServer(),
                                                      StrToIntSafe(MainGrid->LinkGrid()->Cells(linkId, row)));
    } catch (const std::exception&) {
        Show(QStringLiteral("错误"), QStringLiteral("数据不能删除!"));
        return;
    }
    if (status == WorkRateCalls::Codes::InUse) {
        Show(QStringLiteral("警告"), QStringLiteral("数据已使用，不能删除！"));
        // The list is fetched again here as well, although the procedure stays.
        LoadWorkProcedureList();
    } else if (status >= 0) {
        LoadWorkProcedureList();
    }
}

void TEWorkOform::MainGridDblClick()
{
    // Treated as Enter, so that a double click and the keyboard lead to the same action.
    ListKeyDown(*this, Qt::Key_Return);
}

void TEWorkOform::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    // A zeroed key tells the caller that ListKeyDown has dealt with it.
    if (ListKeyDown(*this, key))
        key = 0;
}

void ShowWorkOrder(int module)
{
    auto* window = new TEWorkOform(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->LoadWorkProcedureList();
    // Follows the loading of the list, which sets fixed column widths of its own.
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    ShowAsChildWindow(window);
}

// --- the dialog ----------------------------------------------------------------------------------

TAddWorkOform::TAddWorkOform(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("AddWorkOform", QStringLiteral("增加工序"), QSize(340, 190));
    b.Add<QLabel>(this, "Label1", QStringLiteral("输入工序"), {20, 20, 70, 22});
    edtName = LimitedTo(b.Add<TExEdit>(this, "edtName", QString(), {96, 20, 220, 22}), 50);
    b.Add<QLabel>(this, "Label2", QStringLiteral("选择工种"), {20, 54, 70, 22});
    cobWorkK = b.Add<QComboBox>(this, "cobWorkK", QString(), {96, 54, 220, 22});
    b.Add<QLabel>(this, "Label3", QStringLiteral("单件工价"), {20, 88, 70, 22});
    edtPrice = LimitedTo(b.Add<TExEdit>(this, "edtPrice", QString(), {96, 88, 220, 22}), kPriceLength);
    btbyes = b.Add<QPushButton>(this, "btbyes", QStringLiteral("确定(&O)"), {146, 140, 80, 28});
    btbno = b.Add<QPushButton>(this, "btbno", QStringLiteral("取消(&C)"), {236, 140, 80, 28});
    // Both boxes need the filter: the price box to restrict its keys and round on leaving, the
    // work-type list to pass Enter on to the price.
    edtPrice->installEventFilter(this);
    cobWorkK->installEventFilter(this);
    connect(btbyes, &QPushButton::clicked, this, &TAddWorkOform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &TAddWorkOform::btbnoClick);
    WithoutDefaultButton(this);
    FormCreate();
}

// Fills the combo box and WorkTypeIds in step, so that position i means the same work type in
// both. Prepare depends on this when it turns an id into a position.
void TAddWorkOform::LoadWorkTypeChoices()
{
    cobWorkK->clear();
    WorkTypeIds.clear();
    // A local data set, so that filling the dialog does not disturb the one behind the list
    // window.
    TClientDataSet dataSet;
    dataSet.SetProviderName(QStringLiteral("QueryProvider"));
    dataSet.SetRemoteServer(DataModule1->ComConnect);
    int status = 0;
    if (!OpenList(dataSet, [] { return PieceRateServer::ListWorkTypes(*DataModule1->GetServer()); }, status)
        || status == WorkRateCalls::Codes::Failed)
        return;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        cobWorkK->addItem(FieldText(dataSet, "ShortName"));
        WorkTypeIds << dataSet.FieldByName(QStringLiteral("id"))->AsInteger();
    }
    // A combo box selects its first entry by itself when filled; -1 takes that selection away.
    // Prepare makes its own choice afterwards.
    if (status == WorkRateCalls::Codes::InUse || WorkTypeIds.isEmpty())
        cobWorkK->setCurrentIndex(-1);
}

void TAddWorkOform::Prepare(QChar mode, int workTypeId)
{
    // Has to come first, because both modes below select a position in the list it fills.
    LoadWorkTypeChoices();
    if (mode == u'A') {
        setWindowTitle(QStringLiteral("增加工序"));
        // A new procedure starts with the first work type, or with none when the list is empty.
        cobWorkK->setCurrentIndex(WorkTypeIds.isEmpty() ? -1 : 0);
        return;
    }
    setWindowTitle(QStringLiteral("修改工序信息"));
    // With the ids 4, 9 and 7 listed, a workTypeId of 9 selects position 1. An id that is not
    // listed gives -1, which leaves nothing selected.
    cobWorkK->setCurrentIndex(WorkTypeIds.indexOf(workTypeId));
    edtName->setText(ProcedureName);
    edtPrice->setText(RoundByKind(3, UnitPrice));
}

void TAddWorkOform::edtPriceExit()
{
    // An empty box is left empty instead of becoming a number, so btbyesClick can still tell that
    // no price was entered.
    if (!edtPrice->text().isEmpty())
        edtPrice->setText(RoundByKind(3, StrToFloatSafe(2, edtPrice->text())));
}

void TAddWorkOform::btbyesClick()
{
    if (edtName->text().isEmpty() || edtPrice->text().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请输入工序信息和工序单价"));
        edtName->setFocus();
        return;
    }
    // The values are taken before the boxes are cleared below.
    ProcedureName = edtName->text();
    UnitPrice = StrToFloatSafe(2, edtPrice->text());
    WorkTypeName = cobWorkK->currentText();
    edtName->clear();
    edtPrice->clear();
    Result = true;
    accept();
}

// The dialog's text and price members are not reset here; EditWorkOrder does not copy them out
// when Result is false.
void TAddWorkOform::btbnoClick()
{
    edtName->clear();
    edtPrice->clear();
    cobWorkK->setCurrentIndex(-1);
    Result = false;
    reject();
}

// The price box takes digits and one point; leaving it rounds it to the fen. Enter in the
// work-type list goes to the price box.
bool TAddWorkOform::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtPrice && event->type() == QEvent::FocusOut)
        edtPriceExit();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cobWorkK && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            edtPrice->setFocus();
            // Returning true uses the key up, so Enter does not also reach the dialog's own key
            // handling.
            return true;
        }
        // Keys without text, such as the arrows, pass through. Escape does carry a character, so
        // it is excepted by name; otherwise it could be dropped here and never reach
        // keyPressEvent, which cancels the dialog.
        if (watched == edtPrice && !key->text().isEmpty() && key->key() != Qt::Key_Escape
            && DropPriceKey(edtPrice->text(), key->text().at(0)))
            return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TAddWorkOform::keyPressEvent(QKeyEvent* event)
{
    // Routed through btbnoClick so that Result is cleared and the boxes emptied as with the cancel
    // button.
    if (event->key() == Qt::Key_Escape) {
        btbnoClick();
        return;
    }
    if (!EnterPressesOrMovesOn(*this, event->key()))
        TfrmBaseEditForm::keyPressEvent(event);
}

bool EditWorkOrder(QChar mode, int workTypeId, QString& workTypeName, QString& procedureName, double& unitPrice)
{
    TAddWorkOform dialog(QApplication::activeWindow());
    dialog.WorkTypeName = workTypeName;
    dialog.ProcedureName = procedureName;
    dialog.UnitPrice = unitPrice;
    // Called after the three members are set, since it copies the name and the price into the
    // boxes when changing a procedure.
    dialog.Prepare(mode, workTypeId);
    ExecModal(dialog);
    // The references are written only after a confirmation, so a caller keeps its old values when
    // the dialog is cancelled.
    if (!dialog.Result)
        return false;
    workTypeName = dialog.WorkTypeName;
    procedureName = dialog.ProcedureName;
    unitPrice = dialog.UnitPrice;
    return true;
}
