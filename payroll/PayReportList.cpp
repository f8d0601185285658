/*
 * Lists the staff of a condition handed over by the caller, with totals, department statistics and
 * a way into the personal detail. The constructor builds the columns from the condition's items,
 * and LoadList then reads the rows into Staff and writes them to the grid. Staff stays in memory
 * after that: the statistics are summed from it and the detail takes the employee from it.
 * DepartmentView records which of the two grids is showing and decides what the exit button does.
 */
#include "payroll/PayReportList.h"

#include "controls/StringExGrid.h"
#include "payroll/PayReportData.h"
#include "payroll/PayReportDetail.h"
#include "payroll/PayReportGrid.h"
#include "setup/SetupWidgets.h"
#include "shell/MessageForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

using namespace PayReportGrid;

TfrmPayReportList::TfrmPayReportList(const TPayReportListCondition& condition, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), Condition(condition)
{
    setObjectName(QStringLiteral("frmPayReportList"));
    setWindowTitle(QStringLiteral("职员工资列表"));
    lblCaption->setText(QStringLiteral("职员工资列表"));
    tbDistribution = ShownToolItem(*this, "tbDistribution", QStringLiteral("部门统计"));
    tbDetail = ShownToolItem(*this, "tbDetail", QStringLiteral("个人明细"));
    tbExit = ShownToolItem(*this, "tbExit", QStringLiteral("退出"));
    connect(tbDistribution, &QAction::triggered, this, &TfrmPayReportList::tbDistributionClick);
    connect(tbDetail, &QAction::triggered, this, &TfrmPayReportList::tbDetailClick);
    connect(tbExit, &QAction::triggered, this, &TfrmPayReportList::tbExitClick);
    lblD = TitleLabel(pnlTitle, "lblD", Condition.DepartmentCaption, {12, 30, 160, 18});
    lblE = TitleLabel(pnlTitle, "lblE", Condition.EmployeeCaption, {180, 30, 160, 18});
    lblPar = TitleLabel(pnlTitle, "lblPar", QStringLiteral("分类:") + Condition.ClassName, {348, 30, 200, 18});
    lblDate = TitleLabel(pnlTitle, "lblDate", Condition.DateCaption, {556, 30, 320, 18});
    MainGrid->SetReadOnly(true);
    DepGrid = NewDepartmentGrid(*this);
    BuildColumns(*MainGrid, Condition.Items);
    FormCreate();
}

void TfrmPayReportList::LoadList()
{
    const TReportItems& items = Condition.Items;
    Staff = ReadReportRows(items, StaffListSql(Condition.Filter), Condition.Filter);
    WriteRows(*MainGrid, items, *Staff, false);
    // WriteRows leaves this row free. With 10 employees the records fill rows 1 to 10 and the
    // totals go to row 11.
    const int totalsRow = int(Staff->Rows().size()) + 1;
    MainGrid->SetCells(colDepartment, totalsRow, QStringLiteral("合计:"));
    MainGrid->SetCells(colCode, totalsRow, QString::number(Staff->Rows().size()) + QStringLiteral("条记录"));
    WriteMoney(*MainGrid, totalsRow, colFirstMoney, items, Staff->Total());
}

void TfrmPayReportList::tbDistributionClick()
{
    // Passing the main grid's row count keeps the statistics at least as long as the list they
    // replace.
    WriteDepartments(*DepGrid, MainGrid->RowCount(), Condition.Items, *Staff, true);
    DepartmentView = true;
    ShowDepartments(*this, *DepGrid, true);
    // The detail works on the current row of the main grid, which is hidden now, so it stays
    // disabled until the list is back.
    tbDetail->setEnabled(false);
    tbDistribution->setEnabled(false);
}

void TfrmPayReportList::tbDetailClick()
{
    const int row = MainGrid->Row();
    // Refuses the heading row, the totals row and the blank rows below. With 10 employees only
    // rows 1 to 10 pass.
    if (!Staff || row < 1 || row > int(Staff->Rows().size())) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择一个具体的职员。"), QStringLiteral("myok"), QString(),
                        QString());
        return;
    }
    // Grid row n is Staff row n - 1, so the grid has to keep the order in which WriteRows filled
    // it.
    const TWageReportRow& employee = Staff->Rows()[size_t(row - 1)];
    ShowPayReportDetail(employee.SelfId, employee.LongName, Condition.FirstPeriod, Condition.LastPeriod);
}

void TfrmPayReportList::tbExitClick()
{
    // The exit button closes the window only from the list; from the statistics it leads back to
    // the list.
    if (!DepartmentView) {
        close();
        return;
    }
    DepartmentView = false;
    ShowDepartments(*this, *DepGrid, false);
    tbDetail->setEnabled(true);
    tbDistribution->setEnabled(true);
}

void ShowPayReportList(const TPayReportListCondition& condition)
{
    auto* window = new TfrmPayReportList(condition, QApplication::activeWindow());
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    // Lets the window appear before LoadList starts its statements.
    QApplication::processEvents();
    window->LoadList();
}
