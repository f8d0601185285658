/*
 * Lists the custom items in a read-only grid and edits the selected one. LoadItems fills the
 * visible grid and, row for row, a link grid with the plain item ids. Editing takes the id from
 * the link grid, passes the visible texts to the item dialog, saves through a stored procedure and
 * then loads the list again. The list must therefore be loaded before an edit can find its item.
 */
#include "setup/CustomItemSetList.h"

#include "controls/StringExGrid.h"
#include "platform/calls/SetupCalls.h"
#include "setup/AtypeCustomItem.h"
#include "setup/CustomItemEdit.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/SqlAccess.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// The order matches the captions in the constructor, which are assigned by column number.
enum { colRowNo, colItemNo, colType, colLength, colName, colRequired };
// The link grid column with the plain item id; the visible number cell carries a text prefix and
// cannot serve as the key.
enum { linkItemId = 1 };

}  // namespace

TfrmCustomItemSetList::TfrmCustomItemSetList(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("frmCustomItemSetList"));
    setWindowTitle(QStringLiteral("自定义项目设置"));
    lblCaption->setText(QStringLiteral("自定义项目设置"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbClass = ToolItem(QStringLiteral("tbClass"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbEdit->setText(QStringLiteral("设置"));
    tbClass->setText(QStringLiteral("定义"));
    tbEdit->setVisible(true);
    tbClass->setVisible(true);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetColCount(6);
    // The link grid has to be created before its columns can be set up through LinkGrid().
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    const char* captions[] = {"行号", "项目号", "类型", "长度", "项目名称", "是否必输"};
    for (int c = 0; c < 6; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    for (int c = 0; c < 2; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    FormCreate();
}

TfrmCustomItemSetList::~TfrmCustomItemSetList() = default;

void TfrmCustomItemSetList::LoadItems()
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, SetupCalls::ListCustomItems.Code);
    dataSet->Open();
    MainGrid->ClearRows();
    // Row 0 is the header, and at least one row stays below it: 5 records give 6 rows, 0 records
    // give 2.
    MainGrid->SetRowCount(std::max(2, dataSet->RecordCount() + 1));
    int row = 0;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        // Counting up first puts the first record in row 1, below the header.
        ++row;
        const QString itemId = dataSet->FieldByName(QStringLiteral("ItemId"))->AsString().trimmed();
        MainGrid->SetCells(colRowNo, row, QString::number(row));
        MainGrid->SetCells(colItemNo, row, QStringLiteral("自定义项目") + itemId);
        MainGrid->SetCells(colType, row, dataSet->FieldByName(QStringLiteral("DataType"))->AsString());
        MainGrid->SetCells(colLength, row, dataSet->FieldByName(QStringLiteral("MaxLength"))->AsString());
        MainGrid->SetCells(colName, row, dataSet->FieldByName(QStringLiteral("ItemName"))->AsString());
        MainGrid->SetCells(colRequired, row,
                           TextToBool(dataSet->FieldByName(QStringLiteral("NotNeed"))->AsString())
                               ? QStringLiteral("是") : QStringLiteral("否"));
        // Must use the same row as the visible cells, since tbEditClick looks the id up by the
        // selected row.
        MainGrid->LinkGrid()->SetCells(linkItemId, row, itemId);
    }
    dataSet->Close();
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
}

void TfrmCustomItemSetList::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    const int row = MainGrid->Row();
    const QString itemId = MainGrid->LinkGrid()->Cells(linkItemId, row).trimmed();
    // The blank row of an empty list has no id, so there is nothing to edit.
    if (itemId.isEmpty())
        return;
    // The flag is read back from the displayed text, so this literal must stay the same as the one
    // LoadItems writes.
    bool required = MainGrid->Cells(colRequired, row) == QLatin1String("是");
    QString name = MainGrid->Cells(colName, row);
    if (ShowCustomItemEdit(MainGrid->Cells(colItemNo, row), MainGrid->Cells(colType, row),
                           MainGrid->Cells(colLength, row), required, name)) {
        // Reached only when the dialog asks for a save; name and required then hold the edited
        // values.
        std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
        PrepareProcedure(*dataSet, SetupCalls::SaveCustomItem.Code);
        dataSet->Params().ParamByName(QStringLiteral("@ItemNo"))->SetValue(StrToIntSafe(itemId));
        dataSet->Params().ParamByName(QStringLiteral("@ItemName"))->SetValue(name);
        dataSet->Params().ParamByName(QStringLiteral("@NotNeed"))->SetValue(required);
        dataSet->Execute();
        // A negative return value means that the procedure did not save.
        if (ProcedureReturnValue(*dataSet) < 0)
            Notify(QStringLiteral("提示信息"), QStringLiteral("数据保存失败"));
    }
    // Runs after a save, a failed save and a cancelled dialog alike, so the grid shows what the
    // server holds rather than what was typed.
    LoadItems();
}

void TfrmCustomItemSetList::MainGridDblClick() { tbEditClick(); }

void TfrmCustomItemSetList::tbClassClick()
{
    TfrmBaseQueryForm::tbClassClick();
    ShowAtypeCustomItem();
}

bool ShowCustomItemSetList(int module)
{
    auto* window = new TfrmCustomItemSetList(QApplication::activeWindow());
    window->ModuleNumber = module;
    // The rows are loaded before the window is shown.
    window->LoadItems();
    ShowAsChildWindow(window);
    return true;
}
