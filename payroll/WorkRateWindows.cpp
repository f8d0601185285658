/*
 * Gives the piece-rate windows one way to set up a list, fill it and drive it by keyboard. A
 * window calls PrepareList and SetCaptions once, makes its dataset with NewQueryDataSet, and on
 * each refresh empties the grid and goes through OpenList. The hidden link grid holds the row
 * keys, and an empty key marks the end of the filled rows.
 */
#include "payroll/WorkRateWindows.h"

#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "shell/BaseQueryForm.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"

#include <QAction>
#include <QPushButton>

#include <exception>

namespace WorkRateWindows {

void ShowConnectionFailed()
{
    Show(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"));
}

void Show(const QString& caption, const QString& text, const QString& icon)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

void ShowMonthAllocated()
{
    Show(QStringLiteral("提示"), QStringLiteral("该月工资已经分配，不能增加、修改或删除该月的计件数据；请先重新分配。"));
}

// Works on the grid's current row and calls the window's own click handlers, so keys and toolbar
// follow the same path. False leaves the key to the caller.
bool ListKeyDown(TfrmBaseQueryForm& window, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (window.MainGrid->Cells(0, window.MainGrid->Row()).trimmed().isEmpty())
            window.tbAddClick();
        else
            window.tbEditClick();
        return true;
    case Qt::Key_Insert:
        window.tbAddClick();
        return true;
    case Qt::Key_Delete:
        window.tbDelClick();
        return true;
    case Qt::Key_Escape:
        window.close();
        return true;
    default:
        return false;
    }
}

bool OpenList(TClientDataSet& dataSet, const std::function<int()>& call, int& status)
{
    try {
        // The old rows, filter and parameters go before the call, so none of them can affect the
        // new result. The call must come before Open, which fetches the rows it left on the
        // provider.
        dataSet.Close();
        dataSet.SetFiltered(false);
        dataSet.Params().Clear();
        status = call();
        dataSet.Open();
        return true;
    } catch (const std::exception&) {
        // If the call itself raised, status still has the caller's old value; if Open raised, it
        // already has the new one. Use status only after true.
        dataSet.Close();
        ShowConnectionFailed();
        return false;
    }
}

void PrepareList(TfrmBaseQueryForm& window, int keyColumns)
{
    for (const char* name : {"tbAdd", "tbEdit", "tbDel"})
        window.ToolItem(QString::fromLatin1(name))->setVisible(true);
    QObject::connect(window.ToolItem(QStringLiteral("tbExit")), &QAction::triggered, &window, &QWidget::close);
    TStringExGrid& grid = *window.MainGrid;
    // The link grid is switched on before its columns are set on the next line.
    grid.SetCreateLinkGrid(true);
    grid.LinkGrid()->SetColCount(keyColumns);
    grid.SetOptions(grid.Options() | goRowSelect);
    grid.SetReadOnly(true);
    // Without a stored layout the columns keep the widths the window gives them.
    grid.AutoColWidth = false;
}

TClientDataSet* NewQueryDataSet(QObject* owner, const char* name)
{
    auto* dataSet = new TClientDataSet(owner);
    dataSet->setObjectName(QString::fromLatin1(name));
    dataSet->SetProviderName(QStringLiteral("QueryProvider"));
    dataSet->SetRemoteServer(DataModule1->ComConnect);
    return dataSet;
}

void SetCaptions(TStringExGrid& grid, std::initializer_list<const char*> captions)
{
    // The count comes first so that Items(c) exists for each caption; three captions give columns
    // 0 to 2.
    grid.SetColCount(int(captions.size()));
    int c = 0;
    for (const char* caption : captions) {
        grid.GridCols()->Items(c)->ColIndex = c;
        grid.SetCells(c++, 0, QString::fromUtf8(caption));
    }
}

void EmptyFilledRows(TStringExGrid& grid, int keyColumn)
{
    // With keys in rows 1 to 5 this clears five rows and stops at row 6; filled rows below a gap
    // would stay.
    for (int row = 1; row < grid.RowCount() && !grid.LinkGrid()->Cells(keyColumn, row).isEmpty(); ++row)
        grid.ClearRow(row);
    grid.ClearRowStyles();
}

void FocusNextBox(QWidget& window)
{
    QWidget* from = window.focusWidget() ? window.focusWidget() : &window;
    // Qt's focus chain is a ring, so coming back to the start ends the search and leaves the focus
    // where it was.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (window.isAncestorOf(next) && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool EnterPressesOrMovesOn(QWidget& dialog, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // With no focused widget the cast gives null, and the focus moves on instead.
    if (auto* button = qobject_cast<QPushButton*>(dialog.focusWidget()))
        button->click();
    else
        FocusNextBox(dialog);
    return true;
}

void SetColumnWidths(TStringExGrid& grid, std::initializer_list<int> widths)
{
    int col = 0;
    for (int width : widths)
        grid.SetColWidths(col++, width);
}

QString FieldText(TClientDataSet& dataSet, const char* field)
{
    return dataSet.FieldByName(QString::fromLatin1(field))->AsString();
}

}  // namespace WorkRateWindows
