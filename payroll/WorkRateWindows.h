#pragma once
// What the piece-rate windows share: their messages, the keys of their lists, and reading the
// rows a list call left on "QueryProvider".
#include <QString>

#include <functional>
#include <initializer_list>

class QObject;
class QWidget;
class TClientDataSet;
class TfrmBaseQueryForm;
class TStringExGrid;

namespace WorkRateWindows {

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

// A list window's commands: add, edit and delete shown, exit closing the window; the grid
// read-only, selected by rows, with a hidden key grid of keyColumns, its designed column widths
// kept unless the user stored a layout.
void PrepareList(TfrmBaseQueryForm& window, int keyColumns);
// A client dataset of the window on "QueryProvider".
TClientDataSet* NewQueryDataSet(QObject* owner, const char* name);
// The grid's column count and captions (row 0), each column its own ColIndex.
void SetCaptions(TStringExGrid& grid, std::initializer_list<const char*> captions);
// Empties the filled rows (up to the first whose hidden key is empty), their keys and colours.
void EmptyFilledRows(TStringExGrid& grid, int keyColumn);
// The focus to the next box of the window that takes it by Tab.
void FocusNextBox(QWidget& window);
// Enter in a dialog: a focused button is pressed, else the focus moves on. True for Enter.
bool EnterPressesOrMovesOn(QWidget& dialog, int key);

// The widths of the grid's columns, in their order.
void SetColumnWidths(TStringExGrid& grid, std::initializer_list<int> widths);

// A field of the dataset's current row as text.
QString FieldText(TClientDataSet& dataSet, const char* field);

}  // namespace WorkRateWindows
