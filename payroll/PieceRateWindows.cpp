/*
 * Gives the piece-rate list windows their common messages, keys and data set handling. ListKeyDown
 * turns a key into the window's own add, edit, delete or close action, and OpenList runs a
 * caller's request between resetting and opening the data set. SetColumnWidths and FieldText are
 * small helpers for the grid and its fields.
 */
#include "payroll/PieceRateWindows.h"

#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "shell/BaseQueryForm.h"
#include "shell/MessageForm.h"

#include <exception>

namespace PieceRateWindows {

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

bool ListKeyDown(TfrmBaseQueryForm& window, int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An empty first cell means the row holds no record, as in an empty list, so Enter adds
        // one instead of editing.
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
        // Tells the caller that the key was not used and is still free for other handling.
        return false;
    }
}

bool OpenList(TClientDataSet& dataSet, const std::function<int()>& call, int& status)
{
    try {
        // The old rows, filter and parameters go before the call, so parameters that the call sets
        // are still there for Open.
        dataSet.Close();
        dataSet.SetFiltered(false);
        dataSet.Params().Clear();
        status = call();
        dataSet.Open();
        // True means that nothing raised; a refusal by the server is in status, which the caller
        // must test itself.
        return true;
    } catch (const std::exception&) {
        // Leaves the list closed instead of half opened. If the call itself raised, status keeps
        // its earlier value.
        dataSet.Close();
        ShowConnectionFailed();
        return false;
    }
}

void SetColumnWidths(TStringExGrid& grid, std::initializer_list<int> widths)
{
    int col = 0;
    // Widths apply from column 0 on: {0, 80, 120} sets columns 0, 1 and 2 and leaves later ones
    // alone.
    for (int width : widths)
        grid.SetColWidths(col++, width);
}

QString FieldText(TClientDataSet& dataSet, const char* field)
{
    return dataSet.FieldByName(QString::fromLatin1(field))->AsString();
}

}  // namespace PieceRateWindows
