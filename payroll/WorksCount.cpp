/*
 * Shows a month's statistics per work type in a grid filled by two queries. ShowWorksCount asks
 * for the month, sets the period on the window, shows it and then calls LoadWorkTypes. The first
 * query makes the rows and stores each type's id in the hidden link grid; the second finds its row
 * by that id and fills in the wages. The detail command reads the same id, so the period and the
 * link grid must be set before it is of use.
 */
#include "payroll/WorksCount.h"

#include "controls/StringExGrid.h"
#include "payroll/PayReportData.h"
#include "payroll/PayReportGrid.h"
#include "payroll/WorkODetail.h"
#include "payroll/core/WorkRateQuery.h"
#include "payroll/core/WageReport.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/SelectDate.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// The grid's column numbers; their order must match the captions in the constructor.
enum { colSequence, colName, colCount, colWages };
// Counts the caption row, so 17 rows remain for data.
constexpr int kMinimumRows = 18;

}  // namespace

TWorksCount::TWorksCount(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("WorksCount"));
    setWindowTitle(QStringLiteral("工种-工序统计表"));
    lblCaption->setText(QStringLiteral("工种工序统计表"));
    tbDetail = PayReportGrid::ShownToolItem(*this, "tbDetail", QStringLiteral("工序明细"));
    tbExit = PayReportGrid::ShownToolItem(*this, "tbExit", QStringLiteral("退出"));
    connect(tbDetail, &QAction::triggered, this, &TWorksCount::tbDetailClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    labDate = PayReportGrid::TitleLabel(pnlTitle, "labDate", QString(), {12, 30, 300, 18});
    MainGrid->SetReadOnly(true);
    MainGrid->SetCreateLinkGrid(true);
    // Only column 1 is used in this window: it holds the work type's id.
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetColCount(4);
    const char* captions[] = {"序号", "工种名称", "工序数", "应计工资"};
    for (int c = 0; c < 4; ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    MainGrid->GridCols()->Items(colCount)->SetDataTypePro(dpDecimal);
    MainGrid->GridCols()->Items(colWages)->SetDataTypePro(dpCurrency);
    MainGrid->GridCols()->Items(colWages)->SetDataDec(2);
    MainGrid->SetRowCount(kMinimumRows);
    FormCreate();
}

void TWorksCount::LoadWorkTypes()
{
    MainGrid->ClearRows();
    TClientDataSet rows;
    int count = 0;
    if (OpenReportQuery(WorkTypeCountsSql(), rows)) {
        // One row more than the records, for the captions: 30 types give 31 rows, while 5 types
        // still give 18.
        MainGrid->SetRowCount(std::max(kMinimumRows, rows.RecordCount() + 1));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const int row = ++count;
            MainGrid->SetCells(colSequence, row, QString::number(row));
            MainGrid->SetCells(colName, row, rows.FieldByName(QStringLiteral("ShortName"))->AsString());
            MainGrid->SetCells(colCount, row, rows.FieldByName(QStringLiteral("Count"))->AsString());
            // Types without a sum in the second query keep this 0.
            MainGrid->SetCells(colWages, row, QStringLiteral("0"));
            MainGrid->LinkGrid()->SetCells(1, row, rows.FieldByName(QStringLiteral("id"))->AsString());
        }
    }
    // The same dataset is used again, so the first result must be fully copied into the grid by
    // now. If the first query failed, count is 0 and no sum finds a row.
    if (!OpenReportQuery(WorkTypeSumsSql(StartDate, EndDate), rows))
        return;
    MainGrid->BeginUpdate();
    // Ids are compared as text, and a sum whose id has no row is passed over.
    for (rows.First(); !rows.Eof(); rows.Next())
        for (int row = 1; row <= count; ++row)
            if (MainGrid->LinkGrid()->Cells(1, row) == rows.FieldByName(QStringLiteral("id"))->AsString())
                MainGrid->SetCells(colWages, row, YuanText(FenOf(rows.FieldByName(QStringLiteral("SumTo"))->AsFloat())));
    MainGrid->EndUpdate();
}

void TWorksCount::tbDetailClick()
{
    const int row = MainGrid->Row();
    // The caption row and rows without a type give an empty id, and then no detail opens.
    const QString id = row >= 1 ? MainGrid->LinkGrid()->Cells(1, row) : QString();
    if (id.isEmpty())
        return;
    ShowWorkODetail(id.toInt(), MainGrid->Cells(colName, row), StartDate, EndDate);
}

void ShowWorksCount(int module)
{
    quint16 year = 0, month = 0;
    // Without a chosen month no window is created.
    if (!SelectYearMonth(year, month))
        return;
    auto* window = new TWorksCount(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->StartDate = MonthStartText(year, month);
    // Derived from StartDate, which must be set first.
    window->EndDate = MonthEndBound(window->StartDate);
    window->labDate->setText(QStringLiteral("统计期间:%1年%2月").arg(year).arg(month));
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    // Lets the new window handle its pending events, painting among them, before the queries hold
    // up the thread.
    QApplication::processEvents();
    window->LoadWorkTypes();
}
