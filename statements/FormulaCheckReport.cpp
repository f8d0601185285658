/*
 * Shows the outcome of a formula check in three read-only grids stacked in one modal dialog. The
 * constructor only builds the empty grids, so Fill has to run before the window is shown;
 * ShowFormulaCheckReport keeps that order. Fill derives the column layout from the report tag and
 * shares it between the two upper grids, while the lowest grid has a fixed layout of code and
 * cells.
 */
#include "statements/FormulaCheckReport.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Least number of rows below the captions, so that a short or empty list still shows blank lines.
constexpr int kLeafRows = 8;
constexpr int kParentRows = 4;
constexpr int kUnknownRows = 4;

// Both lists go by column index; a column without an entry in widths gets 60.
void SetColumns(TStringExGrid& grid, const QStringList& captions, const QList<int>& widths)
{
    grid.SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        grid.GridCols()->Items(c)->ColIndex = c;
        grid.GridCols()->Items(c)->SetCaption(captions[c]);
        grid.SetColWidths(c, widths.value(c, 60));
    }
}

// The rows below the caption row, at least minimum of them.
void SetDataRows(TStringExGrid& grid, int rows, int minimum)
{
    // With a minimum of 8, three records give 9 grid rows and twelve give 13, the caption row
    // included.
    grid.SetRowCount(std::max(rows, minimum) + 1);
}

// Each row's Counts must hold at least counts entries. The cell list goes right after them, into
// column 6 for four counts and column 4 for two, which has to match the order in which Fill builds
// the captions.
void FillUseRows(TStringExGrid& grid, const QList<TFormulaCheckRow>& rows, int counts, int minimum)
{
    SetDataRows(grid, int(rows.size()), minimum);
    for (int r = 0; r < rows.size(); ++r) {
        const TFormulaCheckRow& row = rows[r];
        grid.SetCells(0, r + 1, row.Code);
        grid.SetCells(1, r + 1, row.Name);
        for (int k = 0; k < counts; ++k)
            grid.SetCells(2 + k, r + 1, row.Counts[k]);
        grid.SetCells(2 + counts, r + 1, row.Cells);
    }
}

}  // namespace

TfmFormulaCheckReport::TfmFormulaCheckReport(QWidget* parent) : QDialog(parent)
{
    TWindowBuilder b(this);
    b.Window("fmFormulaCheckReport", QStringLiteral("公式检测结果"), QSize(640, 540));
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("重复引用、未引用、方向引用次数不等的科目："), {8, 6, 620, 18});
    sgLeaves = b.Add<TStringExGrid>(this, "sgLeaves", QString(), {8, 26, 624, 210});
    Label2 = b.Add<QLabel>(this, "Label2", QStringLiteral("已经被分类的科目："), {8, 242, 620, 18});
    sgParents = b.Add<TStringExGrid>(this, "sgParents", QString(), {8, 262, 624, 120});
    Label3 = b.Add<QLabel>(this, "Label3", QStringLiteral("已经删除的科目、不存在的科目："), {8, 388, 620, 18});
    sgUnknown = b.Add<TStringExGrid>(this, "sgUnknown", QString(), {8, 408, 624, 90});
    btnClose = b.Add<QPushButton>(this, "btnClose", QStringLiteral("关闭(&C)"), {552, 506, 80, 28}, &QDialog::reject);
    for (TStringExGrid* grid : {sgLeaves, sgParents, sgUnknown}) {
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        grid->SetReadOnly(true);
    }
    // Escape closes the window from any of its grids too, which take the key for their editors.
    auto* close = new QAction(this);
    close->setShortcut(Qt::Key_Escape);
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QDialog::reject);
}

void TfmFormulaCheckReport::Fill(const TFormulaCheck& check, int reportTag)
{
    const bool cashFlow = reportTag == ReportTag::CashFlowStatement;
    // Two counts make 5 columns, four make 7. The widths then add up to 520 or 620, within the 624
    // of the grid.
    const int counts = cashFlow ? 2 : 4;
    QStringList captions{QStringLiteral("科目编码"), QStringLiteral("科目名称")};
    QList<int> widths{80, cashFlow ? 200 : 140};
    for (int k = 0; k < counts; ++k) {
        // A caption missing from the list becomes an empty heading.
        captions << check.CountCaptions.value(k);
        widths << (cashFlow ? 60 : 70);
    }
    captions << QStringLiteral("引用单元格");
    widths << 120;
    for (TStringExGrid* grid : {sgLeaves, sgParents})
        SetColumns(*grid, captions, widths);
    SetColumns(*sgUnknown, {QStringLiteral("科目编码"), QStringLiteral("引用单元格")}, {120, 480});

    FillUseRows(*sgLeaves, check.Leaves, counts, kLeafRows);
    FillUseRows(*sgParents, check.Parents, counts, kParentRows);
    SetDataRows(*sgUnknown, int(check.Unknown.size()), kUnknownRows);
    for (int r = 0; r < check.Unknown.size(); ++r) {
        sgUnknown->SetCells(0, r + 1, check.Unknown[r].Code);
        sgUnknown->SetCells(1, r + 1, check.Unknown[r].Cells);
    }
}

void ShowFormulaCheckReport(const TFormulaCheck& check, int reportTag, QWidget* parent)
{
    TfmFormulaCheckReport window(parent);
    window.Fill(check, reportTag);
    ExecModal(window);
}
