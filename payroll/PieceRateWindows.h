#pragma once
// What the piece-rate windows share: their messages, the keys of their lists, and reading the
// rows a list call left on "QueryProvider".
#include <QString>

#include <functional>
#include <initializer_list>

class TClientDataSet;
class TfrmBaseQueryForm;
class TStringExGrid;

namespace PieceRateWindows {

// "连接服务器失败，请检查网络是否正确连接。" (caption "错误").
void ShowConnectionFailed();
// The message with the button "myok" under the caption.
void Show(const QString& caption, const QString& text, const QString& icon = QString());
// The refusal of a change whose month has its wages allocated.
void ShowMonthAllocated();

// Enter (an empty row adds, a numbered one edits), Insert, Delete and Escape of a list window;
// true when the key was the list's.
bool ListKeyDown(TfrmBaseQueryForm& window, int key);

// Runs a list call with the dataset closed and cleared, then opens the dataset. False (the
// dataset closed) when the call raised, after the connection message.
bool OpenList(TClientDataSet& dataSet, const std::function<int()>& call, int& status);

// The widths of the grid's columns, in their order.
void SetColumnWidths(TStringExGrid& grid, std::initializer_list<int> widths);

// A field of the dataset's current row as text.
QString FieldText(TClientDataSet& dataSet, const char* field);

}  // namespace PieceRateWindows
