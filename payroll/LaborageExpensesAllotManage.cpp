/*
 * Turns a month's wages into an accounting voucher. The credit side holds the wages payable and
 * the deductions by subject; the debit side is either computed from the employees' subject
 * settings or typed in by hand, as a system value decides. Choosing a month sets the period, then
 * loads totals and credit side, then lays out the debit side, and each step uses what the one
 * before it left. The grids themselves hold the data: the voucher is read from MainGrid4 and
 * MainGrid2, while the views by employee and by department are for looking. Sums and comparisons
 * of the two sides are made in whole cents.
 */
#include "payroll/LaborageExpensesAllotManage.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "payroll/PayrollVoucher.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryToolItems.h"
#include "shell/RecordLookups.h"
#include "shell/SelectDate.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QSet>
#include <QTreeWidget>

#include <cmath>

namespace {

// The credit side.
enum { creditSequence, creditName, creditAmount, creditSubject };
// By employee.
enum {
    empSequence,
    empName,
    empSubjectName,
    empAmount,
    // From here on the columns have no caption in SetColumns and carry ids and working values.
    empSelfId,
    empSubject,
    empIndexId,
    // The wage from the employee record is kept apart, because empAmount is overwritten with the
    // computed total.
    empBaseWage,
    // Decides the row in the department view. It is separate from empDepartment, which comes from
    // the subject setting and goes into the voucher line.
    empBranchId,
    empDepartment,
    empProject,
    empUnit,
    empEmployee,
    // Serves as the column count, so it must stay last; kSubjectColumns below works the same way.
    kEmployeeColumns
};
// By subject, or the manual entry.
enum {
    subSequence,
    subName,
    subAmount,
    // A filled subject marks the row as used: DebitRows stops counting at the first row where it
    // is empty.
    subSubject,
    subUnit,
    subEmployee,
    subDepartment,
    subProject,
    // The two quantities are written by the manual entry; grouping by employee does not fill them.
    subDebitQty,
    subLendQty,
    kSubjectColumns
};
// By department.
enum { depSequence, depCode, depName, depAmount, depId };

constexpr int kMinimumRows = 15;
// A debit row with this name is passed over by the duplicate check and gets no voucher line.
const QString kNone = QStringLiteral("无");
const QString kHint = QStringLiteral("提示");

// Columns beyond the given captions become system columns with width -1: MainGrid4 has 4 columns
// and 3 captions, so column 3, the subject id, is one. Every column starts read-only, and
// ShowLayoutOfMode later opens the amount for manual entry.
void SetColumns(TStringExGrid& grid, int count, std::initializer_list<const char*> captions)
{
    grid.SetColCount(count);
    int c = 0;
    for (const char* caption : captions) {
        grid.GridCols()->Items(c)->SetCaption(QString::fromUtf8(caption));
        ++c;
    }
    for (int i = 0; i < count; ++i) {
        grid.GridCols()->Items(i)->ColIndex = i;
        grid.GridCols()->Items(i)->SetReadOnly(true);
        if (i >= c) {
            grid.GridCols()->Items(i)->IsSystemID = true;
            grid.SetColWidths(i, -1);
        }
    }
}

// Rounding is needed because the product can fall just short of the whole number: 0.29 * 100 is
// 28.999999999999996 as a double, and cutting it off would give 28 instead of 29.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

qint64 FenOfText(const QString& text)
{
    return Fen(StrToFloatSafe(3, text));
}

// The way back from cents to the text of a cell: 123456 stands for 1234.56. Kind 3 is used for
// amounts throughout, kind 1 for quantities.
QString Yuan(qint64 fen)
{
    return RoundByKind(3, double(fen) / 100);
}

QString Field(TQueryDataSet& rows, const char* name)
{
    return rows.FieldByName(QString::fromLatin1(name))->AsString();
}

}  // namespace

// Builds the window around the base form: handler and date in the title bar, the credit grid on
// top, and three debit grids in one place below. No month is loaded here; OpenMonth does that.
TfmPayAllot::TfmPayAllot(QWidget* owner) : TfrmBaseQueryForm(owner, true), dstQuery(NewProcedureDataSet())
{
    TWindowBuilder b(this);
    b.Window("fmPayAllot", QStringLiteral("工资费用分配"));
    lblCaption->setText(QStringLiteral("工资费用分配"));
    QBoxLayout* title = qobject_cast<QBoxLayout*>(pnlTitle->layout());
    // The widgets go in directly behind the caption, and the position advances with each one, so
    // they stand in the order of the calls below.
    int at = title ? title->indexOf(lblCaption) + 1 : 0;
    const auto inTitle = [&](QWidget* widget) {
        if (title)
            title->insertWidget(at++, widget);
    };
    inTitle(b.Add<QLabel>(pnlTitle, "lblOp", QStringLiteral("经 办 人：")));
    OpEdit = b.Add<TExEdit>(pnlTitle, "OpEdit");
    OpEdit->setFixedWidth(140);
    OpEdit->Button()->SetVisible(true);
    OpEdit->OnButtonClick = [this](QObject*) { ChooseHandler(); };
    // The filter lets Enter and a double click in the field open the same choice as its button.
    OpEdit->installEventFilter(this);
    inTitle(OpEdit);
    inTitle(b.Add<QLabel>(pnlTitle, "lblDate", QStringLiteral("制单日期：")));
    DatePicker = b.Add<QDateEdit>(pnlTitle, "DatePicker");
    DatePicker->setCalendarPopup(true);
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    inTitle(DatePicker);
    lblYM = b.Add<QLabel>(pnlTitle, "lblYM");
    inTitle(lblYM);
    for (QWidget* tool : {static_cast<QWidget*>(lblSpeedFind), static_cast<QWidget*>(edtSpeedFind)})
        tool->hide();

    tbDel = ShowToolItem(*this, "tbDel", QStringLiteral("重新分配"));
    tbStock = ShowToolItem(*this, "tbStock", QStringLiteral("部门查看"));
    tbJob = ShowToolItem(*this, "tbJob", QStringLiteral("科目查看"));
    tbBillMode = ShowToolItem(*this, "tbBillMode", QStringLiteral("凭证"));
    tbDate = ShowToolItem(*this, "tbDate", QStringLiteral("期间"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    for (const char* hidden : {"tbFind", "tbFiltrate", "tbSetup", "tbExport", "tbPrint"})
        ToolItem(QString::fromLatin1(hidden))->setVisible(false);
    connect(tbStock, &QAction::triggered, this, &TfmPayAllot::tbStockClick);
    connect(tbJob, &QAction::triggered, this, &TfmPayAllot::tbJobClick);
    connect(tbBillMode, &QAction::triggered, this, [this] { tbBillModeClick(); });
    connect(tbDate, &QAction::triggered, this, &TfmPayAllot::tbDateClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    // The two sides take the place of the base window's grid.
    MainGrid->hide();
    TreeView->hide();
    auto* sides = b.Add<QWidget>(SplitterTree, "pnlSides");
    QVBoxLayout* column = b.Column(sides, QMargins(4, 4, 4, 4), 4);
    gbCredit = b.Add<QGroupBox>(sides, "gbCredit", QStringLiteral("工资分配科目(贷方)"), column);
    gbCredit->setFixedHeight(170);
    MainGrid4 = b.Add<TStringExGrid>(gbCredit, "MainGrid4", QString(), b.Column(gbCredit, QMargins(4, 4, 4, 4)));
    gbDebit = b.Add<QGroupBox>(sides, "gbDebit", QStringLiteral("工资分配科目(借方)"), {column, 1});
    QVBoxLayout* debit = b.Column(gbDebit, QMargins(4, 4, 4, 4));
    // The three debit grids share one layout, and ShowDebitGrid leaves one of them visible.
    MainGrid1 = b.Add<TStringExGrid>(gbDebit, "MainGrid1", QString(), {debit, 1});
    MainGrid2 = b.Add<TStringExGrid>(gbDebit, "MainGrid2", QString(), {debit, 1});
    MainGrid3 = b.Add<TStringExGrid>(gbDebit, "MainGrid3", QString(), {debit, 1});

    SetColumns(*MainGrid4, 4, {"序号", "科目名称", "金额"});
    SetColumns(*MainGrid1, kEmployeeColumns, {"序号", "姓名", "分配科目", "金额"});
    SetColumns(*MainGrid2, kSubjectColumns, {"序号", "分配科目", "金额"});
    SetColumns(*MainGrid3, 5, {"序号", "部门编码", "部门名称", "金额"});
    for (TStringExGrid* grid : {MainGrid1, MainGrid2, MainGrid3, MainGrid4}) {
        grid->GridCols()->Items(1)->Width = 200;
        grid->SetRowCount(kMinimumRows);
    }
    MainGrid3->GridCols()->Items(depName)->Width = 200;
    MainGrid3->GridCols()->Items(depAmount)->Width = 120;
    MainGrid1->GridCols()->Items(empSubjectName)->Width = 200;
    MainGrid1->GridCols()->Items(empAmount)->Width = 120;
    MainGrid4->GridCols()->Items(creditAmount)->Width = 120;
    TGridCol* subject = MainGrid2->GridCols()->Items(subName);
    subject->SetControlType(ctButton);
    // The subject is picked from the list by button or double click and not typed, since its id
    // must be stored along with the name.
    subject->EditReadOnly = true;
    TGridCol* amount = MainGrid2->GridCols()->Items(subAmount);
    amount->SetDataTypePro(dpDecimal);
    amount->Width = 120;
    MainGrid2->OnButtonClick = [this](QObject*) { ChooseManualSubject(); };
    MainGrid2->OnDblClick = [this](QObject*) { ChooseManualSubject(); };
    MainGrid2->hide();
    MainGrid3->hide();
    FormCreate();
}

TfmPayAllot::~TfmPayAllot() = default;

// "1" means computed by employee; any other value of the setting means manual entry.
bool TfmPayAllot::ByEmployee() const
{
    return Mode == QLatin1String("1");
}

void TfmPayAllot::SetPeriod(quint16 year, quint16 month)
{
    Year = year;
    Month = month;
    GetPeriodDates(month, PeriodStart, PeriodEnd);
    lblYM->setText(QStringLiteral("工资年月:") + QString::number(year) + QStringLiteral("年") + QString::number(month)
                   + QStringLiteral("月"));
    // The voucher number belongs to the month shown before, so it is dropped with the change of
    // period.
    BillID = -1;
}

// Prepares the window for its first month. The period must be set first, as the queries use its
// dates, and the mode must be known before the layout is chosen.
void TfmPayAllot::OpenMonth(quint16 year, quint16 month)
{
    SetPeriod(year, month);
    DatePicker->setDate(GetLoginDate());
    // The handler has to be chosen anew, as the voucher is refused without an id.
    HandlerID.clear();
    Mode = GetSysValue(QStringLiteral("PayAllotSetup")).trimmed();
    LoadTotalsAndCredit();
    ShowLayoutOfMode();
}

// By employee the three views are loaded; manual shows the entry grid with the handler first.
void TfmPayAllot::ShowLayoutOfMode()
{
    MainGrid2->GridCols()->Items(subName)->SetReadOnly(true);
    if (ByEmployee()) {
        LoadByEmployee();
        MainGrid2->GridCols()->Items(subAmount)->SetReadOnly(true);
        tbStock->setVisible(true);
        tbJob->setVisible(true);
        ShowDebitGrid(MainGrid1);
        return;
    }
    // Reverses what the employee mode sets, so the two branches have to stay counterparts.
    MainGrid2->GridCols()->Items(subAmount)->SetReadOnly(false);
    MainGrid2->SetOptions(MainGrid2->Options() | goEditing);
    tbStock->setVisible(false);
    tbJob->setVisible(false);
    ShowDebitGrid(MainGrid2);
    setTabOrder(OpEdit, DatePicker);
    OpEdit->setFocus();
}

// Expects one of the three debit grids; with another pointer all three would be hidden.
void TfmPayAllot::ShowDebitGrid(TStringExGrid* grid)
{
    for (TStringExGrid* each : {MainGrid1, MainGrid2, MainGrid3})
        each->setVisible(each == grid);
}

// Fills the credit side, with wages payable in row 1 and the deduction subjects from row 2, and
// reads whether the month's wage sheet was saved and with what total.
void TfmPayAllot::LoadTotalsAndCredit()
{
    // Read into a local value, so that a failed read leaves ActualTotal unchanged.
    double actual = ActualTotal;
    if (!ReadActualWageTotal(PeriodStart, PeriodEnd, actual)) {
        ShowSystemMessageBox(QStringLiteral("计算实际工资总数错误。"), kHint, MB_OK, MB_ICONINFORMATION);
        return;
    }
    ActualTotal = actual;
    const QString wages = GetSystemAccountID(QStringLiteral("ACCOUNT_SHOULD_WAGE_ID"));
    MainGrid4->ClearRows();
    MainGrid4->SetRowCount(kMinimumRows);
    MainGrid4->SetCells(creditSequence, 1, QStringLiteral("1"));
    MainGrid4->SetCells(creditName, 1, QStringLiteral("应付工资"));
    MainGrid4->SetCells(creditAmount, 1, RoundByKind(3, ActualTotal));
    MainGrid4->SetCells(creditSubject, 1, wages);
    // Adds up the enabled deductions of the period for employees in service, first by item and
    // then by subject. Items booked to the wages payable account are left out, because
    // LoadByEmployee takes those off the debit side instead; counting them here too would upset
    // the balance.
    const QString sql =
        QStringLiteral("select b.AccountID as AccountID,c.LongName as AccountNAME,sum(a.SumTo) as SumTo from "
                       "(select t1.salaryID,sum(t1.SumTo) as SumTo from AAAAAIP t1,AAAAADG t2,AAAAAIR t3 "
                       "where salaryID in (select id from AAAAAIR where type = 'D' and state = 'Enabled') "
                       "and ([date] >= %1 and [date] <= %2) and t1.ETypeRec = t2.IndexID and t1.salaryID = t3.id "
                       "and t2.deleted = 0 and t2.Incumbency = 1 and t3.AccountID <> %3 "
                       "Group by salaryID) a,AAAAAIR b,AAAAAGE c "
                       "where a.salaryID = b.id and b.AccountID = c.SelfID "
                       "Group by b.AccountID,c.LongName")
            .arg(QuotedStr(PeriodStart), QuotedStr(PeriodEnd), QuotedStr(wages));
    if (SelectThroughProcedure(*dstQuery, sql)) {
        // The heading and the wages row come on top of the records: 15 deduction subjects fill
        // rows 2 to 16 and need 17 rows.
        MainGrid4->SetRowCount(std::max(kMinimumRows, dstQuery->RecordCount() + 2));
        int row = 1;
        for (dstQuery->First(); !dstQuery->Eof(); dstQuery->Next()) {
            ++row;
            MainGrid4->SetCells(creditSequence, row, QString::number(row));
            MainGrid4->SetCells(creditName, row, Field(*dstQuery, "AccountNAME"));
            MainGrid4->SetCells(creditAmount, row, Field(*dstQuery, "SumTo"));
            MainGrid4->SetCells(creditSubject, row, Field(*dstQuery, "AccountID"));
        }
    }
    double sheetTotal = 0;
    // The saved total has a meaning only together with SheetSaved, which tbBillModeClick therefore
    // tests first.
    SheetSaved = ReadMonthMarker(PayrollCalls::kSavedMonth, PeriodStart, PeriodEnd, &sheetTotal);
    if (SheetSaved)
        SheetTotal = sheetTotal;
}

// Runs a query that must deliver the columns id and je, and returns the amounts in cents. The
// query has to group by id, since a second row with the same id would replace the first. A failed
// query gives an empty table, which the lookups read as 0.
QHash<QString, qint64> TfmPayAllot::AmountsById(const QString& sql)
{
    QHash<QString, qint64> amounts;
    if (!SelectThroughProcedure(*dstQuery, sql))
        return amounts;
    for (dstQuery->First(); !dstQuery->Eof(); dstQuery->Next())
        amounts.insert(Field(*dstQuery, "id"), FenOfText(RoundByKind(3, dstQuery->FieldByName(QStringLiteral("je"))->AsFloat())));
    return amounts;
}

// Builds the three debit views in one go: employees with their subject settings, then departments,
// then the month's amounts, and last one pass over the employees that computes, groups and sums.
// The order matters, as the last pass reads subjects and ids back out of the cells filled before.
void TfmPayAllot::LoadByEmployee()
{
    for (TStringExGrid* grid : {MainGrid1, MainGrid2, MainGrid3})
        grid->BeginUpdate();
    MainGrid1->ClearRows();
    int employees = 0;
    // Leads from an employee's SelfID to the grid row, so that the settings read next find their
    // place.
    QHash<QString, int> rowOfEmployee;
    if (SelectThroughProcedure(*dstQuery, QStringLiteral("select SelfID,LongName,Emolument,IndexID,BranchID from AAAAADG "
                                                         "where Incumbency = 1 and deleted = 0 and NodeSum = 0 and NodeIndex <> 0 "))) {
        MainGrid1->SetRowCount(std::max(dstQuery->RecordCount() + 1, kMinimumRows));
        for (dstQuery->First(); !dstQuery->Eof(); dstQuery->Next()) {
            const int row = ++employees;
            const QString wage = RoundByKind(3, dstQuery->FieldByName(QStringLiteral("Emolument"))->AsFloat());
            MainGrid1->SetCells(empSequence, row, QString::number(row));
            MainGrid1->SetCells(empName, row, Field(*dstQuery, "LongName"));
            MainGrid1->SetCells(empAmount, row, wage);
            MainGrid1->SetCells(empSelfId, row, Field(*dstQuery, "SelfID"));
            MainGrid1->SetCells(empIndexId, row, Field(*dstQuery, "IndexID"));
            MainGrid1->SetCells(empBaseWage, row, wage);
            MainGrid1->SetCells(empBranchId, row, Field(*dstQuery, "BranchID"));
            rowOfEmployee.insert(Field(*dstQuery, "SelfID"), row);
        }
    } else {
        MainGrid1->SetRowCount(kMinimumRows);
    }
    // The standing settings; one without a subject name leaves the subject "NULL".
    if (SelectThroughProcedure(*dstQuery, QStringLiteral("select * from AAAAAIU"))) {
        for (dstQuery->First(); !dstQuery->Eof(); dstQuery->Next()) {
            const int row = rowOfEmployee.value(Field(*dstQuery, "PersonID"), -1);
            // Settings of persons who are not in the list of current employees are passed over.
            // Rows start at 1, so -1 is free to mean not found.
            if (row < 0)
                continue;
            if (Field(*dstQuery, "AccountNAME").isEmpty()) {
                MainGrid1->SetCells(empSubject, row, QStringLiteral("NULL"));
                continue;
            }
            MainGrid1->SetCells(empSubjectName, row, Field(*dstQuery, "AccountNAME"));
            MainGrid1->SetCells(empSubject, row, Field(*dstQuery, "AccountID"));
            MainGrid1->SetCells(empDepartment, row, Field(*dstQuery, "ProjectID"));
            MainGrid1->SetCells(empProject, row, Field(*dstQuery, "ItemsID"));
            MainGrid1->SetCells(empUnit, row, Field(*dstQuery, "ClientID"));
            MainGrid1->SetCells(empEmployee, row, Field(*dstQuery, "EType"));
        }
    }
    MainGrid3->ClearRows();
    int departments = 0;
    if (SelectThroughProcedure(*dstQuery, QStringLiteral("select SelfID,CodeName,LongName from AAAAABS where NodeSum = 0 and deleted = 0 "))) {
        // One row is for the heading and one for the "other" row that follows the departments: 4
        // departments give 6 rows, with "other" in row 5.
        MainGrid3->SetRowCount(dstQuery->RecordCount() + 2);
        for (dstQuery->First(); !dstQuery->Eof(); dstQuery->Next()) {
            const int row = ++departments;
            MainGrid3->SetCells(depSequence, row, QString::number(row));
            MainGrid3->SetCells(depCode, row, Field(*dstQuery, "CodeName"));
            MainGrid3->SetCells(depName, row, Field(*dstQuery, "LongName"));
            MainGrid3->SetCells(depId, row, Field(*dstQuery, "SelfID"));
        }
    } else {
        MainGrid3->SetRowCount(2);
    }
    const int otherRow = departments + 1;
    MainGrid3->SetCells(depSequence, otherRow, QString::number(otherRow));
    MainGrid3->SetCells(depName, otherRow, QStringLiteral("其他"));

    const QString range = QStringLiteral("([date] >= %1 and [Date] <= %2)").arg(QuotedStr(PeriodStart), QuotedStr(PeriodEnd));
    // Piece rates are keyed by the employee's SelfID, while additions and deductions are keyed by
    // IndexID. The pass below must therefore look them up with two different columns; mixing them
    // up would give 0 or another person's amount.
    const QHash<QString, qint64> pieceRates = AmountsById(
        QStringLiteral("select PersonID as id,isnull(sum(SumTo),0) as je from AAAAAIT where ([Date] >= %1 and [Date] <= %2) "
                       "Group By PersonID")
            .arg(QuotedStr(PeriodStart), QuotedStr(PeriodEnd)));
    const QString items = QStringLiteral("select a.ETypeRec as id,isnull(sum(a.SumTo),0) as je from AAAAAIP a, AAAAAIR b where ")
                          + range + QStringLiteral(" and a.salaryId = b.Id and b.type = ");
    const QHash<QString, qint64> additions =
        AmountsById(items + QStringLiteral("'I' and b.state = 'Enabled' Group By a.ETypeRec"));
    // Deductions booked to the wages payable account lower the employee's amount. Those booked to
    // other subjects do not, as they stand on the credit side as their own rows.
    const QHash<QString, qint64> deductions = AmountsById(
        items + QStringLiteral("'D' and b.state = 'Enabled' and b.AccountID = %1 Group By a.ETypeRec")
                    .arg(QuotedStr(GetSystemAccountID(QStringLiteral("ACCOUNT_SHOULD_WAGE_ID")))));

    // Each employee's amount, grouped by subject with its items and by department.
    MainGrid2->ClearRows();
    // One row for the heading and one for the first group; the loop keeps adding the room for the
    // next one.
    MainGrid2->SetRowCount(2);
    QHash<QString, int> rowOfGroup;
    QHash<QString, int> rowOfDepartment;
    for (int row = 1; row <= departments; ++row)
        rowOfDepartment.insert(MainGrid3->Cells(depId, row), row);
    // Employees without a branch are counted in the "other" row.
    rowOfDepartment.insert(QString(), otherRow);
    QHash<int, qint64> departmentFen;
    int groups = 0;
    for (int row = 1; row <= employees; ++row) {
        // Base 5000, additions 300, a deduction of 100 booked to wages payable and one of 400
        // booked elsewhere give 5200 here. On the credit side the 400 stands alone, so the two
        // sides agree when the actual wage total is 4800.
        const qint64 amount = FenOfText(MainGrid1->Cells(empBaseWage, row)) + pieceRates.value(MainGrid1->Cells(empSelfId, row))
                              + additions.value(MainGrid1->Cells(empIndexId, row))
                              - deductions.value(MainGrid1->Cells(empIndexId, row));
        MainGrid1->SetCells(empAmount, row, Yuan(amount));
        // Employees fall into one group only when the subject and its four items agree, so one
        // subject can take several rows. The separator keeps neighbouring parts apart: without it
        // "1" and "23" would give the same key as "12" and "3".
        const QString key = QStringList{MainGrid1->Cells(empSubject, row), MainGrid1->Cells(empDepartment, row),
                                        MainGrid1->Cells(empProject, row), MainGrid1->Cells(empUnit, row),
                                        MainGrid1->Cells(empEmployee, row)}
                                .join(QChar(0x1F));
        const int found = rowOfGroup.value(key, -1);
        if (found > 0) {
            // The running sum lives in the cell; it is read back as cents, increased and written
            // again.
            MainGrid2->SetCells(subAmount, found, Yuan(FenOfText(MainGrid2->Cells(subAmount, found)) + amount));
        } else {
            const int group = ++groups;
            rowOfGroup.insert(key, group);
            MainGrid2->SetCells(subSequence, group, QString::number(group));
            MainGrid2->SetCells(subName, group, MainGrid1->Cells(empSubjectName, row));
            MainGrid2->SetCells(subAmount, group, Yuan(amount));
            MainGrid2->SetCells(subSubject, group, MainGrid1->Cells(empSubject, row));
            MainGrid2->SetCells(subUnit, group, MainGrid1->Cells(empUnit, row));
            MainGrid2->SetCells(subEmployee, group, MainGrid1->Cells(empEmployee, row));
            MainGrid2->SetCells(subDepartment, group, MainGrid1->Cells(empDepartment, row));
            MainGrid2->SetCells(subProject, group, MainGrid1->Cells(empProject, row));
            // Keeps one spare row below the last group: after group 3 there are 5 rows, and row 4
            // is ready for the next group.
            MainGrid2->SetRowCount(group + 2);
        }
        // The department sums are for display; the voucher takes its lines from the subject grid.
        const int department = rowOfDepartment.value(MainGrid1->Cells(empBranchId, row).trimmed(), -1);
        if (department > 0)
            departmentFen[department] += amount;
    }
    // Runs up to and including the "other" row. A department without amounts is missing from the
    // table and shows 0.
    for (int row = 1; row <= otherRow; ++row)
        MainGrid3->SetCells(depAmount, row, Yuan(departmentFen.value(row)));
    // Closes the BeginUpdate calls from the top of the method. A return added in between would
    // have to do the same.
    for (TStringExGrid* grid : {MainGrid1, MainGrid2, MainGrid3})
        grid->EndUpdate();
}

// Goes from the employee view to the departments, and from either of the other two views back to
// the employees.
void TfmPayAllot::tbStockClick()
{
    // isVisibleTo asks about the grid's own state within the group box, so the answer holds even
    // while the window itself is not on screen.
    if (MainGrid1->isVisibleTo(gbDebit)) {
        ShowDebitGrid(MainGrid3);
        tbStock->setText(QStringLiteral("按人员查看"));
    } else {
        ShowDebitGrid(MainGrid1);
        tbStock->setText(QStringLiteral("按部门查看"));
    }
}

// The counterpart of tbStockClick for the view by subject, with the same way back to the
// employees.
void TfmPayAllot::tbJobClick()
{
    if (MainGrid1->isVisibleTo(gbDebit)) {
        ShowDebitGrid(MainGrid2);
        tbJob->setText(QStringLiteral("按人员查看"));
    } else {
        ShowDebitGrid(MainGrid1);
        tbJob->setText(QStringLiteral("按科目查看"));
    }
}

bool TfmPayAllot::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == OpEdit) {
        const bool enter = e->type() == QEvent::KeyPress
                           && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return
                               || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
        if (enter || e->type() == QEvent::MouseButtonDblClick) {
            ChooseHandler();
            // The event ends here, so the field does not also act on the Enter or the double click
            // that opened the choice.
            return true;
        }
    }
    return TfrmBaseQueryForm::eventFilter(watched, e);
}

// The text in the field is handed to the selection. Typing a name does not set a handler;
// HandlerID changes through SetHandler alone once a month is open, and a cancelled choice keeps
// the former one.
void TfmPayAllot::ChooseHandler()
{
    TAccBaseArray chosen;
    if (SelectBasicInfo(u'Q', u'E', u'0', OpEdit->text(), QStringLiteral("00000"), QString(), 0, chosen, 0)
        && !chosen.isEmpty())
        SetHandler(chosen.first());
}

// Name and id are set together, because the voucher uses both: the id as its handler and the name
// in its summary.
void TfmPayAllot::SetHandler(const TAccBaseRecord& employee)
{
    OpEdit->setText(employee.LongName);
    HandlerID = employee.SelfID;
}

void TfmPayAllot::ChooseManualSubject()
{
    const int row = MainGrid2->Row();
    // In employee mode the groups are computed and must not be changed by hand; row 0 is the
    // heading.
    if (ByEmployee() || row < 1)
        return;
    TAccBaseArray chosen;
    if (SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 0, chosen, 0) && !chosen.isEmpty())
        SetManualSubject(row, chosen.first());
}

// Puts a subject into a manual row, with its auxiliary items where it has them. Returns false and
// changes nothing when the subject is already in the grid.
bool TfmPayAllot::SetManualSubject(int row, const TAccBaseRecord& subject)
{
    for (int r = 1; r < MainGrid2->RowCount(); ++r) {
        if (MainGrid2->Cells(subSubject, r) == subject.SelfID) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("选择的科目已经存在。"), QStringLiteral("myok"), QString(),
                            QStringLiteral("stop"));
            return false;
        }
    }
    // The entry of auxiliary items opens only for a subject that calls for them, since the second
    // condition is evaluated after the first holds. The item cells are written only when that
    // entry succeeds.
    if (SubjectHasAuxCheck(subject.SelfID)
        && Services().Vouchers.InputLineAuxItems(subject.SelfID, true, false, AuxItems, 0)) {
        MainGrid2->SetCells(subUnit, row, AuxItems.BTypeID);
        MainGrid2->SetCells(subEmployee, row, AuxItems.ETypeID);
        MainGrid2->SetCells(subDepartment, row, AuxItems.DepID);
        MainGrid2->SetCells(subProject, row, AuxItems.MTypeID);
        // A debit quantity is the line's debit quantity, a credit one its credit quantity.
        const bool debit = QString(AuxItems.Direction).toUpper() == QLatin1String("D");
        const QString quantity = RoundByKind(1, AuxItems.Qty);
        MainGrid2->SetCells(subDebitQty, row, debit ? quantity : QStringLiteral("0"));
        MainGrid2->SetCells(subLendQty, row, debit ? QStringLiteral("0") : quantity);
    }
    MainGrid2->SetCells(subName, row, subject.LongName);
    MainGrid2->SetCells(subSubject, row, subject.SelfID);
    // A row that already has a number keeps it when its subject is replaced.
    if (MainGrid2->Cells(subSequence, row).isEmpty())
        MainGrid2->SetCells(subSequence, row, QString::number(row));
    return true;
}

// Moves the open window to another month. A cancelled choice changes nothing, and mode and handler
// carry over to the new month.
void TfmPayAllot::tbDateClick()
{
    quint16 year = Year, month = Month;
    if (!SelectYearMonth(year, month))
        return;
    SetPeriod(year, month);
    LoadTotalsAndCredit();
    ShowLayoutOfMode();
}

// Counts the used debit rows from the top up to the first one without a subject: with rows 1, 2
// and 4 filled the result is 2. The duplicate check, the balance and the voucher all use this
// count, so they look at the same rows. In employee mode a person without a setting forms a group
// with an empty subject, which also ends the count; the missing amounts then show up as a
// difference in Balanced.
int TfmPayAllot::DebitRows() const
{
    int rows = 0;
    while (rows + 1 < MainGrid2->RowCount() && !MainGrid2->Cells(subSubject, rows + 1).isEmpty())
        ++rows;
    return rows;
}

// Manual rows without a subject, or with an amount of 0, are emptied where they stand.
void TfmPayAllot::EmptyZeroManualRows()
{
    for (int row = MainGrid2->RowCount() - 1; row >= 1; --row) {
        // The comparison works on the rounded text, so an amount that rounds to "0" counts as zero
        // too.
        if (MainGrid2->Cells(subSubject, row).isEmpty() || RoundByKind(3, StrToFloatSafe(3, MainGrid2->Cells(subAmount, row))) == QLatin1String("0"))
            MainGrid2->ClearRow(row);
    }
    MainGrid2->SetRowCount(kMinimumRows);
}

// Looks for a subject that stands on both sides. Debit rows are not compared with one another,
// because in employee mode the same subject may rightly appear several times with different items.
bool TfmPayAllot::HasDuplicateSubject() const
{
    QSet<QString> credit;
    for (int row = 1; row < MainGrid4->RowCount() && !MainGrid4->Cells(creditSubject, row).isEmpty(); ++row)
        credit.insert(MainGrid4->Cells(creditSubject, row));
    const int rows = DebitRows();
    for (int row = 1; row <= rows; ++row) {
        if (MainGrid2->Cells(subName, row) != kNone && credit.contains(MainGrid2->Cells(subSubject, row)))
            return true;
    }
    return false;
}

// Compares the two sides in cents, which makes an exact test possible; sums of doubles could
// differ in the last digits. On a difference it shows both totals and returns false.
bool TfmPayAllot::Balanced()
{
    qint64 credit = 0;
    for (int row = 1; row < MainGrid4->RowCount() && !MainGrid4->Cells(creditSubject, row).isEmpty(); ++row)
        credit += FenOfText(MainGrid4->Cells(creditAmount, row));
    qint64 debit = 0;
    const int rows = DebitRows();
    for (int row = 1; row <= rows; ++row)
        debit += FenOfText(MainGrid2->Cells(subAmount, row));
    if (debit == credit)
        return true;
    QString text = QStringLiteral("合计值[") + Yuan(debit) + QStringLiteral("]与总金额[") + Yuan(credit) + QStringLiteral("]不符，");
    // The remedy depends on the mode: computed rows are corrected through the employees' settings,
    // manual ones in the grid.
    text += ByEmployee() ? QStringLiteral("\r\r请在费用分配设置中为每个员工设置对应会计科目。") : QStringLiteral("请修改。");
    ShowSystemMessageBox(text, QStringLiteral("错误"), MB_OK, MB_ICONNONE);
    return false;
}

// Makes the month's voucher and returns true once it exists. The checks come first, from the saved
// wage sheet through handler and subjects to the balance; after them the earlier allocation is
// undone and the new voucher is built from the two grids. A check that fails leaves the stored
// allocation untouched.
bool TfmPayAllot::tbBillModeClick()
{
    // The cell editor is closed before the amounts are read from the grid.
    MainGrid2->HideEditor();
    if (!SheetSaved) {
        ShowSystemMessageBox(QStringLiteral("请先在[工资数据录入]模块录入保存本周期工资数据。"), kHint, MB_OK, MB_ICONNONE);
        return false;
    }
    // The limit lies below one cent: a difference of 0.01 is refused, while the tiny remainders of
    // floating-point sums pass.
    if (std::fabs(SheetTotal - ActualTotal) >= 0.001) {
        ShowSystemMessageBox(QStringLiteral("合计值[") + RoundByKind(3, SheetTotal) + QStringLiteral("]与实际工资值[")
                                 + RoundByKind(3, ActualTotal)
                                 + QStringLiteral("]不符，你可能在录入工资后:\r1、修改了基本工资;\r2、修改了工资项目设置\r"
                                                  "请进入工资录入模块重新保存。"),
                             QStringLiteral("错误"), MB_OK, MB_ICONNONE);
        return false;
    }
    if (HandlerID.trimmed().isEmpty()) {
        ShowMessageForm(kHint, QStringLiteral("请选择经办人。"), QStringLiteral("myok"), QString(), QString());
        OpEdit->setFocus();
        return false;
    }
    // Must run before the checks below, so that empty and zero rows take no part in them. Computed
    // rows are left as they are.
    if (!ByEmployee())
        EmptyZeroManualRows();
    if (HasDuplicateSubject()) {
        ShowSystemMessageBox(QStringLiteral("你设置了重复的科目,请修改。"), kHint, MB_OK, MB_ICONNONE);
        return false;
    }
    OpEdit->setText(OpEdit->text().trimmed());
    try {
        // The question appears only for a month already marked as allocated, and any answer other
        // than yes ends the command with nothing changed.
        if (ReadMonthMarker(PayrollCalls::kAllocatedMonth, PeriodStart, PeriodEnd)
            && ShowSystemMessageBox(QStringLiteral("本月工资已经分配过了，是否重新分配？"), QString(), MB_YESNO, MB_ICONINFORMATION)
                   != IDYES)
            return false;
        // The balance is checked before the earlier allocation may go, so a refused allocation
        // leaves it in place.
        if (!Balanced())
            return false;
        QString error;
        // Called whether or not the marker was found; a result other than 0 stops before a new
        // voucher is made.
        if (UndoMonthAllocation(error) != 0) {
            ShowMessageForm(QStringLiteral("提示信息"), error, QStringLiteral("myok"), QString(), QString());
            return false;
        }
        TPayrollVoucherRequest request;
        request.Kind = TPayrollVoucherRequest::Allocation;
        request.Date = DatePicker->date().toString(Qt::ISODate);
        request.HandlerID = HandlerID;
        request.Summary = QString::number(Year) + QStringLiteral("年") + QString::number(Month) + QStringLiteral("月工资费用分配【")
                          + OpEdit->text() + QStringLiteral("】");
        // The marker carries the first day of the wage period, while the voucher date comes from
        // the date field and may lie in another month.
        request.MarkerDate = PeriodStart;
        const int rows = DebitRows();
        for (int row = 1; row <= rows; ++row) {
            const qint64 amount = FenOfText(MainGrid2->Cells(subAmount, row));
            if (MainGrid2->Cells(subName, row) == kNone || amount == 0)
                continue;
            // The values follow the order of the line's fields: subject, unit, employee,
            // department, project, debit amount, credit amount, debit quantity, credit quantity.
            // Cents go back to currency here, 123456 becoming 1234.56.
            request.Lines << TPayrollVoucherLine{MainGrid2->Cells(subSubject, row),    MainGrid2->Cells(subUnit, row),
                                                 MainGrid2->Cells(subEmployee, row),   MainGrid2->Cells(subDepartment, row),
                                                 MainGrid2->Cells(subProject, row),    double(amount) / 100, 0,
                                                 StrToFloatSafe(1, MainGrid2->Cells(subDebitQty, row)),
                                                 StrToFloatSafe(1, MainGrid2->Cells(subLendQty, row))};
        }
        for (int row = 1; row < MainGrid4->RowCount() && !MainGrid4->Cells(creditSubject, row).isEmpty(); ++row) {
            const qint64 amount = FenOfText(MainGrid4->Cells(creditAmount, row));
            // A credit line has a subject and an amount but no items; the 0 before the amount is
            // its empty debit side.
            if (amount != 0)
                request.Lines << TPayrollVoucherLine{MainGrid4->Cells(creditSubject, row), {}, {}, {}, {}, 0, double(amount) / 100};
        }
        BillID = MakePayrollVoucher(request);
        // A negative number means that no voucher was made, so neither the success message nor the
        // lock below may follow.
        if (BillID < 0)
            return false;
        ShowMadePayrollVoucher(BillID, QStringLiteral("工资已分配成功！"));
        // Locks the command after success, so that another click does not allocate the month
        // again.
        tbBillMode->setEnabled(false);
        return true;
    } catch (const std::exception& failure) {
        ShowSystemMessageBox(QString::fromUtf8(failure.what()), QString(), MB_OK, MB_ICONNONE);
        return false;
    }
}

// Reopens the allocated month so that its wages can be edited again. A result other than 0 shows
// the error and leaves the window as it is.
void TfmPayAllot::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    QString error;
    if (ReopenPayrollMonth(PayrollCalls::kAllocatedMonth, error) != 0) {
        ShowMessageForm(QStringLiteral("提示信息"), error, QStringLiteral("myok"), QString(), QString());
        return;
    }
    // Totals, credit side and saved state are read anew, because the reopening may have changed
    // what is stored.
    LoadTotalsAndCredit();
    ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("重新分配成功,可以重新编辑工资数据了！"), QStringLiteral("myok"),
                    QString(), QString());
}

// Opens the window for a month the user picks. Nothing is created while the accounts are not yet
// opened, or when the choice of month is cancelled.
void ShowPayAllot(int module)
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    quint16 year = 0, month = 0;
    if (!SelectYearMonth(year, month))
        return;
    // The closed dialog hands the focus back first, so that the new window keeps it once shown.
    QCoreApplication::processEvents();
    auto* window = new TfmPayAllot(QApplication::activeWindow());
    window->ModuleNumber = module;
    // The month is loaded before the window is shown, so the layout fits the mode from the start.
    window->OpenMonth(year, month);
    ShowAsChildWindow(window);
    // The keyboard starts in the window, at the handler it asks for first.
    window->OpEdit->setFocus();
}
