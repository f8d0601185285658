/*
 * Shows the cash-flow items in a read-only grid and runs adding, editing and deleting from it.
 * LoadItems fills two grids in step: the main grid has the visible columns, its link grid the ids,
 * parent ids and node sums at the same row numbers. The edit and delete handlers read their item
 * back from those cells, so both grids must be filled and cleared together. After a change the
 * list is read again from the server instead of being patched in place. Keys and double clicks end
 * up in the same handlers as the toolbar.
 */
#include "statements/CashFlowItems.h"

#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "statements/AddMoneyStream.h"
#include "statements/CashFlowServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Column indexes of the visible grid. The row number column also tells item rows from blank
// padding rows, see OnItemRow.
enum { colRowNo, colCode, colName, colDirection };
enum { linkId, linkParentId, linkNodeSum };

constexpr int kMinimumRows = 18;
const QString kInflow = QStringLiteral("流入");
const QString kOutflow = QStringLiteral("流出");

void Message(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

}  // namespace

TEMoneySTform::TEMoneySTform(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    setObjectName(QStringLiteral("EMoneySTform"));
    setWindowTitle(QStringLiteral("现金流量项目"));
    lblCaption->setText(QStringLiteral("现金流量项目"));
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbAdd->setText(QStringLiteral("增加"));
    tbEdit->setText(QStringLiteral("修改"));
    tbDel->setText(QStringLiteral("删除"));
    tbExit->setText(QStringLiteral("退出"));
    for (QAction* item : {tbAdd, tbEdit, tbDel, tbExit})
        item->setVisible(true);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    // The link grid has to be switched on before the LinkGrid calls below use it.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(3);
    for (int c = 0; c < 3; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    CW_GetMoneyStreamDataSet = new TClientDataSet(this);
    CW_GetMoneyStreamDataSet->setObjectName(QStringLiteral("CW_GetMoneyStreamDataSet"));
    CW_GetMoneyStreamDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    CW_GetMoneyStreamDataSet->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

void TEMoneySTform::SetColumns()
{
    const QStringList captions{"序号", "编码", "名称", "方向"};
    MainGrid->SetColCount(4);
    for (int c = 0; c < 4; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(captions[c]);
    }
    // The width left after the row number column and 22 pixels is split 1:3:1. With 522 pixels and
    // a 50 pixel number column, 450 remain, giving 90, 270 and 90.
    const int fifth = (MainGrid->width() - 22 - MainGrid->ColWidths(colRowNo)) / 5;
    MainGrid->SetColWidths(colCode, fifth);
    MainGrid->SetColWidths(colName, fifth * 3);
    MainGrid->SetColWidths(colDirection, fifth);
    MainGrid->LoadColSetup(QString());
}

void TEMoneySTform::LoadItems()
{
    SetColumns();
    // Pending events, repaints included, are handled before the server call blocks the window, so
    // other handlers can run at this point.
    QApplication::processEvents();
    const std::optional<int> read = CashFlowServer::ReadCashFlowItems(*CW_GetMoneyStreamDataSet, 0);
    // Without a result, or with -1, the rows already shown stay. ReadCashFlowItems has told the
    // user about an unreachable server, so no message is needed here.
    if (!read || *read == -1)
        return;
    const int status = *read;
    // Status -100 empties both grids even when no record follows, as the return below would
    // otherwise keep the old rows.
    if (status == -100) {
        MainGrid->ClearRows();
        MainGrid->LinkGrid()->ClearRows();
    }
    if (CW_GetMoneyStreamDataSet->RecordCount() == 0)
        return;
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    const int items = CW_GetMoneyStreamDataSet->RecordCount();
    // Items start at row 1, so the count includes row 0 and one blank row at the end: 5 items give
    // the minimum of 18 rows, 20 items give 22.
    MainGrid->SetRowCount(std::max(kMinimumRows, items + 2));
    int row = 0;
    for (CW_GetMoneyStreamDataSet->First(); !CW_GetMoneyStreamDataSet->Eof(); CW_GetMoneyStreamDataSet->Next()) {
        const auto text = [this](const char* field) {
            return CW_GetMoneyStreamDataSet->FieldByName(QString::fromLatin1(field))->AsString().trimmed();
        };
        ++row;
        MainGrid->LinkGrid()->SetCells(linkId, row, text("id"));
        MainGrid->LinkGrid()->SetCells(linkParentId, row, text("ParentID"));
        MainGrid->LinkGrid()->SetCells(linkNodeSum, row, text("NodeSum"));
        MainGrid->SetCells(colRowNo, row, QString::number(row));
        MainGrid->SetCells(colCode, row, text("CodeName"));
        MainGrid->SetCells(colName, row, text("ShortName"));
        // Any direction other than "+", an empty one included, is shown as outflow; tbEditClick
        // turns the shown text back into "+" or "-".
        MainGrid->SetCells(colDirection, row, text("Direction") == QLatin1String("+") ? kInflow : kOutflow);
    }
    CW_GetMoneyStreamDataSet->Close();
}

bool TEMoneySTform::OnItemRow() const
{
    // LoadItems numbers only the rows it fills, so an empty number cell means a padding row with
    // no item behind it.
    return !MainGrid->Cells(colRowNo, MainGrid->Row()).trimmed().isEmpty();
}

void TEMoneySTform::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    bool added = true;
    while (added) {
        // The dialog comes back after each added item until it returns false. The list is reloaded
        // every time, so new items show behind the next dialog.
        added = EditCashFlowItem(ItemID, ParentID, NodeSum, Code, Name, Direction, u'A');
        LoadItems();
    }
}

void TEMoneySTform::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    if (!OnItemRow())
        return;
    // The row is remembered because LoadItems refills the grid; it is limited afterwards in case
    // the new list is shorter.
    const int row = MainGrid->Row();
    ItemID = MainGrid->LinkGrid()->Cells(linkId, row).toInt();
    ParentID = MainGrid->LinkGrid()->Cells(linkParentId, row).toInt();
    NodeSum = MainGrid->LinkGrid()->Cells(linkNodeSum, row).toInt();
    Code = MainGrid->Cells(colCode, row);
    Name = MainGrid->Cells(colName, row);
    Direction = MainGrid->Cells(colDirection, row) == kInflow ? QStringLiteral("+") : QStringLiteral("-");
    EditCashFlowItem(ItemID, ParentID, NodeSum, Code, Name, Direction, u'U');
    LoadItems();
    MainGrid->SetRow(std::min(row, MainGrid->RowCount() - 1));
}

void TEMoneySTform::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    if (!OnItemRow())
        return;
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("删除当前数据？"), QStringLiteral("myokcancel"),
                        QString(), QStringLiteral("question"))
        != QLatin1String("myok"))
        return;
    const int row = MainGrid->Row();
    // This is a text comparison, so a blank node sum blocks the deletion just as a count above
    // zero does.
    if (MainGrid->LinkGrid()->Cells(linkNodeSum, row).trimmed() != QLatin1String("0")) {
        Message(QStringLiteral("警告"), QStringLiteral("该项目有下级项目，不能删除！"));
        return;
    }
    int status = 0;
    try {
        status = CashFlowServer::DeleteCashFlowItem(*DataModule1->GetServer(),
                                                    MainGrid->LinkGrid()->Cells(linkId, row).toInt());
    } catch (const std::exception&) {
        // An exception from the call is treated like the server's own -1, so both end in the same
        // error message and leave the list alone.
        status = -1;
    }
    if (status == -1) {
        Message(QStringLiteral("错误"), QStringLiteral("数据不能删除!"));
        return;
    }
    // After this warning the list is still reloaded, as it is for every status but -1.
    if (status == -100 || status == -102)
        Message(QStringLiteral("警告"), QStringLiteral("该项目在往来业务中已使用，不能删除！"));
    LoadItems();
    MainGrid->SetRow(std::max(1, std::min(row, MainGrid->RowCount() - 1)));
}

void TEMoneySTform::MainGridDblClick() { tbEditClick(); }

// Sets key to 0 once it has been handled and leaves other keys unchanged; keyPressEvent relies on
// this to decide what to pass on.
void TEMoneySTform::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter edits the item under the cursor, or starts adding when the row is blank.
        OnItemRow() ? tbEditClick() : tbAddClick();
        break;
    case Qt::Key_Insert:
        tbAddClick();
        break;
    case Qt::Key_Delete:
        tbDelClick();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        return;
    }
    key = 0;
}

void TEMoneySTform::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    MainGridKeyDown(key, e->modifiers());
    if (key != 0)
        TfrmBaseQueryForm::keyPressEvent(e);
}

void ShowCashFlowItems(int module)
{
    auto* window = new TEMoneySTform(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    window->LoadItems();
    ShowAsChildWindow(window);
}
