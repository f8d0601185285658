/*
 * Shows wages one level at a time through a tree of employee classes whose ids grow by five
 * characters per level. AskCondition turns the user's choice into ids, dates and a starting class;
 * Filter bundles these, and LoadLevel reads the matching rows into Level and writes them to the
 * grid. A double click goes one class down and tbExitClick one up, while the department view is
 * worked out from the rows already loaded. BuildItemColumns has to run before the first load,
 * because reading and writing rows both need Items.
 */
#include "payroll/PayReport.h"

#include "controls/StringExGrid.h"
#include "payroll/PayReportData.h"
#include "payroll/PayReportDetail.h"
#include "payroll/PayReportGrid.h"
#include "payroll/PayReportList.h"
#include "payroll/PayReportQuery.h"
#include "platform/ClientDataSet.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/MessageForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

using namespace PayReportGrid;

namespace {

// The class id that stands for the top of the tree; going up from there closes the window.
const QString kTopLevel = QStringLiteral("00000");
const QString kAll = QStringLiteral("全部");

void Hint(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

// An empty name means that nothing was chosen to narrow the report, so the caption shows the word
// for all.
QString OrAll(const QString& name)
{
    return name.isEmpty() ? kAll : name;
}

QString Text(TClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QString::fromLatin1(name))->AsString();
}

}  // namespace

TfrmPayReport::TfrmPayReport(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("frmPayReport"));
    setWindowTitle(QStringLiteral("职员工资报表"));
    lblCaption->setText(QStringLiteral("职员工资报表"));
    tbDistribution = ShownToolItem(*this, "tbDistribution", QStringLiteral("部门统计"));
    tbDetail = ShownToolItem(*this, "tbDetail", QStringLiteral("个人明细"));
    tbList = ShownToolItem(*this, "tbList", QStringLiteral("列表"));
    tbQuery = ShownToolItem(*this, "tbQuery", QStringLiteral("查询"));
    tbExit = ShownToolItem(*this, "tbExit", QStringLiteral("退出"));
    connect(tbDistribution, &QAction::triggered, this, &TfrmPayReport::tbDistributionClick);
    connect(tbDetail, &QAction::triggered, this, &TfrmPayReport::tbDetailClick);
    connect(tbList, &QAction::triggered, this, &TfrmPayReport::tbListClick);
    connect(tbQuery, &QAction::triggered, this, &TfrmPayReport::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &TfrmPayReport::tbExitClick);
    lblD = TitleLabel(pnlTitle, "lblD", QStringLiteral("部门"), {12, 30, 160, 18});
    lblE = TitleLabel(pnlTitle, "lblE", QStringLiteral("职员"), {180, 30, 160, 18});
    lblPar = TitleLabel(pnlTitle, "lblPar", QStringLiteral("分类"), {348, 30, 200, 18});
    lblDate = TitleLabel(pnlTitle, "lblDate", QStringLiteral("日期"), {556, 30, 320, 18});
    MainGrid->SetReadOnly(true);
    DepGrid = NewDepartmentGrid(*this);
    FormCreate();
}

void TfrmPayReport::BuildItemColumns()
{
    // The same item list shapes the columns here and later the rows, so the two have to agree.
    Items = ReadReportItems();
    BuildColumns(*MainGrid, Items);
    MainGrid->SetRowCount(28);
    MainGrid->LoadColSetup(QString());
}

bool TfrmPayReport::AskCondition()
{
    if (!SelectPayReportCondition(EmployeeId, EmployeeName, DepartmentId, DepartmentName, FirstPeriod, LastPeriod))
        return false;
    lblD->setText(QStringLiteral("部门:") + OrAll(DepartmentName));
    lblE->setText(QStringLiteral("职员:") + OrAll(EmployeeName));
    lblDate->setText(ReportDateCaption(FirstPeriod, LastPeriod));
    // Each period yields a start and an end. The report runs from the start of the first period to
    // the end of the last, and the other two dates are dropped.
    QString ignored;
    GetPeriodDates(FirstPeriod, StartDate, ignored);
    GetPeriodDates(LastPeriod, ignored, EndDate);
    // A chosen employee moves the report to the class that contains them: the id "000010000200003"
    // loses its last five characters and gives "0000100002". An id of five characters or fewer
    // lies directly under the top. Without an employee, the current class is kept.
    if (!EmployeeId.isEmpty()) {
        if (EmployeeId.size() <= 5) {
            ClassId = kTopLevel;
            ClassName = kAll;
        } else {
            ClassId = EmployeeId.left(EmployeeId.size() - 5);
            ClassName = RecordName(ClassId, ClassName);
        }
    }
    lblPar->setText(QStringLiteral("职员分类:") + OrAll(ClassName));
    return true;
}

TWageReportFilter TfrmPayReport::Filter() const
{
    return {EmployeeId, DepartmentId, ClassId, StartDate, EndDate};
}

// If the query fails or finds no record the fallback comes back, so callers pass the name now
// shown and the caption never turns empty through a failed lookup.
QString TfrmPayReport::RecordName(const QString& selfId, const QString& fallback) const
{
    TClientDataSet rows;
    if (OpenReportQuery(RecordNameSql(selfId), rows) && !rows.Eof())
        return Text(rows, "LongName");
    return fallback;
}

void TfrmPayReport::LoadLevel()
{
    // Replaces the rows of the previous level, so pointers obtained from CurrentRow before this
    // must not be used afterwards.
    Level = ReadReportRows(Items, ReportLevelSql(Filter()), Filter());
    WriteRows(*MainGrid, Items, *Level, true);
}

const TWageReportRow* TfrmPayReport::CurrentRow() const
{
    // Grid row 1 is element 0 of Level, as row 0 holds the headings. The heading, the blank rows
    // below the data and a grid not yet loaded all give null.
    const int row = MainGrid->Row();
    if (!Level || row < 1 || row > int(Level->Rows().size()))
        return nullptr;
    return &Level->Rows()[size_t(row - 1)];
}

void TfrmPayReport::MainGridDblClick()
{
    const TWageReportRow* row = CurrentRow();
    if (!row || !row->IsClass())
        return;
    // Id and name are copied before LoadLevel, which replaces the rows that the pointer refers to.
    ClassId = row->SelfId;
    ClassName = row->LongName;
    LoadLevel();
    lblPar->setText(QStringLiteral("职员分类:") + ClassName);
}

void TfrmPayReport::MainGridKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TfrmBaseQueryForm::MainGridKeyDown(key, shift);
    if (key == Qt::Key_Escape)
        tbExitClick();
}

void TfrmPayReport::MainGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TfrmBaseQueryForm::MainGridMouseDown(button, shift, x, y);
    // A right click steps back like the exit button, except on the heading row, which has the
    // coordinate 0.
    if (button == Qt::RightButton && MainGrid->MouseCoord(x, y).Y > 0)
        tbExitClick();
}

void TfrmPayReport::tbQueryClick()
{
    if (AskCondition())
        LoadLevel();
}

// Undoes what tbDistributionClick sets up; buttons, flag, visible grid and button text have to
// change together.
void TfrmPayReport::ShowEmployeeView()
{
    tbQuery->setEnabled(true);
    tbDetail->setEnabled(true);
    DepartmentView = false;
    ShowDepartments(*this, *DepGrid, false);
    tbDistribution->setText(QStringLiteral("部门统计"));
}

void TfrmPayReport::tbExitClick()
{
    // Exit works in stages: it first leaves the department view, then climbs one class per call,
    // and closes the window only at the top level.
    if (DepartmentView) {
        ShowEmployeeView();
        return;
    }
    if (ClassId == kTopLevel) {
        close();
        return;
    }
    // From "0000100002" this goes to "00001", and from there to the top level.
    ClassId = ClassId.size() > 5 ? ClassId.left(ClassId.size() - 5) : kTopLevel;
    LoadLevel();
    ClassName = ClassId == kTopLevel ? kAll : RecordName(ClassId, ClassName);
    lblPar->setText(QStringLiteral("职员分类:") + ClassName);
}

void TfrmPayReport::tbDistributionClick()
{
    if (DepartmentView) {
        ShowEmployeeView();
        return;
    }
    // Stands in for Level when nothing has been loaded yet, so the department grid can still be
    // written.
    const TWageReportRows empty(Items);
    WriteDepartments(*DepGrid, MainGrid->RowCount(), Items, Level ? *Level : empty, false);
    // Both buttons work on the employee rows, which the department view covers, so they stay off
    // until ShowEmployeeView turns them on again.
    tbQuery->setEnabled(false);
    tbDetail->setEnabled(false);
    DepartmentView = true;
    ShowDepartments(*this, *DepGrid, true);
    tbDistribution->setText(QStringLiteral("职员统计"));
}

void TfrmPayReport::tbDetailClick()
{
    const TWageReportRow* row = CurrentRow();
    // Only a row whose NodeSum is "0" counts as a single employee; for other rows, and for no row
    // at all, the hint appears instead.
    if (!row || row->NodeSum != QLatin1String("0")) {
        Hint(QStringLiteral("请选择一个具体的职员。"));
        return;
    }
    ShowPayReportDetail(row->SelfId, row->LongName, FirstPeriod, LastPeriod);
}

void TfrmPayReport::tbListClick()
{
    if (!Level || !Level->HasClasses()) {
        Hint(QStringLiteral("当前统计结果没有分级，不需要显示列表(列表数据与当前数据一致)。"));
        return;
    }
    // Hands over the filter and captions as they are now, so the list covers the same class,
    // people and period as the grid.
    TPayReportListCondition condition{Items, Filter(), lblD->text(), lblE->text(), ClassName, lblDate->text(),
                                      FirstPeriod, LastPeriod};
    ShowPayReportList(condition);
}

void ShowPayReport(int module)
{
    auto* window = new TfrmPayReport(QApplication::activeWindow());
    window->ModuleNumber = module;
    // Must precede LoadLevel, which needs the items and columns prepared here.
    window->BuildItemColumns();
    ShowAsChildWindow(window);
    // Lets the window appear before the condition dialog opens over it. If that dialog is
    // cancelled the window stays open without data, and the query button can ask again.
    QApplication::processEvents();
    if (window->AskCondition())
        window->LoadLevel();
}
