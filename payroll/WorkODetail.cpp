/*
 * Lists the procedures of one work type in a read-only grid, with the quantity and wages summed
 * for each over a date range. ShowWorkODetail puts the work type and the dates on a new window,
 * shows it and then calls LoadProcedures. That load runs two queries: the first writes a row per
 * procedure with zeros, the second overwrites the zeros where a sum exists, matched by the id kept
 * in the link grid. ProcedureCount, set by the load, bounds the rows that the check box hides or
 * shows again.
 */
#include "payroll/WorkODetail.h"

#include "controls/StringExGrid.h"
#include "payroll/PayReportData.h"
#include "payroll/PayReportGrid.h"
#include "payroll/core/WorkRateQuery.h"
#include "payroll/core/WageReport.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>

namespace {

enum { colSequence, colName, colQuantity, colPrice, colWages };
// Row 0 belongs to the captions, so 18 leaves 17 rows for data; a work type with 30 procedures
// raises the count to 31.
constexpr int kMinimumRows = 18;
constexpr int kShownRowHeight = 16;

}  // namespace

TWorkODetail::TWorkODetail(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("WorkODetail"));
    setWindowTitle(QStringLiteral("工序明细表"));
    lblCaption->setText(QStringLiteral("工序明细表"));
    tbExit = PayReportGrid::ShownToolItem(*this, "tbExit", QStringLiteral("退出"));
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    labName = PayReportGrid::TitleLabel(pnlTitle, "labName", QString(), {12, 30, 240, 18});
    chbAll = new QCheckBox(QStringLiteral("工序数量为零的工序不显示"), pnlTitle);
    chbAll->setObjectName(QStringLiteral("chbAll"));
    chbAll->setGeometry(260, 30, 220, 18);
    connect(chbAll, &QCheckBox::clicked, this, &TWorkODetail::chbAllClick);
    MainGrid->SetReadOnly(true);
    MainGrid->SetCreateLinkGrid(true);
    // Column 1 of the link grid holds the procedure id of the same row, which LoadProcedures needs
    // to place the sums.
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetColCount(5);
    const char* captions[] = {"序号", "工序名称", "数量", "工序单价", "应计工资合计"};
    for (int c = 0; c < 5; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    MainGrid->GridCols()->Items(colQuantity)->SetDataTypePro(dpDecimal);
    MainGrid->GridCols()->Items(colWages)->SetDataTypePro(dpCurrency);
    MainGrid->GridCols()->Items(colWages)->SetDataDec(2);
    MainGrid->SetRowCount(kMinimumRows);
    FormCreate();
}

void TWorkODetail::LoadProcedures()
{
    MainGrid->ClearRows();
    ProcedureCount = 0;
    TClientDataSet rows;
    if (OpenReportQuery(WorkTypeProceduresSql(WorkTypeId), rows)) {
        MainGrid->SetRowCount(std::max(kMinimumRows, rows.RecordCount() + 1));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const int row = ++ProcedureCount;
            MainGrid->SetCells(colSequence, row, QString::number(row));
            MainGrid->SetCells(colName, row, rows.FieldByName(QStringLiteral("ShortName"))->AsString());
            MainGrid->SetCells(colPrice, row, RoundByKind(3, rows.FieldByName(QStringLiteral("cost"))->AsFloat()));
            // The zeros stand until a sum arrives; a procedure without one keeps the text "0",
            // which chbAllClick looks for.
            MainGrid->SetCells(colQuantity, row, QStringLiteral("0"));
            MainGrid->SetCells(colWages, row, QStringLiteral("0"));
            MainGrid->LinkGrid()->SetCells(1, row, rows.FieldByName(QStringLiteral("id"))->AsString());
        }
    }
    // The dataset is used again for the sums. When this query fails, the procedures stay listed
    // with their zeros.
    if (!OpenReportQuery(ProcedureSumsSql(WorkTypeId, StartDate, EndDate), rows))
        return;
    MainGrid->BeginUpdate();
    // Each sum is compared with all the loaded rows, so the two queries need not agree in order; a
    // sum whose workoid matches no row is dropped.
    for (rows.First(); !rows.Eof(); rows.Next())
        for (int row = 1; row <= ProcedureCount; ++row)
            if (MainGrid->LinkGrid()->Cells(1, row) == rows.FieldByName(QStringLiteral("workoid"))->AsString()) {
                MainGrid->SetCells(colQuantity, row, RoundByKind(1, rows.FieldByName(QStringLiteral("Quantity"))->AsFloat()));
                MainGrid->SetCells(colWages, row, YuanText(FenOf(rows.FieldByName(QStringLiteral("SumTo"))->AsFloat())));
            }
    MainGrid->EndUpdate();
}

void TWorkODetail::chbAllClick()
{
    // The test for hiding reads the wages column, not the quantity. Clearing the box gives all
    // loaded rows their height back, whatever they hold.
    for (int row = 1; row <= ProcedureCount; ++row)
        if (!chbAll->isChecked())
            MainGrid->SetRowHeights(row, kShownRowHeight);
        else if (MainGrid->Cells(colWages, row) == QLatin1String("0"))
            MainGrid->SetRowHeights(row, -1);
}

void ShowWorkODetail(int workTypeId, const QString& workTypeName, const QString& startDate, const QString& endDate)
{
    auto* window = new TWorkODetail(QApplication::activeWindow());
    window->WorkTypeId = workTypeId;
    window->StartDate = startDate;
    window->EndDate = endDate;
    window->labName->setText(QStringLiteral("工种名称:") + workTypeName);
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    // Lets the pending events of the new window run, so that it can appear before the queries hold
    // up the thread.
    QApplication::processEvents();
    window->LoadProcedures();
}
