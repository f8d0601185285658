/*
 * Shows the piece-rate wages of a chosen month as a table of employees against procedures.
 * ShowWorkOIdQuery asks for the month, sets the date range, has LoadLookups read employees,
 * procedures and wage records into three vectors, and calls FillGrid to build the table from them.
 * The query button asks for a department and calls FillGrid again on the same vectors. The number
 * of columns follows the procedures loaded, so LoadLookups must run before FillGrid.
 */
#include "payroll/WorkOIdQuery.h"

#include "controls/StringExGrid.h"
#include "payroll/DepSelect.h"
#include "payroll/PayReportData.h"
#include "payroll/PayReportGrid.h"
#include "payroll/core/WageReport.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/SelectDate.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// The procedures start at colFirstProcedure and the row total follows the last of them: three
// procedures take columns 4 to 6, and the total is column 7.
enum { colSequence, colCode, colName, colDepartment, colFirstProcedure };

QString Field(TClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QString::fromLatin1(name))->AsString();
}

}  // namespace

TWorkOIdQuery::TWorkOIdQuery(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("WorkOIdQuery"));
    setWindowTitle(QStringLiteral("计件工资查询"));
    lblCaption->setText(QStringLiteral("计件工资查询"));
    tbQuery = PayReportGrid::ShownToolItem(*this, "tbQuery", QStringLiteral("查询"));
    tbExit = PayReportGrid::ShownToolItem(*this, "tbExit", QStringLiteral("退出"));
    connect(tbQuery, &QAction::triggered, this, &TWorkOIdQuery::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    labDate = PayReportGrid::TitleLabel(pnlTitle, "labDate", QStringLiteral("日期："), {12, 30, 300, 18});
    MainGrid->SetReadOnly(true);
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(3);
    FormCreate();
}

void TWorkOIdQuery::LoadLookups()
{
    TClientDataSet rows;
    // Each list is emptied before its own query, so a failed query leaves that list empty while
    // the others still load.
    Employees.clear();
    if (OpenReportQuery(PieceQueryEmployeesSql(), rows))
        for (rows.First(); !rows.Eof(); rows.Next())
            Employees.push_back({Field(rows, "SelfID"), Field(rows, "LongName"), Field(rows, "BranchID"),
                                 Field(rows, "DepName"), Field(rows, "CodeName")});
    Procedures.clear();
    if (OpenReportQuery(PieceQueryProceduresSql(), rows))
        for (rows.First(); !rows.Eof(); rows.Next())
            Procedures.push_back({Field(rows, "id"), ProcedureCaption(Field(rows, "TypeName"), Field(rows, "ShortName"))});
    Records.clear();
    if (OpenReportQuery(PieceQueryRecordsSql(StartDate, EndDate), rows))
        for (rows.First(); !rows.Eof(); rows.Next())
            Records.push_back({Field(rows, "PersonID"), Field(rows, "workoid"),
                               FenOf(rows.FieldByName(QStringLiteral("SumTo"))->AsFloat())});
}

void TWorkOIdQuery::FillGrid(const QString& filter)
{
    // The table gets the employees, procedures and filter first and the records after. The filter
    // can leave employees out, so the rows below follow table.Employees() and not the member
    // Employees.
    TPieceRateQueryTable table(Employees, Procedures, filter);
    for (const TRecord& record : Records)
        table.AddRecord(record.PersonId, record.ProcedureId, record.Fen);
    const int procedures = int(Procedures.size());
    MainGrid->ClearRows();
    // Four fixed columns, one per procedure and one total. The captions must come to the same
    // number, because their index is the column.
    MainGrid->SetColCount(procedures + 5);
    QStringList captions{QStringLiteral("序号"), QStringLiteral("职员编号"), QStringLiteral("职员姓名"), QStringLiteral("所属部门")};
    for (const TPieceQueryProcedure& procedure : Procedures)
        captions << procedure.Name;
    captions << QStringLiteral("计件工资合计");
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        if (c >= colFirstProcedure) {
            col->SetDataTypePro(dpCurrency);
            col->SetDataDec(2);
        }
    }
    MainGrid->LinkGrid()->SetCells(1, 0, QStringLiteral("部门编码"));
    MainGrid->LinkGrid()->SetCells(2, 0, QStringLiteral("职工编码"));
    const auto& shown = table.Employees();
    // The extra row is the captions' own: 25 employees need 26 rows, while 17 or fewer get 18.
    MainGrid->SetRowCount(std::max(18, int(shown.size()) + 1));
    for (int k = 0; k < int(shown.size()); ++k) {
        const int row = k + 1;
        MainGrid->SetCells(colSequence, row, QString::number(row));
        MainGrid->SetCells(colCode, row, shown[size_t(k)].CodeName);
        MainGrid->SetCells(colName, row, shown[size_t(k)].Name);
        MainGrid->SetCells(colDepartment, row, shown[size_t(k)].DepartmentName);
        MainGrid->LinkGrid()->SetCells(1, row, shown[size_t(k)].BranchId);
        MainGrid->LinkGrid()->SetCells(2, row, shown[size_t(k)].SelfId);
        // p is the place in Procedures for the caption and the amount alike, which keeps each
        // amount under its procedure's name.
        for (int p = 0; p < procedures; ++p)
            MainGrid->SetCells(colFirstProcedure + p, row, YuanText(table.Cell(k, p)));
        MainGrid->SetCells(colFirstProcedure + procedures, row, YuanText(table.RowTotal(k)));
    }
}

void TWorkOIdQuery::tbQueryClick()
{
    const QString chosen = SelectDepartment();
    // SelectDepartment can answer with a marker instead of a department: "ERROR" leaves the grid
    // as it is, and "OTHER" becomes the empty filter for employees without a department.
    if (chosen == QLatin1String("ERROR"))
        return;
    FillGrid(chosen == QLatin1String("OTHER") ? QString() : chosen);
}

void ShowWorkOIdQuery(int module)
{
    quint16 year = 0, month = 0;
    if (!SelectYearMonth(year, month))
        return;
    auto* window = new TWorkOIdQuery(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->StartDate = MonthStartText(year, month);
    // The end bound is derived from the start text, so StartDate must be set first, and both
    // before LoadLookups.
    window->EndDate = MonthEndBound(window->StartDate);
    window->labDate->setText(QStringLiteral("统计期间:%1年%2月").arg(year).arg(month));
    window->LoadLookups();
    window->FillGrid(QStringLiteral("ALL"));
    // The column setup is loaded after FillGrid, since the procedure columns do not exist before
    // it.
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    QApplication::processEvents();
}
