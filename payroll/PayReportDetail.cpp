/*
 * Shows one employee's wages with a line per period and a totals line. ShowPayReportDetail sets
 * the employee and the range, BuildColumns reads the pay items into Items and lays out the grid by
 * them, and LoadRows asks PeriodAmounts for one period after another. Items has to be filled
 * before amounts are read, since both the amounts and their cell texts are arranged by it.
 */
#include "payroll/PayReportDetail.h"

#include "controls/StringExGrid.h"
#include "payroll/PayReportData.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

enum { colSequence, colMonth, colFirstMoney };

}  // namespace

TfrmPayReportDetail::TfrmPayReportDetail(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("frmPayReportDetail"));
    setWindowTitle(QStringLiteral("个人工资明细"));
    lblCaption->setText(QStringLiteral("个人工资明细"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    lblE = new QLabel(pnlTitle);
    lblE->setObjectName(QStringLiteral("lblE"));
    lblDate = new QLabel(pnlTitle);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblE->setGeometry(12, 30, 240, 18);
    lblDate->setGeometry(260, 30, 360, 18);
    MainGrid->SetReadOnly(true);
    FormCreate();
}

void TfrmPayReportDetail::BuildColumns()
{
    Items = ReadReportItems();
    QStringList captions{QStringLiteral("序号"), QStringLiteral("月份")};
    captions << Items.MoneyCaptions();
    // The item ids start here. The money block ends just before this index, so the ids get no
    // currency format and are marked as system columns instead.
    const int firstId = int(captions.size());
    captions << Items.IdCaptions();
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        if (c >= colFirstMoney && c < firstId) {
            col->SetDataTypePro(dpCurrency);
            col->SetDataDec(2);
        }
        col->IsSystemID = c >= firstId;
    }
    lblE->setText(QStringLiteral("职员:") + EmployeeName);
    lblDate->setText(ReportDateCaption(FirstPeriod, LastPeriod));
}

// The period's piece-rate wage and wage amounts of the employee; a failed statement adds nothing.
TWageRowAmounts TfrmPayReportDetail::PeriodAmounts(int period) const
{
    TWageReportFilter filter;
    filter.EmployeeId = EmployeeId;
    // Without dates for the period there is nothing to ask the server, so its line shows the
    // amounts of an empty row.
    if (!GetPeriodDates(period, filter.StartDate, filter.EndDate))
        return Items.EmptyRow();
    // A report of a single row, keyed by the employee's id, lets AddReportSums do the adding just
    // as it does for the larger reports; the result is read back from that row.
    TWageReportRows employee(Items);
    TWageReportRow row;
    row.SelfId = EmployeeId;
    employee.Append(row);
    AddReportSums(employee, filter);
    return employee.Rows().front().Amounts;
}

void TfrmPayReportDetail::WriteRow(int row, const QString& sequence, const QString& month,
                                   const TWageRowAmounts& amounts)
{
    MainGrid->SetCells(colSequence, row, sequence);
    MainGrid->SetCells(colMonth, row, month);
    const QStringList texts = Items.MoneyTexts(amounts);
    for (int k = 0; k < texts.size(); ++k)
        MainGrid->SetCells(colFirstMoney + k, row, texts[k]);
}

void TfrmPayReportDetail::LoadRows()
{
    MainGrid->ClearRows();
    // A range that runs backwards counts as no months, which puts the totals in row 1.
    const int months = std::max(0, LastPeriod - FirstPeriod + 1);
    // Two rows more than the months, for the headings and the totals: twelve months need 14, so
    // the minimum of 18 applies.
    MainGrid->SetRowCount(std::max(18, months + 2));
    TWageRowAmounts total = Items.EmptyRow();
    for (int period = FirstPeriod; period <= LastPeriod; ++period) {
        const TWageRowAmounts amounts = PeriodAmounts(period);
        // Row 0 holds the headings, so periods 3 to 5 fill rows 1 to 3 and the totals go to row 4.
        const int row = period - FirstPeriod + 1;
        WriteRow(row, QString::number(row), MonthName(period), amounts);
        total.Add(amounts);
    }
    WriteRow(months + 1, QString(), QStringLiteral("合计:"), total);
}

void ShowPayReportDetail(const QString& employeeId, const QString& employeeName, int firstPeriod, int lastPeriod)
{
    auto* window = new TfrmPayReportDetail(QApplication::activeWindow());
    window->EmployeeId = employeeId;
    window->EmployeeName = employeeName;
    window->FirstPeriod = firstPeriod;
    window->LastPeriod = lastPeriod;
    // Must follow the assignments above, because it writes the employee's name and the range into
    // the title labels.
    window->BuildColumns();
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    // Lets the window appear before LoadRows, which runs the sum statements anew for each period.
    QApplication::processEvents();
    window->LoadRows();
}
