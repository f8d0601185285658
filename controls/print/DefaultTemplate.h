#pragma once
// Templates generated from a window: a title, one line per row of fields as they stand on the
// screen, a table per grid (headers, data line, totals) and a page-number footer; and the
// template of bar-code printing.
#include <QList>
#include <QString>

class QWidget;
class TFormPrintClass;

struct TFormControlEntry {
    QWidget* Control = nullptr;
    QString Name;
    QString ParentName;
    QString ClassName;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Tag = 0;
    int X = 0, Y = 0;
    int Row = -1;
    bool IsGrid = false;
};

// The window's printable labels, edit boxes, combo boxes, date pickers and grids, grouped into
// rows and ordered row after row, left to right.
QList<TFormControlEntry> CollectFormControls(QWidget* window);

void BuildDefaultTemplate(TFormPrintClass& job);
void BuildBarCodeTemplate(TFormPrintClass& job);
