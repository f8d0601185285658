#pragma once
// A small printable window for the print tests: a grid that prints through IPrintableGrid and a
// window with a caption, a row of fields and that grid; and a temporary program folder.
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/GridCol.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintGrid.h"
#include "controls/print/PrintTemplate.h"

class TestPrintGrid : public QWidget, public IPrintableGrid {
public:
    explicit TestPrintGrid(QWidget* parent, const QString& name = QStringLiteral("sgDetail"))
        : QWidget(parent), Cols(this)
    {
        setObjectName(name);
        Hint = QStringLiteral("明细数据");
    }

    // A column at the next position; the first column is the fixed row-number column.
    TGridCol* AddCol(const QString& caption, TDataTypePro kind = dpString, int width = 80)
    {
        TGridCol* col = Cols.Add();
        col->SetCaption(caption);
        col->SetDataTypePro(kind);
        col->Width = width;
        for (QStringList& row : Cells)
            row.append(QString());
        return col;
    }
    void SetRowCount(int rows)
    {
        while (Cells.size() < rows)
            Cells.append(QStringList(QList<QString>(Cols.Count())));
        Cells.resize(rows);
    }
    void SetCell(int position, int row, const QString& text) { Cells[row][position] = text; }

    QWidget* PrintWidget() override { return this; }
    QString PrintHint() const override { return Hint; }
    int PrintFixCols() const override { return FixCols; }
    int PrintColCount() const override { return Cols.Count(); }
    int PrintRowCount() const override { return int(Cells.size()); }
    const TGridCol* PrintCol(int position) const override { return Cols.Items(position); }
    QString PrintCell(int position, int row) const override { return Cells.value(row).value(position); }
    bool PrintDrawFooter() const override { return DrawFooter; }
    QFont PrintFont() const override { return font(); }
    int PrintFlagValue() const override { return PrintFlag; }
    const IPrintableGrid* PrintLinkGrid() const override { return Link; }

    TGridCols Cols;
    QList<QStringList> Cells;
    QString Hint;
    int FixCols = 1;
    bool DrawFooter = true;
    int PrintFlag = 0;
    IPrintableGrid* Link = nullptr;
};

// A window captioned 费用明细表【演示公司】 with the row "日期：" [date] and a grid of
// 序号 | 摘要 | 金额 (money) with the given number of filled rows; amount of row r is r * 10.5.
inline std::unique_ptr<QWidget> MakeExpenseWindow(int rows, TestPrintGrid** gridOut = nullptr)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmExpense"));
    window->setWindowTitle(QStringLiteral("  费用明细表【演示公司】"));
    window->resize(640, 480);
    auto* label = new QLabel(QStringLiteral("日期："), window.get());
    label->setObjectName(QStringLiteral("lblDate"));
    label->setGeometry(10, 12, 40, 16);
    auto* date = new QDateEdit(QDate(2026, 3, 31), window.get());
    date->setObjectName(QStringLiteral("dtpDate"));
    date->setGeometry(53, 10, 100, 20);
    auto* grid = new TestPrintGrid(window.get());
    grid->setGeometry(10, 40, 600, 400);
    grid->AddCol(QStringLiteral("序号"), dpString, 30);
    grid->AddCol(QStringLiteral("摘要"), dpString, 200);
    grid->AddCol(QStringLiteral("金额"), dpCurrency, 100);
    grid->SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        grid->SetCell(0, r, QString::number(r));
        grid->SetCell(1, r, QStringLiteral("差旅费%1").arg(r));
        grid->SetCell(2, r, QString::number(r * 10.5, 'f', 2));
    }
    if (gridOut)
        *gridOut = grid;
    return window;
}

// A temporary program folder that the print files are kept in for one test.
class TempProgramFolder {
public:
    TempProgramFolder() { SetProgramPath(dir_.path()); }
    ~TempProgramFolder() { SetProgramPath(QString()); }
    QString Path(const QString& name = QString()) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// A one-cell template showing text, saved as the print file at path (its folder made first).
inline TReportDocument SaveOneCellTemplate(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    TReportDocument doc;
    doc.MakeTable(1, 1);
    doc.Cell(0, 0).Text = text;
    doc.SaveToFile(path);
    return doc;
}
