/*
 * Maintains piece-rate wage templates: a left grid lists the templates, the main grid the lines of
 * the selected one, and two dialogs edit a template or a line. Additions, changes and deletions go
 * to the server with a mode letter, and after a status of zero or more the lists are read again
 * rather than patched. Both loads share cdsQuery and the Loading flag, so the template load closes
 * the dataset and clears the flag before it starts the line load. Server ids sit in link grids
 * beside the shown cells, and an empty id marks an empty row.
 */
#include "payroll/WorkOrderTemplate.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "payroll/WorkProcedurePool.h"
#include "payroll/WorkRateServerCalls.h"
#include "payroll/WorkRateWindows.h"
#include "payroll/core/WorkRateAmounts.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace WorkRateWindows;

namespace {

enum { ndxCode, ndxName, ndxUse };
// WriteTemplateLineRow fills colCode to colAmount by offset, so their order must match its list of
// fields: index 5, Quantity, lands in column 1 + 5 = 6, colQuantity.
enum { colSequence, colCode, colEmployee, colWorkType, colProcedure, colPrice, colQuantity, colAmount, colUse };
// These count from 1 and follow the key fields in WriteTemplateLineRow: index 4, IndexID, lands in
// column 1 + 4 = 5, linkIndexId.
enum { linkTemplateId = 1, linkPersonId, linkWorkTypeId, linkProcedureId, linkIndexId };
constexpr int kMinimumRows = 18;
const QColor kDisabledColor = Qt::red;

const QString kDisabled = QString::fromUtf8(kDisabledText);
const QString kInUse = QString::fromUtf8(kInUseText);

// Only the exact disabled text gives 0; any other text, an empty one included, counts as in use.
int InUseFlag(const QString& text)
{
    return text == kDisabled ? 0 : 1;
}

// 5119 and 5118 with the message of a refusal; the status.
void SaveFailed()
{
    Show(QStringLiteral("提示"), QStringLiteral("数据保存失败，请重新操作。"));
}

// Sends one change of a template: 'A' adds under id 0, 'M' changes and 'D' deletes, the last with
// empty texts. The result is the server's status, which the callers take as the template's id
// after an addition or a change; a negative one has already been reported to the user.
int SaveTemplateHeader(int id, const QString& name, const QString& code, const QString& inUse, QChar mode)
{
    // A call that raises leaves the -1 in place, so an exception and a refusal end in the same
    // message, and callers need only test for a negative status.
    int status = -1;
    try {
        status = PieceRateServer::SaveTemplate(*DataModule1->GetServer(), id, name, code, InUseFlag(inUse), mode);
    } catch (const std::exception&) {
    }
    if (status < 0)
        SaveFailed();
    return status;
}

// Works as SaveTemplateHeader does, for a line. An addition passes index id 0 with the template's
// id; a deletion passes the index id with template 0 and default values. Person, procedure,
// quantity and use flag are sent, but not the price or the amount.
int SaveTemplateLineItem(int indexId, int templateId, const TTemplateLineValues& line, QChar mode)
{
    int status = -1;
    try {
        status = PieceRateServer::SaveTemplateLine(*DataModule1->GetServer(), indexId, templateId, line.PersonID,
                                                   line.ProcedureId, line.Quantity, InUseFlag(line.InUse), mode);
    } catch (const std::exception&) {
    }
    if (status < 0)
        SaveFailed();
    return status;
}

} // namespace

// Writes the dataset's current record into one row, the shown cells and the link keys together, so
// the two grids stay in step. The use column is left to the caller.
void WriteTemplateLineRow(TStringExGrid& grid, int row, TClientDataSet& line)
{
    const char* cells[] = {"EUserCode", "EName", "KName", "OName", "cost", "Quantity", "SumTo"};
    grid.SetCells(colSequence, row, QString::number(row));
    for (int c = 0; c < 7; ++c)
        grid.SetCells(colCode + c, row, FieldText(line, cells[c]));
    const char* keys[] = {"ID", "PersonID", "KID", "OID", "IndexID"};
    for (int k = 0; k < 5; ++k)
        grid.LinkGrid()->SetCells(linkTemplateId + k, row, FieldText(line, keys[k]));
}

// Rebuilds a line from the texts of a row, the ids from the link grid and the rest from the shown
// cells. InUse is not filled here; LineOfRow adds it.
TTemplateLineValues TemplateLineOfRow(const TStringExGrid& grid, int row)
{
    TTemplateLineValues line;
    const TStringExGrid& keys = *grid.LinkGrid();
    line.PersonID = keys.Cells(linkPersonId, row);
    line.WorkTypeId = StrToIntSafe(keys.Cells(linkWorkTypeId, row));
    line.ProcedureId = StrToIntSafe(keys.Cells(linkProcedureId, row));
    line.EmployeeCode = grid.Cells(colCode, row);
    line.EmployeeName = grid.Cells(colEmployee, row);
    line.WorkTypeName = grid.Cells(colWorkType, row);
    line.ProcedureName = grid.Cells(colProcedure, row);
    line.UnitPrice = StrToFloatSafe(3, grid.Cells(colPrice, row));
    line.Quantity = StrToFloatSafe(1, grid.Cells(colQuantity, row));
    // A quantity that reads as 0 becomes 1, so a line taken from an empty row starts with one
    // piece.
    if (line.Quantity == 0)
        line.Quantity = 1;
    return line;
}

// Gives the row of another line with the same person and procedure, or -1. Work type and quantity
// play no part. An edit passes its own row as exceptRow, while an addition passes -1 to leave no
// row out.
int DuplicateTemplateLine(const TStringExGrid& grid, const TTemplateLineValues& line, int exceptRow)
{
    const TStringExGrid& keys = *grid.LinkGrid();
    // The search ends at the first row without an index id, which relies on LoadTemplateLines
    // filling the rows from 1 on without gaps.
    for (int row = 1; row < grid.RowCount() && !keys.Cells(linkIndexId, row).isEmpty(); ++row)
        if (row != exceptRow && keys.Cells(linkPersonId, row) == line.PersonID
            && StrToIntSafe(keys.Cells(linkProcedureId, row)) == line.ProcedureId)
            return row;
    return -1;
}

TfrmWorkOrderTemplate::TfrmWorkOrderTemplate(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("frmWorkOrderTemplate"));
    setWindowTitle(QStringLiteral("计件工资模板维护"));
    lblCaption->setText(QStringLiteral("计件工资模板维护"));
    resize(1000, 620);
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    PrepareList(*this, 6);

    auto* group = new QGroupBox(QStringLiteral("模板类型"), SplitterTree);
    group->setObjectName(QStringLiteral("gbNdx"));
    auto* column = new QVBoxLayout(group);
    auto* buttons = new QHBoxLayout;
    btnAddT = new QPushButton(QStringLiteral("增加"), group);
    btnModT = new QPushButton(QStringLiteral("修改"), group);
    btnDelT = new QPushButton(QStringLiteral("删除"), group);
    btnAddT->setObjectName(QStringLiteral("btnAddT"));
    btnModT->setObjectName(QStringLiteral("btnModT"));
    btnDelT->setObjectName(QStringLiteral("btnDelT"));
    for (QPushButton* button : {btnAddT, btnModT, btnDelT})
        buttons->addWidget(button);
    column->addLayout(buttons);
    NdxGrid = new TStringExGrid(group);
    NdxGrid->setObjectName(QStringLiteral("NdxGrid"));
    column->addWidget(NdxGrid);
    // The template group goes in front in the splitter and takes the place of the tree, which is
    // hidden below.
    SplitterTree->insertWidget(0, group);
    SplitterTree->setSizes({260, 600});
    TreeView->setVisible(false);
    connect(btnAddT, &QPushButton::clicked, this, &TfrmWorkOrderTemplate::btnAddTClick);
    connect(btnModT, &QPushButton::clicked, this, &TfrmWorkOrderTemplate::btnModTClick);
    connect(btnDelT, &QPushButton::clicked, this, &TfrmWorkOrderTemplate::btnDelTClick);

    NdxGrid->SetCreateLinkGrid(true);
    NdxGrid->LinkGrid()->SetColCount(2);
    NdxGrid->SetOptions(NdxGrid->Options() | goRowSelect);
    NdxGrid->SetReadOnly(true);
    // Loading keeps a selection made while the grids are being filled from starting another line
    // load on the shared dataset.
    NdxGrid->OnSelectCell = [this](QObject*, int, int row, bool&) {
        if (!Loading)
            LoadTemplateLines(NdxGrid->LinkGrid()->Cells(1, row));
    };
    NdxGrid->OnDblClick = [this](QObject*) { NdxGridDblClick(); };
    SetCaptions(*NdxGrid, {"编号", "名称", "在用标志"});
    SetCaptions(*MainGrid, {"序号", "员工编号", "员工姓名", "工种", "工序", "单价", "数量", "金额", "在用标志"});
    SetColumnWidths(*NdxGrid, {60, 110, 70});
    SetColumnWidths(*MainGrid, {50, 80, 90, 80, 90, 70, 70, 80, 70});
    NdxGrid->SetRowCount(kMinimumRows);
    MainGrid->SetRowCount(kMinimumRows);
    cdsQuery = NewQueryDataSet(this, "cdsQuery");
    FormCreate();
}

// Empty when the selected row holds no template; tbAddClick tests for this before it opens the
// dialog.
QString TfrmWorkOrderTemplate::SelectedTemplateId() const
{
    return NdxGrid->LinkGrid()->Cells(1, NdxGrid->Row());
}

// Reads the templates again, selects one and loads its lines. A selectId of zero or more names the
// template to stand on; a negative one means the first row.
void TfrmWorkOrderTemplate::LoadTemplateTypes(int selectId)
{
    Loading = true;
    EmptyFilledRows(*NdxGrid, 1);
    int status = 0;
    OpenList(*cdsQuery, [] { return PieceRateServer::ListTemplates(*DataModule1->GetServer(), u'A'); }, status);
    // OpenList leaves the dataset closed after a failed call, so a failure and an empty list leave
    // by the same way. Template id 0 is then loaded, which empties the main grid of the lines of a
    // template no longer listed.
    if (!cdsQuery->Active() || cdsQuery->RecordCount() == 0) {
        cdsQuery->Close();
        Loading = false;
        LoadTemplateLines(QStringLiteral("0"));
        return;
    }
    NdxGrid->SetRowCount(std::max(kMinimumRows, cdsQuery->RecordCount() + 1));
    int n = 0;
    for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next()) {
        ++n;
        const bool disabled = cdsQuery->FieldByName(QStringLiteral("Use"))->AsInteger() == 0;
        NdxGrid->SetCells(ndxCode, n, FieldText(*cdsQuery, "CodeName"));
        NdxGrid->SetCells(ndxName, n, FieldText(*cdsQuery, "ShortName"));
        NdxGrid->SetCells(ndxUse, n, disabled ? kDisabled : kInUse);
        if (disabled)
            NdxGrid->SetRowFontColor(n, kDisabledColor);
        NdxGrid->LinkGrid()->SetCells(1, n, FieldText(*cdsQuery, "ID"));
    }
    cdsQuery->Close();
    // For selectId 7 this looks for the key text "7". A result below 1 becomes row 1, which keeps
    // the selection off the captions.
    const int row = selectId < 0 ? 1 : std::max(1, NdxGrid->LinkGrid()->FindRowByText(1, QString::number(selectId)));
    NdxGrid->SetRow(row);
    // Cleared after SetRow, so that the selection made in code does not load the lines itself; the
    // call below does so once.
    Loading = false;
    LoadTemplateLines(NdxGrid->LinkGrid()->Cells(1, row));
}

// Shows the lines of one template; an empty id is read as 0. A selectIndexId of zero or more names
// the line to stand on afterwards, and a negative one leaves the selection alone.
void TfrmWorkOrderTemplate::LoadTemplateLines(const QString& templateId, int selectIndexId)
{
    Loading = true;
    EmptyFilledRows(*MainGrid, linkTemplateId);
    const int id = StrToIntSafe(templateId.isEmpty() ? QStringLiteral("0") : templateId);
    int status = 0;
    // The id is captured as a number by value, so the call does not depend on the text that was
    // passed in.
    OpenList(*cdsQuery, [id] { return PieceRateServer::ListTemplateLines(*DataModule1->GetServer(), id, u'A'); }, status);
    if (!cdsQuery->Active() || cdsQuery->RecordCount() == 0) {
        cdsQuery->Close();
        Loading = false;
        return;
    }
    // One row more than the records, for the captions: 40 lines need 41 rows.
    MainGrid->SetRowCount(std::max(kMinimumRows, cdsQuery->RecordCount() + 1));
    int n = 0;
    for (cdsQuery->First(); !cdsQuery->Eof(); cdsQuery->Next()) {
        ++n;
        const bool disabled = cdsQuery->FieldByName(QStringLiteral("Use"))->AsInteger() == 0;
        WriteTemplateLineRow(*MainGrid, n, *cdsQuery);
        // WriteTemplateLineRow does not touch the use column, so its text and the colour of a
        // disabled line are set here.
        MainGrid->SetCells(colUse, n, disabled ? kDisabled : kInUse);
        if (disabled)
            MainGrid->SetRowFontColor(n, kDisabledColor);
    }
    cdsQuery->Close();
    if (selectIndexId >= 0) {
        const int row = MainGrid->LinkGrid()->FindRowByText(linkIndexId, QString::number(selectIndexId));
        // When the line is not among those loaded, the selection stays where it was.
        if (row > 0)
            MainGrid->SetRow(row);
    }
    Loading = false;
}

// The texts of the selected template are offered as a start for the new one. Its id is not carried
// over, since an addition is sent under id 0.
void TfrmWorkOrderTemplate::btnAddTClick()
{
    const int row = NdxGrid->Row();
    const bool filled = !NdxGrid->LinkGrid()->Cells(1, row).isEmpty();
    QString code = filled ? NdxGrid->Cells(ndxCode, row) : QString();
    QString name = filled ? NdxGrid->Cells(ndxName, row) : QString();
    QString inUse = filled ? NdxGrid->Cells(ndxUse, row) : QString();
    if (!EditWorkOrderTemplateMaster(code, name, inUse))
        return;
    const int status = SaveTemplateHeader(0, name, code, inUse, u'A');
    // The status of a successful addition serves as the new template's id, so the reload stands on
    // it.
    if (status >= 0)
        LoadTemplateTypes(status);
}

void TfrmWorkOrderTemplate::btnModTClick()
{
    const int row = NdxGrid->Row();
    const QString id = NdxGrid->LinkGrid()->Cells(1, row);
    if (id.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择你要修改的数据。"));
        return;
    }
    QString code = NdxGrid->Cells(ndxCode, row), name = NdxGrid->Cells(ndxName, row), inUse = NdxGrid->Cells(ndxUse, row);
    if (!EditWorkOrderTemplateMaster(code, name, inUse))
        return;
    const int status = SaveTemplateHeader(StrToIntSafe(id), name, code, inUse, u'M');
    // The reload selects by the status that came back, not by the id that was sent.
    if (status >= 0)
        LoadTemplateTypes(status);
}

void TfrmWorkOrderTemplate::btnDelTClick()
{
    const int row = NdxGrid->Row();
    const QString id = NdxGrid->LinkGrid()->Cells(1, row);
    if (id.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择你要删除的数据。"));
        return;
    }
    // Only the answer "myok" deletes; any other answer leaves the template as it is.
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你确定要删除类型[") + NdxGrid->Cells(ndxName, row) + QStringLiteral("]吗?"),
                        QStringLiteral("myyesno"), QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    if (SaveTemplateHeader(StrToIntSafe(id), QString(), QString(), QString(), u'D') >= 0)
        LoadTemplateTypes();
}

void TfrmWorkOrderTemplate::NdxGridDblClick()
{
    if (NdxGrid->LinkGrid()->Cells(1, NdxGrid->Row()).isEmpty())
        btnAddTClick();
    else
        btnModTClick();
}

// Completes TemplateLineOfRow with the use text, so that the line dialog can set its check box
// from the row.
TTemplateLineValues TfrmWorkOrderTemplate::LineOfRow(int row) const
{
    TTemplateLineValues line = TemplateLineOfRow(*MainGrid, row);
    line.InUse = MainGrid->Cells(colUse, row);
    return line;
}

void TfrmWorkOrderTemplate::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    const QString templateId = SelectedTemplateId();
    if (templateId.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请先选择一种类型，如果没有，请先添加类型。"));
        return;
    }
    // The current line is the pattern for the new one, so a similar line needs few changes. Person
    // id and name are kept and the code alone is cleared; an empty row gives an empty pattern.
    TTemplateLineValues line = LineOfRow(MainGrid->Row());
    line.EmployeeCode.clear();
    if (!EditWorkOrderTemplateDetail(NdxGrid->Cells(ndxName, NdxGrid->Row()), line))
        return;
    // Person and procedure are settled only once the dialog has closed, so the check comes here.
    // On a duplicate the grid moves to the existing line and nothing is sent.
    const int duplicate = DuplicateTemplateLine(*MainGrid, line, -1);
    if (duplicate > 0) {
        MainGrid->SetRow(duplicate);
        Notify(QStringLiteral("提示"), QStringLiteral("你录入了重复的数据，如果需要改变数量，请选择更改。"));
        return;
    }
    const int status = SaveTemplateLineItem(0, StrToIntSafe(templateId), line, u'A');
    // The status is taken as the index id of the new line, which the reload then selects.
    if (status >= 0)
        LoadTemplateLines(templateId, status);
}

void TfrmWorkOrderTemplate::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    const QString indexId = MainGrid->LinkGrid()->Cells(linkIndexId, row);
    if (indexId.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择你要修改的明细内容。"));
        return;
    }
    TTemplateLineValues line = LineOfRow(row);
    line.EmployeeCode = MainGrid->Cells(colCode, row);
    if (!EditWorkOrderTemplateDetail(NdxGrid->Cells(ndxName, NdxGrid->Row()), line))
        return;
    // The edited row is left out, otherwise a change of the quantity alone would be refused as a
    // duplicate of itself.
    const int duplicate = DuplicateTemplateLine(*MainGrid, line, row);
    if (duplicate > 0) {
        MainGrid->SetRow(duplicate);
        Notify(QStringLiteral("提示"), QStringLiteral("你录入了重复的数据。"));
        return;
    }
    // The template comes from the line's own keys, so the change is saved under the template the
    // line was loaded with. The reload then selects by the index id that was sent, unlike an
    // addition, which uses the status.
    const QString templateId = MainGrid->LinkGrid()->Cells(linkTemplateId, row);
    if (SaveTemplateLineItem(StrToIntSafe(indexId), StrToIntSafe(templateId), line, u'M') >= 0)
        LoadTemplateLines(templateId, StrToIntSafe(indexId));
}

void TfrmWorkOrderTemplate::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const int row = MainGrid->Row();
    const QString indexId = MainGrid->LinkGrid()->Cells(linkIndexId, row);
    if (indexId.isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择你要删除的数据。"));
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你确定要删除选中的数据吗?"), QStringLiteral("myyesno"), QString(),
                        QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    const QString templateId = MainGrid->LinkGrid()->Cells(linkTemplateId, row);
    // The index id alone names the line to delete; the template id serves the reload and is not
    // sent.
    if (SaveTemplateLineItem(StrToIntSafe(indexId), 0, TTemplateLineValues{}, u'D') >= 0)
        LoadTemplateLines(templateId);
}

void TfrmWorkOrderTemplate::MainGridDblClick()
{
    if (MainGrid->LinkGrid()->Cells(linkIndexId, MainGrid->Row()).isEmpty())
        tbAddClick();
    else
        tbEditClick();
}

void TfrmWorkOrderTemplate::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    // Setting the key to 0 tells the caller that the list has used it.
    if (ListKeyDown(*this, key))
        key = 0;
}

void ShowWorkOrderTemplateManage(int module)
{
    auto* window = new TfrmWorkOrderTemplate(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    // The lists are loaded before the window is shown, so it opens with its first template and
    // that template's lines in place.
    window->LoadTemplateTypes();
    ShowAsChildWindow(window);
}

// --- the template dialog -------------------------------------------------------------------------

TfrmAddNdx::TfrmAddNdx(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmAddNdx", QStringLiteral("增加模板类型"), QSize(320, 170));
    b.Add<QLabel>(this, "Label1", QStringLiteral("编码"), {20, 20, 50, 22});
    edtUserCode = LimitedTo(b.Add<TExEdit>(this, "edtUserCode", QString(), {76, 20, 220, 22}), 50);
    b.Add<QLabel>(this, "Label2", QStringLiteral("名称"), {20, 54, 50, 22});
    edtName = LimitedTo(b.Add<TExEdit>(this, "edtName", QString(), {76, 54, 220, 22}), 50);
    chkUse = b.Add<QCheckBox>(this, "chkUse", QStringLiteral("禁用"), {76, 86, 100, 22});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定[&O]"), {126, 124, 80, 28});
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消[&C]"), {216, 124, 80, 28});
    connect(btnOk, &QPushButton::clicked, this, &TfrmAddNdx::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // keyPressEvent gives Enter its own path through the boxes, so no button is to act as the
    // dialog's default.
    WithoutDefaultButton(this);
    FormCreate();
}

// Copies Code, Name and InUse into the boxes, so they must be set first. The check box means
// disabled: any text but the disabled one leaves it clear.
void TfrmAddNdx::Prepare()
{
    edtUserCode->setText(Code.trimmed());
    edtName->setText(Name.trimmed());
    chkUse->setChecked(InUse == kDisabled);
}

// The name is required, the code may stay empty. The members are written only once the name has
// passed, and Result is set with them, so a cancelled dialog keeps the values it was given.
void TfrmAddNdx::btnOkClick()
{
    if (edtName->text().trimmed().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请录入类型名称。"));
        edtName->setFocus();
        return;
    }
    Code = edtUserCode->text().trimmed();
    Name = edtName->text().trimmed();
    InUse = chkUse->isChecked() ? kDisabled : kInUse;
    Result = true;
    accept();
}

// Enter moves from the code to the name and on to the OK button, and presses a button that has the
// focus. It is used up even when none of these has the focus; other keys go to the base form.
void TfrmAddNdx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == edtUserCode)
            edtName->setFocus();
        else if (focusWidget() == edtName)
            btnOk->setFocus();
        else if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

// The caller's texts change only after a confirmed dialog. Result decides this rather than what
// ExecModal returns.
bool EditWorkOrderTemplateMaster(QString& code, QString& name, QString& inUse)
{
    TfrmAddNdx dialog(QApplication::activeWindow());
    dialog.Code = code;
    dialog.Name = name;
    dialog.InUse = inUse;
    dialog.Prepare();
    ExecModal(dialog);
    if (!dialog.Result)
        return false;
    code = dialog.Code;
    name = dialog.Name;
    inUse = dialog.InUse;
    return true;
}

// --- the line dialog -----------------------------------------------------------------------------

TfrmAddDetail::TfrmAddDetail(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmAddDetail", QStringLiteral("增加模板明细"), QSize(340, 320));
    lblNdx = b.Add<QLabel>(this, "lblNdx", QString(), {20, 8, 300, 20});
    const char* labels[] = {"员工姓名：", "生产工种：", "生产工序：", "单件工价：", "计件数量：", "合计金额："};
    // The labels stand 34 pixels apart, level with their boxes: i = 3 gives 36 + 102 = 138, the
    // top of edtcost.
    for (int i = 0; i < 6; ++i)
        b.Add<QLabel>(this, ("Label" + std::to_string(i + 1)).c_str(), QString::fromUtf8(labels[i]), {20, 36 + 34 * i, 80, 22});
    cobname = b.Add<TExEdit>(this, "cobname", QString(), {104, 36, 210, 22});
    cobname->setReadOnly(true);
    cobname->Button()->SetVisible(true);
    cobname->OnButtonClick = [this](QObject*) { cobnameButtonClick(); };
    cobworkk = b.Add<QComboBox>(this, "cobworkk", QString(), {104, 70, 210, 22});
    cobworko = b.Add<QComboBox>(this, "cobworko", QString(), {104, 104, 210, 22});
    edtcost = b.Add<TExEdit>(this, "edtcost", QString(), {104, 138, 210, 22});
    edtcost->setReadOnly(true);
    edtqty = b.Add<TExEdit>(this, "edtqty", QString(), {104, 172, 210, 22});
    edttotal = b.Add<TExEdit>(this, "edttotal", QString(), {104, 206, 210, 22});
    chkUse = b.Add<QCheckBox>(this, "chkUse", QStringLiteral("禁用"), {104, 238, 100, 22});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定[&O]"), {144, 274, 80, 28});
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消[&C]"), {234, 274, 80, 28});
    connect(btnOk, &QPushButton::clicked, this, &TfrmAddDetail::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Events of these boxes pass through eventFilter first. The price box is left out, as it is
    // read only and follows the procedure.
    for (QWidget* box : std::initializer_list<QWidget*>{cobname, cobworkk, cobworko, edtqty, edttotal})
        box->installEventFilter(this);
    Pool = new TProcedurePool(this, cobworkk, cobworko, edtcost);
    // Qt sends activated for a choice by the user and not for a change made in code, so filling
    // the dialog does not recompute the amount.
    connect(cobworko, &QComboBox::activated, this, &TfrmAddDetail::ProcedureChosen);
    connect(cobworkk, &QComboBox::activated, this, &TfrmAddDetail::ProcedureChosen);
    WithoutDefaultButton(this);
    FormCreate();
}

TfrmAddDetail::~TfrmAddDetail()
{
    // Deleted in the destructor's body, while the combo boxes and the price box handed to the pool
    // still exist.
    delete Pool;
}

// Fills the boxes from Line, which must be set before. False means that the pool could not load,
// and the dialog is then not to be run.
bool TfrmAddDetail::SetupTemplateLineDialog(const QString& templateName)
{
    if (!Pool->Load())
        return false;
    lblNdx->setText(QStringLiteral("模板:") + templateName);
    cobname->setText(Line.EmployeeName);
    Pool->Select(Line.WorkTypeId, Line.ProcedureId);
    // A line without a price, such as one from an empty row, gets no texts here. Otherwise the
    // amount is worked out anew and not taken from the grid: a price of 2.5 and a quantity of 4
    // give 10.
    if (Line.UnitPrice != 0) {
        edtcost->setText(ShortestText(Line.UnitPrice));
        edttotal->setText(ShortestText(Line.UnitPrice * Line.Quantity));
        edtqty->setText(RoundByKind(1, Line.Quantity));
    }
    // InUse serves as a mode as well: this one text hides the check box, and btnOkClick then
    // stores the line as in use.
    chkUse->setVisible(Line.InUse != QLatin1String("查询"));
    chkUse->setChecked(Line.InUse == kDisabled);
    return true;
}

void TfrmAddDetail::cobnameButtonClick()
{
    // What is saved later is the PersonID in Line, not the text of the box, so the box is set from
    // Line again after the choice.
    ChooseEmployee(Line.EmployeeName, Line.PersonID, Line.EmployeeCode);
    cobname->setText(Line.EmployeeName);
}

// Another procedure: its price, and the amount of the quantity at it.
void TfrmAddDetail::ProcedureChosen()
{
    edttotal->setText(ShortestText(StrToFloatSafe(3, edtcost->text()) * StrToFloatSafe(1, edtqty->text())));
}

// This and edttotalExit hand the same boxes to TAmountBoxes; the difference is whether the
// quantity or the amount was the one left.
void TfrmAddDetail::edtqtyExit()
{
    TAmountBoxes{edtqty, edtcost, edttotal, btnCancel, 1}.QuantityLeft();
}

void TfrmAddDetail::edttotalExit()
{
    TAmountBoxes{edtqty, edtcost, edttotal, btnCancel, 1}.AmountLeft();
}

void TfrmAddDetail::btnOkClick()
{
    // An amount that reads as 0 is refused along with the empty boxes, because a text such as "0"
    // is not empty.
    if (cobname->text().isEmpty() || cobworko->currentText().isEmpty() || edtqty->text().isEmpty()
        || edttotal->text().isEmpty() || StrToFloatSafe(3, edttotal->text()) == 0) {
        Notify(QStringLiteral("提示"), QStringLiteral("请选择员工、工序或填写数量。"));
        cobname->setFocus();
        return;
    }
    // The ids come from the pool and the names from the boxes. PersonID is not set here: it stays
    // as it came with the line or as the employee choice left it.
    Line.WorkTypeId = Pool->SelectedWorkTypeId();
    Line.ProcedureId = Pool->SelectedProcedureId();
    Line.UnitPrice = StrToFloatSafe(2, edtcost->text());
    Line.Quantity = StrToFloatSafe(1, edtqty->text());
    Line.EmployeeName = cobname->text().trimmed();
    Line.WorkTypeName = cobworkk->currentText().trimmed();
    Line.ProcedureName = cobworko->currentText().trimmed();
    // isVisible is true only while the dialog itself is on show, so this has to run before accept
    // closes it.
    Line.InUse = chkUse->isVisible() && chkUse->isChecked() ? kDisabled : kInUse;
    Result = true;
    accept();
}

bool TfrmAddDetail::eventFilter(QObject* watched, QEvent* event)
{
    // Built anew for each event, so it carries no state from one key to the next. An event it
    // handles stops here, and the rest go to the base form's filter.
    const TPieceDialogKeys keys{this,     cobname, nullptr, cobworkk, cobworko, {edtqty, edtcost, edttotal, btnCancel, 1},
                                [this] { cobnameButtonClick(); }};
    return keys.Handle(watched, event) || TfrmBaseEditForm::eventFilter(watched, event);
}

void TfrmAddDetail::keyPressEvent(QKeyEvent* event)
{
    if (!EnterPressesOrMovesOn(*this, event->key()))
        TfrmBaseEditForm::keyPressEvent(event);
}

// The dialog works on a copy, and line is overwritten only after a confirmation. False covers a
// failed load of the procedures as well as a cancelled dialog; the callers stop in both cases
// without saving.
bool EditWorkOrderTemplateDetail(const QString& templateName, TTemplateLineValues& line)
{
    TfrmAddDetail dialog(QApplication::activeWindow());
    dialog.Line = line;
    if (!dialog.SetupTemplateLineDialog(templateName))
        return false;
    ExecModal(dialog);
    if (!dialog.Result)
        return false;
    line = dialog.Line;
    return true;
}
