/*
 * Lays out and fills the main grid and the department grid of the wage windows, and makes the
 * toolbar items and title labels they share. The window calls BuildColumns once its pay items are
 * known and WriteRows whenever it has rows. WriteDepartments needs no such preparation, as it sets
 * up its own columns on each call. Column positions depend on the number of additions and
 * deductions, so the same TReportItems has to be used for building, writing and looking up
 * columns.
 */
#include "payroll/PayReportGrid.h"

#include "controls/StringExGrid.h"
#include "shell/BaseQueryForm.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QSplitter>

namespace PayReportGrid {

namespace {

constexpr int kMinimumRows = 28;

// Sets the column count from the captions, then marks two ranges: the money columns as currency
// with two decimals, and those from firstHidden to the end as system columns. Properties set on
// single columns, such as widths, therefore belong after this call.
void SetCaptions(TStringExGrid& grid, const QStringList& captions, int firstMoney, int moneyCount, int firstHidden)
{
    grid.SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol* col = grid.GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        col->SetReadOnly(true);
        if (c >= firstMoney && c < firstMoney + moneyCount) {
            col->SetDataTypePro(dpCurrency);
            col->SetDataDec(2);
        }
        col->IsSystemID = c >= firstHidden;
    }
}

// The four totals of the money block: gross, deductions, net and net including tax.
void MarkTotalColumns(TStringExGrid& grid, int firstMoney, const TReportItems& items)
{
    // Offsets count from the block's first column. With 5 additions and 3 deductions they are 7,
    // 11, 12 and 13, which are grid columns 11, 15, 16 and 17 when the block starts at
    // colFirstMoney.
    for (int offset : {items.I() + 2, items.I() + items.D() + 3, items.I() + items.D() + 4, items.I() + items.D() + 5})
        grid.GridCols()->Items(firstMoney + offset)->SetControlType(ctCurrency);
}

}  // namespace

int BranchColumn(const TReportItems& items)
{
    // Has to match the caption order in BuildColumns: 4 leading columns, I + D + 6 of money and
    // one id per item. With 5 additions and 3 deductions that is 4 + 14 + 8 = 26.
    return 10 + 2 * (items.I() + items.D());
}

int SelfIdColumn(const TReportItems& items)
{
    return BranchColumn(items) + 1;
}

int NodeSumColumn(const TReportItems& items)
{
    return BranchColumn(items) + 2;
}

void BuildColumns(TStringExGrid& grid, const TReportItems& items)
{
    QStringList captions{QStringLiteral("序号"), QStringLiteral("部门"), QStringLiteral("用户编码"), QStringLiteral("姓名")};
    captions << items.MoneyCaptions();
    const int firstHidden = int(captions.size());
    // SelfIdColumn, NodeSumColumn and WriteRows count on from BranchColumn, so these four captions
    // must keep their order and stay behind the item ids.
    captions << items.IdCaptions() << QStringLiteral("部门ID") << QStringLiteral("员工ID") << QStringLiteral("NodeSum")
             << QStringLiteral("ParentID");
    SetCaptions(grid, captions, colFirstMoney, items.MoneyColumnCount(), firstHidden);
    MarkTotalColumns(grid, colFirstMoney, items);
    // Department and employee names are wider than their captions.
    grid.SetColWidths(colDepartment, 110);
    grid.SetColWidths(colCode, 80);
    grid.SetColWidths(colName, 90);
}

void WriteMoney(TStringExGrid& grid, int row, int firstColumn, const TReportItems& items, const TWageRowAmounts& amounts)
{
    const QStringList texts = items.MoneyTexts(amounts);
    for (int k = 0; k < texts.size(); ++k)
        grid.SetCells(firstColumn + k, row, texts[k]);
}

void WriteRows(TStringExGrid& grid, const TReportItems& items, const TWageReportRows& rows, bool markClasses)
{
    grid.ClearRows();
    // The extra two rows are the heading row and one free row after the last record, where a
    // caller can put totals. 10 records give the minimum of 28 rows, 40 records give 42.
    grid.SetRowCount(std::max(kMinimumRows, int(rows.Rows().size()) + 2));
    int row = 0;
    for (const TWageReportRow& record : rows.Rows()) {
        ++row;
        // The mark is part of the cell's text, so the third row reads "3 ↓" if it is a class and
        // cannot be parsed as a plain number.
        grid.SetCells(colSequence, row, QString::number(row) + (markClasses && record.IsClass() ? QStringLiteral(" ↓") : QString()));
        grid.SetCells(colDepartment, row, record.DepartmentName);
        grid.SetCells(colCode, row, record.CodeName);
        grid.SetCells(colName, row, record.LongName);
        WriteMoney(grid, row, colFirstMoney, items, record.Amounts);
        grid.SetCells(BranchColumn(items), row, record.BranchId);
        grid.SetCells(SelfIdColumn(items), row, record.SelfId);
        grid.SetCells(NodeSumColumn(items), row, record.NodeSum);
        grid.SetCells(NodeSumColumn(items) + 1, row, record.ParentId);
    }
}

void WriteDepartments(TStringExGrid& depGrid, int rowCount, const TReportItems& items, const TWageReportRows& rows,
                      bool totalsRow)
{
    QStringList captions{QStringLiteral("序号"), QStringLiteral("部门名称")};
    captions << items.MoneyCaptions() << QStringLiteral("部门ID");
    // The money block starts at column 2 here, not at colFirstMoney, and the department id is the
    // last column and the only hidden one.
    SetCaptions(depGrid, captions, 2, items.MoneyColumnCount(), int(captions.size()) - 1);
    MarkTotalColumns(depGrid, 2, items);
    depGrid.SetColWidths(int(captions.size()) - 1, -1);
    depGrid.ClearRows();
    const std::vector<TDepartmentSum> sums = rows.ByDepartment();
    // rowCount is a lower limit: the grid grows when the departments, the headings and the totals
    // need more.
    depGrid.SetRowCount(std::max(rowCount, int(sums.size()) + 2));
    int row = 0;
    for (const TDepartmentSum& sum : sums) {
        ++row;
        depGrid.SetCells(0, row, QString::number(row));
        depGrid.SetCells(1, row, sum.Name);
        WriteMoney(depGrid, row, 2, items, sum.Amounts);
        depGrid.SetCells(int(captions.size()) - 1, row, sum.BranchId);
    }
    if (totalsRow) {
        // The totals come from the report's rows, not from adding up the department lines. With no
        // departments they land in row 1.
        depGrid.SetCells(1, row + 1, QStringLiteral("合计:"));
        WriteMoney(depGrid, row + 1, 2, items, rows.Total());
    }
}

QAction* ShownToolItem(TfrmBaseQueryForm& window, const char* name, const QString& caption)
{
    QAction* item = window.ToolItem(QString::fromLatin1(name));
    item->setText(caption);
    item->setVisible(true);
    return item;
}

QLabel* TitleLabel(QWidget* panel, const char* name, const QString& caption, const QRect& place)
{
    auto* label = new QLabel(caption, panel);
    label->setObjectName(QString::fromLatin1(name));
    // This place only holds on a panel without a box layout; otherwise the layout positions the
    // label.
    label->setGeometry(place);
    // The title panel lays out its row: the labels follow the caption, in the order made.
    if (auto* row = qobject_cast<QBoxLayout*>(panel->layout())) {
        const int caption = row->indexOf(panel->findChild<QLabel*>(QStringLiteral("lblCaption")));
        // The panel property counts the labels already inserted and reads as 0 while unset, so the
        // first goes right after the caption and the second after the first.
        row->insertWidget(caption + 1 + panel->property("titleLabels").toInt(), label);
        panel->setProperty("titleLabels", panel->property("titleLabels").toInt() + 1);
        row->setSpacing(12);
    }
    return label;
}

TStringExGrid* NewDepartmentGrid(TfrmBaseQueryForm& window)
{
    auto* grid = new TStringExGrid(window.SplitterTree);
    grid->setObjectName(QStringLiteral("DepGrid"));
    grid->SetReadOnly(true);
    // Starts hidden, so the main grid is what the window shows until ShowDepartments swaps the
    // two.
    grid->setVisible(false);
    window.SplitterTree->addWidget(grid);
    return grid;
}

void ShowDepartments(TfrmBaseQueryForm& window, TStringExGrid& depGrid, bool shown)
{
    depGrid.setVisible(shown);
    window.MainGrid->setVisible(!shown);
}

}  // namespace PayReportGrid
