#pragma once
// The grids of the employee wage report and the staff wage list: "序号", "部门", "用户编码",
// "姓名", the money block, the hidden item ids and the hidden "部门ID", "员工ID", "NodeSum" and
// "ParentID"; and the department statistics built from the rows shown.
#include "payroll/core/WageReport.h"

class QAction;
class QLabel;
class QRect;
class QWidget;
class TfrmBaseQueryForm;
class TStringExGrid;

namespace PayReportGrid {

enum { colSequence, colDepartment, colCode, colName, colFirstMoney };
int BranchColumn(const TReportItems& items);
int SelfIdColumn(const TReportItems& items);
int NodeSumColumn(const TReportItems& items);

void BuildColumns(TStringExGrid& grid, const TReportItems& items);
// Rows from 1, at least 28 grid rows; a class row's number is marked " ↓" when asked.
void WriteRows(TStringExGrid& grid, const TReportItems& items, const TWageReportRows& rows, bool markClasses);
// The money block of one row from column colFirstMoney on, starting at `firstColumn`.
void WriteMoney(TStringExGrid& grid, int row, int firstColumn, const TReportItems& items, const TWageRowAmounts& amounts);
// "序号", "部门名称", the money block and the hidden department id; a totals row when asked.
void WriteDepartments(TStringExGrid& depGrid, int rowCount, const TReportItems& items, const TWageReportRows& rows,
                      bool totalsRow);

// The toolbar item of that name, shown with the caption.
QAction* ShownToolItem(TfrmBaseQueryForm& window, const char* name, const QString& caption);
QLabel* TitleLabel(QWidget* panel, const char* name, const QString& caption, const QRect& place);
// The department statistics grid, laid in the window's grid area and hidden.
TStringExGrid* NewDepartmentGrid(TfrmBaseQueryForm& window);
// Shows the statistics in place of the main grid, or the main grid again.
void ShowDepartments(TfrmBaseQueryForm& window, TStringExGrid& depGrid, bool shown);

}  // namespace PayReportGrid
