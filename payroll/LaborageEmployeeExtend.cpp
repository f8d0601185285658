/*
 * Shows one month's wage sheet, for entry in mode 0 and as a read-only list in the print modes.
 * ShowInputPay asks for the month and creates the window, then OpenWageSheet loads the server's
 * data into Sheet, which holds the amounts that the grids display. An edited cell goes through
 * MainGridAfterEdit into Sheet, and the formula and tax runs work on Sheet and then refill the
 * grid. ReadOnlySheet must be settled before the employees are read, since it selects the query;
 * HasData tells a month with records from a new one; Changed makes closeEvent offer a save.
 */
#include "payroll/LaborageEmployeeExtend.h"

#include "controls/StringExGrid.h"
#include "payroll/LaborageCaleSalaryModeEdit.h"
#include "payroll/LaboragePersonTaxRate.h"
#include "payroll/core/CaleScriptFile.h"
#include "payroll/core/LaborageCaleSalaryPublic.h"
#include "payroll/core/WageSheet.h"
#include "platform/ClientDataSet.h"
#include "platform/CallsInFlight.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryToolItems.h"
#include "shell/SelectDate.h"
#include "shell/ShellServerCalls.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>

#include <limits>

using namespace PayrollCalls;

namespace {

constexpr int kMinimumRows = 18;
const QString kOther = QStringLiteral("其他");

// A mode outside 0 to 2 takes the first caption, so the index never leaves the array.
QString ModeCaption(int mode)
{
    static const char* const kCaptions[] = {"录入工资数据", "打印工资发放表", "打印工资条"};
    return QString::fromUtf8(kCaptions[mode >= 0 && mode <= 2 ? mode : 0]);
}

void ShowConnectionError()
{
    ShowSystemMessageBox(QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}

// The wage methods count -100 as done too.
bool Failed(int status)
{
    // NoItems is negative but passes as success, so a caller that must not open rows in that case
    // has to test for it separately, as LoadPayItems does.
    return status < 0 && status != Codes::NoItems;
}

// The rows the last method call prepared for "QueryProvider".
void OpenPreparedRows(TClientDataSet& rows)
{
    rows.SetProviderName(QStringLiteral("QueryProvider"));
    rows.SetRemoteServer(DataModule1->ComConnect);
    rows.Open();
}

// SQL text through 5011; its rows in `rows` when the status is 0 or more (-2: a query without rows).
int OpenSheetQuery(const QString& sql, TClientDataSet& rows)
{
    const int status = ShellServer::OpenSQLText(*DataModule1->GetServer(), sql);
    // With a negative status `rows` stays unopened. Callers therefore test the status before
    // walking the rows, and those that accept an empty result let -2 through by name.
    if (status >= 0) {
        rows.SetProviderName(QStringLiteral("QueryProvider2"));
        rows.SetRemoteServer(DataModule1->ComConnect);
        rows.LoadFromDataRequest();
    }
    return status;
}

// 5108: the records of an employee (or a marker) in the range; false when the call failed.
bool ReadWageAmounts(int employee, const QString& from, const QString& to, TClientDataSet& rows)
{
    // The last argument is a place for the status: CallMethod writes the answers back into `args`,
    // and StatusOf reads them from there.
    QVariantList args{employee, from, to, 0};
    CallMethod(*DataModule1->GetServer(), GetWageAmounts, args);
    if (Failed(StatusOf(GetWageAmounts, args)))
        return false;
    OpenPreparedRows(rows);
    return true;
}

// A field value held as a whole number that fits an int, whose text is then that number's (a
// null one reads as no text).
bool IntegerOf(const QVariant& value, int& number)
{
    // Only values already typed as integers qualify. An id held as text is refused even when it
    // consists of digits, and the caller then looks it up as text.
    const int type = value.typeId();
    if (value.isNull() || (type != QMetaType::Int && type != QMetaType::LongLong))
        return false;
    const qlonglong whole = value.toLongLong();
    // The range is checked on the 64-bit value before the cast. For example, 3000000000 is refused
    // here, where a plain cast to int would give a different number and so a different id.
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return false;
    number = int(whole);
    return true;
}

QString Field(TClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QString::fromLatin1(name))->AsString();
}

// The sheet's cells as the grid's rows: the grid takes a row's texts when it first needs them.
class TSheetRows : public TGridRowSource {
public:
    // Keeps a reference and no copy, so the sheet must outlive the grid's use of this source. A
    // row the grid has not yet asked for shows the sheet's values at the time of asking.
    explicit TSheetRows(const TWageSheet& sheet) : Sheet(sheet) {}
    void RowTexts(int sourceRow, std::vector<QString>& texts) const override
    {
        // Source rows count from 0 and the sheet's employees from 1, so source row 0 delivers the
        // texts of employee row 1.
        texts.resize(size_t(Sheet.ColumnCount()));
        for (int c = 0; c < Sheet.ColumnCount(); ++c)
            texts[size_t(c)] = Sheet.Cell(c, sourceRow + 1);
    }

private:
    const TWageSheet& Sheet;
};

}  // namespace

// ReadOnlySheet starts from the mode alone. In mode 0 it is still provisional: the loading sets it
// again from the month's allocation marker.
TfrmInputPay::TfrmInputPay(int module, int mode, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), ModuleNumber(module), Mode(mode), ModeNotEntry(mode != 0), ReadOnlySheet(mode != 0)
{
    setObjectName(QStringLiteral("frmInputPay"));
    setWindowTitle(ModeCaption(mode));
    lblCaption->setText(ModeCaption(mode));
    tbCompare = ShowToolItem(*this, "tbCompare", QStringLiteral("计算工资项目"));
    tbAnalyse = ShowToolItem(*this, "tbAnalyse", QStringLiteral("税率"));
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("计算所得税"));
    tbSave = ShowToolItem(*this, "tbSave");
    tbStock = ShowToolItem(*this, "tbStock", QStringLiteral("部门查看"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    connect(tbCompare, &QAction::triggered, this, &TfrmInputPay::tbCompareClick);
    connect(tbAnalyse, &QAction::triggered, this, &TfrmInputPay::tbAnalyseClick);
    connect(tbQuery, &QAction::triggered, this, &TfrmInputPay::tbQueryClick);
    connect(tbSave, &QAction::triggered, this, [this] { SaveWageSheet(); });
    connect(tbStock, &QAction::triggered, this, &TfrmInputPay::tbStockClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    // An edit reaches the sheet by its grid row number, so the rows of the entry grid must stay in
    // the sheet's order. Sorting them would write an amount to another employee.
    if (mode == 0)
        MainGrid->SortOptions.CanSort = false;
    MainGrid->SetDrawFooter(true);
    // The handler ignores the coordinates it is given and commits the grid's own current cell, so
    // a typed value reaches the sheet when the selection moves.
    MainGrid->OnSelectCell = [this](QObject*, int, int, bool&) { MainGridAfterEdit(MainGrid->Col(), MainGrid->Row()); };
    MainGrid_Dep = new TStringExGrid(SplitterTree);
    MainGrid_Dep->setObjectName(QStringLiteral("MainGrid_Dep"));
    // The print menu prints the grid that is shown, under the same name in either view.
    MainGrid_Dep->setProperty("Hint", MainGrid->property("Hint"));
    MainGrid_Dep->SetReadOnly(true);
    MainGrid_Dep->setVisible(false);
    SplitterTree->addWidget(MainGrid_Dep);
    FormCreate();
}

TfrmInputPay::~TfrmInputPay() = default;

void TfrmInputPay::OpenWageSheet(int period, const QString& startDate, const QString& endDate)
{
    Period = period;
    StartDate = startDate;
    EndDate = endDate;
    {
        TBusyCursor wait;
        LoadWageSheet();
    }
    // Loading can fail before LoadPayItems has created the sheet, for instance when the allocation
    // marker cannot be read. An empty sheet takes its place because BuildWageGrid and the button
    // handlers use Sheet without a null test.
    if (!Sheet)
        Sheet = std::make_unique<TWageSheet>(std::vector<TWageItem>{}, std::vector<TWageItem>{});
    // A month without stored records counts as changed from the start, so closing offers to save
    // it even if nothing was typed. Amounts copied from the previous month do not set HasData and
    // fall under the same rule.
    Changed = Mode == 0 && !HasData;
    BuildWageGrid();
    tbStock->setVisible(Mode == 1);
}

// --- loading -----------------------------------------------------------------------------------

bool TfrmInputPay::ReadAllocationMarker(bool& allocated)
{
    // The marker is read like an employee's amounts, with kAllocatedMonth in the employee's place.
    // One record with a non-zero SumTo is enough to mark the month as allocated; no records mean
    // it is open. On a failed call `allocated` is left as the caller set it.
    TClientDataSet rows;
    if (!ReadWageAmounts(kAllocatedMonth, StartDate, EndDate, rows))
        return false;
    allocated = false;
    for (rows.First(); !rows.Eof(); rows.Next())
        allocated = allocated || rows.FieldByName(QStringLiteral("SumTo"))->AsFloat() != 0;
    return true;
}

void TfrmInputPay::LoadBrackets()
{
    // The old list is dropped first, so a query that returns a negative status leaves no brackets
    // at all, and the loading continues.
    Brackets.clear();
    TClientDataSet rows;
    if (OpenSheetQuery(QStringLiteral("Select * from AAAAAIO"), rows) < 0)
        return;
    for (rows.First(); !rows.Eof(); rows.Next())
        Brackets.push_back({StrToFloatSafe(3, Field(rows, "Min")), StrToFloatSafe(3, Field(rows, "Max")),
                            rows.FieldByName(QStringLiteral("Rate"))->AsFloat(), StrToFloatSafe(3, Field(rows, "Tax"))});
}

// Creates the sheet that the later loading steps fill, so it has to run before them. The sheet is
// created even when the call fails, then with empty item lists; having no items defined is a
// success.
bool TfrmInputPay::LoadPayItems()
{
    QVariantList args{0};
    CallMethod(*DataModule1->GetServer(), ListPayItems, args);
    const int status = StatusOf(ListPayItems, args);
    std::vector<TWageItem> incomes, deductions;
    if (!Failed(status) && status != Codes::NoItems) {
        TClientDataSet rows;
        OpenPreparedRows(rows);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            // Items in any other state get no column in the sheet. Of the enabled ones, type "I"
            // goes to the incomes and every other type to the deductions.
            if (Field(rows, "state") != QLatin1String("Enabled"))
                continue;
            TWageItem item{Field(rows, "ID").trimmed(), Field(rows, "ShortName"), Field(rows, "Tax").trimmed()};
            (Field(rows, "Type") == QLatin1String("I") ? incomes : deductions).push_back(item);
        }
    }
    Sheet = std::make_unique<TWageSheet>(std::move(incomes), std::move(deductions));
    return !Failed(status);
}

bool TfrmInputPay::LoadDepartments()
{
    TClientDataSet rows;
    const int status = OpenSheetQuery(QStringLiteral("select * from AAAAABS where deleted <> '1'"), rows);
    // A result without rows (-2) is accepted and gives an empty department list; other negative
    // statuses end the loading.
    if (status < 0 && status != -2)
        return false;
    std::vector<TWageDepartment> departments;
    // Only rows whose NodeSum is "0" become departments of the sheet; LoadEmployees applies the
    // same test to its rows.
    if (status >= 0)
        for (rows.First(); !rows.Eof(); rows.Next())
            if (Field(rows, "NodeSum") == QLatin1String("0"))
                departments.push_back({Field(rows, "SelfID"), Field(rows, "LongName")});
    Sheet->SetDepartments(std::move(departments));
    return true;
}

// A read-only sheet lists everyone paid in the month, in service or not, so that the printed list
// matches what was paid; the entry sheet of an open month lists the employees in service.
bool TfrmInputPay::LoadEmployees()
{
    // ReadOnlySheet must have its value by now. An allocated month opened in mode 0 therefore uses
    // the first query, the same as the print modes.
    const QString sql = ReadOnlySheet
                            ? QStringLiteral("select * from AAAAADG where IndexID in (select Etyperec from AAAAAIP where "
                                             "(Date >= %1 and Date <= %2)) and deleted <> 1")
                                  .arg(QuotedStr(StartDate), QuotedStr(EndDate))
                            : QStringLiteral("select * from AAAAADG where deleted <> 1");
    TClientDataSet rows;
    const int status = OpenSheetQuery(sql, rows);
    if (status < 0 && status != -2)
        return false;
    if (status < 0)
        return true;
    rows.First();
    if (rows.Eof())
        return true;
    const auto field = [&rows](const char* name) { return rows.FieldByName(QString::fromLatin1(name)); };
    // The fields are looked up by name once, before the loop, and the same objects then give the
    // values of whichever row is current.
    const TField *deleted = field("Deleted"), *incumbency = field("Incumbency"), *indexId = field("IndexID");
    const TField *longName = field("LongName"), *codeName = field("CodeName"), *parentId = field("ParentID");
    const TField *nodeSum = field("NodeSum"), *selfId = field("SelfID"), *branchId = field("BranchID");
    const TField* emolument = field("Emolument");
    Sheet->ReserveRows(rows.RecordCount());
    for (; !rows.Eof(); rows.Next()) {
        const QString self = selfId->AsString(), node = nodeSum->AsString();
        if (deleted->AsInteger() != 0 || self == QLatin1String("00000") || node != QLatin1String("0"))
            continue;
        // The in-service test applies to the entry sheet only. In a read-only sheet it would drop
        // people who were paid in the month and have since left.
        if (!ReadOnlySheet && incumbency->AsInteger() != 1)
            continue;
        // The employee starts with the wage from his own record. In a read-only sheet
        // PlaceStoredAmounts later passes the amount stored for the month to SetBaseWage.
        TWageEmployee employee{indexId->AsInteger(), longName->AsString(), codeName->AsString(), parentId->AsString(),
                               node,                 self,                 branchId->AsString()};
        Sheet->AddEmployee(employee, emolument->AsFloat());
    }
    return true;
}

// 5108 and its rows for one employee, sent without waiting for the answers; a failure ends the run.
void TfrmInputPay::SendStoredAmounts(TCallsInFlight& run, int row, const QString& from, const QString& to,
                                     bool currentMonth, bool& failed)
{
    // `failed` is captured by reference, so the caller's variable must live until the run is
    // finished, while `row` is copied because the caller's loop has moved on when the answer
    // arrives. Returning false stops the run.
    run.Call(GetWageAmounts, {Sheet->Employee(row).IndexId, from, to, 0}, [&failed](const TCallAnswer& answer) {
        failed = answer.Outcome != TCallAnswer::Answered || Failed(StatusOf(GetWageAmounts, answer.Args));
        return !failed;
    });
    // Must follow its GetWageAmounts call directly. Every employee's rows come through the same
    // provider name, which holds what the last method call prepared, so another row-preparing call
    // in between would put the wrong amounts in this row.
    run.GetRecords(QStringLiteral("QueryProvider"), [this, row, currentMonth, &failed](const TCallAnswer& answer) {
        failed = answer.Outcome != TCallAnswer::Answered || answer.Result.typeId() != QMetaType::QByteArray;
        if (!failed)
            PlaceStoredAmounts(row, DecodeDataPacket(answer.Result.toByteArray()), currentMonth);
        return !failed;
    });
}

void TfrmInputPay::PlaceStoredAmounts(int row, TDataPacket packet, bool currentMonth)
{
    TClientDataSet rows;
    rows.SetData(std::move(packet));
    rows.First();
    if (rows.Eof())
        return;
    const TField* salaryId = rows.FieldByName(QStringLiteral("SalaryID"));
    const TField* sumTo = rows.FieldByName(QStringLiteral("SumTo"));
    for (; !rows.Eof(); rows.Next()) {
        // Any record of the month itself, the base wage included, marks the month as having data.
        // Records copied from the previous month do not.
        HasData = HasData || currentMonth;
        const double amount = sumTo->AsFloat();
        // An id that comes as a number is looked up as one, without making its text.
        int number = 0;
        const bool isNumber = IntegerOf(salaryId->Value(), number);
        const QString id = isNumber ? QString() : salaryId->AsString().trimmed();
        // The id -1 marks the base wage and is no item column. It is used only when a read-only
        // sheet shows its own month; an entry sheet keeps the wage from the employee record, and a
        // copy from last month skips the old one.
        if (isNumber ? number == -1 : id == QLatin1String("-1")) {
            if (currentMonth && ReadOnlySheet)
                Sheet->SetBaseWage(row, amount);
        } else if (isNumber) {
            Sheet->PlaceWageAmount(row, number, amount);
        } else {
            Sheet->PlaceWageAmount(row, id, amount);
        }
    }
}

// Per employee his amounts and his piece-rate total: independent reads, all sent ahead.
bool TfrmInputPay::LoadWageAmounts()
{
    if (Mode == 0) {
        bool allocated = false;
        // The marker is asked again after the employees are in. This answer replaces the earlier
        // one and decides whether the grid accepts input, and the operator is told here that the
        // month can only be viewed.
        if (!ReadAllocationMarker(allocated))
            return false;
        if (allocated)
            ShowSystemMessageBox(QStringLiteral("本月工资已经分配，工资数据只能查看，不能编辑。"), QStringLiteral("提示"), MB_OK,
                                 MB_ICONINFORMATION);
        ReadOnlySheet = allocated;
        HasData = HasData || allocated;
    }
    TCallsInFlight run(*DataModule1->GetServer());
    bool failed = false;
    // Employee rows run from 1 to RowCount inclusive. Answers can arrive while later calls are
    // still being sent, so Stopped is tested on each pass and a failure keeps the remaining
    // employees from being requested.
    for (int row = 1; row <= Sheet->RowCount() && !run.Stopped(); ++row) {
        SendStoredAmounts(run, row, StartDate, EndDate, true, failed);
        // The piece-rate total is asked by SelfId, while the stored amounts are asked by IndexId.
        // The two keys are not interchangeable.
        run.Call(GetPieceRateTotal, {Sheet->Employee(row).SelfId, StartDate, EndDate, 0.0, 0},
                 [this, row, &failed](const TCallAnswer& answer) {
                     failed = answer.Outcome != TCallAnswer::Answered || Failed(StatusOf(GetPieceRateTotal, answer.Args));
                     if (!failed)
                         Sheet->SetPieceWage(row, StrToFloatSafe(3, RoundByKind(3, answer.Args[3].toDouble())));
                     return !failed;
                 });
    }
    // Waits for the outstanding answers. Until it returns, rows may still be without amounts and
    // `failed` is not final.
    run.Finish();
    return !failed;
}

// Offered for a new month after the first: last month's item amounts, saved only when the
// operator saves.
void TfrmInputPay::OfferPreviousMonth()
{
    QString from, to;
    // Period 1 has no previous month to copy from, and a month with records of its own must not be
    // mixed with older ones. In period 5, for example, the dates of period 4 are fetched.
    if (Mode != 0 || HasData || Period <= 1 || !GetPeriodDates(Period - 1, from, to))
        return;
    TClientDataSet rows;
    const int status = OpenSheetQuery(QStringLiteral("Select ETypeRec From AAAAAIP Where (Date >= %1 and Date <= %2) and "
                                                     "SalaryID > 0")
                                          .arg(QuotedStr(from), QuotedStr(to)),
                                      rows);
    if (status < 0 && status != -2) {
        ShowConnectionError();
        return;
    }
    // The query counts only records with SalaryID above 0, so a previous month that holds nothing
    // but base wages (-1) brings up no question.
    if (status < 0 || rows.RecordCount() == 0)
        return;
    if (ShowSystemMessageBox(QStringLiteral("是否复制上月的工资项目数据？"), QString(), MB_YESNO, MB_ICONQUESTION, IDNO) != IDYES)
        return;
    TCallsInFlight run(*DataModule1->GetServer());
    bool failed = false;
    for (int row = 1; row <= Sheet->RowCount() && !run.Stopped(); ++row)
        SendStoredAmounts(run, row, from, to, false, failed);
    run.Finish();
    if (failed)
        ShowConnectionError();
}

// A failing call ends the loading with its message; the window opens with what was loaded.
bool TfrmInputPay::LoadWageSheet()
{
    const auto failed = [] {
        ShowConnectionError();
        return false;
    };
    // Only the entry mode can calculate tax, so the print modes skip these settings. The marker is
    // read here, ahead of the employees, because LoadEmployees selects its query by ReadOnlySheet.
    if (Mode == 0) {
        const QString threshold = GetSysValue(QStringLiteral("TaxInitTotal"));
        TaxInitTotal = StrToFloatSafe(3, threshold.isEmpty() ? QStringLiteral("0") : threshold);
        // Every value except "0" turns this on, an empty setting included.
        TaxWorkOrder = GetSysValue(QStringLiteral("TaxWorkOrder")) != QLatin1String("0");
        bool allocated = false;
        if (!ReadAllocationMarker(allocated))
            return failed();
        ReadOnlySheet = allocated;
        HasData = allocated;
        LoadBrackets();
    }
    // The order matters: LoadPayItems creates the sheet, and LoadWageAmounts walks the rows that
    // LoadEmployees added. The first step that fails keeps the later ones from running.
    if (!LoadPayItems() || !LoadDepartments() || !LoadEmployees() || !LoadWageAmounts())
        return failed();
    // Comes after the amounts, because HasData shows only then whether the month is new.
    OfferPreviousMonth();
    return true;
}

// --- the grids ---------------------------------------------------------------------------------

void TfrmInputPay::BuildWageGrid()
{
    Sheet->BuildRows();
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    MainGrid->SetColCount(Sheet->ColumnCount());
    for (int c = 0; c < Sheet->ColumnCount(); ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(Sheet->Caption(c));
        // Input is possible only in item columns of an open sheet. This read-only flag is also
        // what MainGridAfterEdit and MainGridKeyDown test, so a column wrongly left open would
        // accept edits of a calculated value.
        const bool input = !ReadOnlySheet && Sheet->IsItemColumn(c);
        col->SetReadOnly(!input);
        if (!input && c > 0)
            col->ColColor = QColor(0xEE, 0xEE, 0xEE);
        if (c >= TWageSheet::BaseWageColumn) {
            col->SetDataTypePro(dpCurrency);
            col->SetDataDec(2);
            // The grid takes its row texts late, so the footer's sums are supplied from the sheet
            // by ShowColumnTotals.
            col->FixColSumValue = true;
        }
        if (Sheet->IsTotalColumn(c))
            col->SetControlType(ctCurrency);
    }
    tbQuery->setEnabled(!ReadOnlySheet);
    tbSave->setEnabled(!ReadOnlySheet);
    ShowSheetRows();
    MainGrid->EndUpdate();
    if (Mode == 1)
        BuildDepartmentGrid();
}

// The spare pool row is not shown: the rows below the employees are empty.
void TfrmInputPay::ShowSheetRows()
{
    // The extra row is the caption row. With 5 employees the grid has 18 rows, the minimum; with
    // 40 it has 41.
    MainGrid->SetRowCount(std::max(kMinimumRows, Sheet->RowCount() + 1));
    MainGrid->ClearRows();
    // Grid row 1 gets source row 0, which is employee row 1, so grid and sheet use the same row
    // numbers. The editing code depends on this.
    MainGrid->SetRowSource(std::make_shared<TSheetRows>(*Sheet), 1, Sheet->RowCount());
    ShowColumnTotals();
}

void TfrmInputPay::ShowColumnTotals()
{
    // The totals are written straight into the column objects, so the grid is asked to repaint
    // afterwards.
    for (int c = TWageSheet::BaseWageColumn; c < Sheet->ColumnCount(); ++c)
        MainGrid->GridCols()->Items(c)->ColSumValue = Sheet->ColumnTotal(c);
    MainGrid->update();
}

// Writes one employee's texts into the grid after an edit, which avoids installing a new row
// source for a single changed row.
void TfrmInputPay::ShowSheetRow(int row)
{
    for (int c = 0; c < Sheet->ColumnCount(); ++c)
        MainGrid->SetCells(c, row, Sheet->Cell(c, row));
}

// Needs the employee grid to be built already, since it takes over that grid's column widths.
void TfrmInputPay::BuildDepartmentGrid()
{
    const QStringList captions = Sheet->SummaryCaptions();
    const std::vector<QStringList> rows = Sheet->DepartmentSummary();
    MainGrid_Dep->SetColCount(int(captions.size()));
    MainGrid_Dep->SetRowCount(int(rows.size()) + 1);
    for (int c = 0; c < captions.size(); ++c) {
        TGridCol* col = MainGrid_Dep->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        col->SetReadOnly(true);
        // The first two columns and the last hold no currency. With 10 captions, columns 2 to 8
        // are formatted as amounts, and column 2 takes the width of the employee grid's column 4.
        if (c >= 2 && c < captions.size() - 1) {
            col->SetDataTypePro(dpCurrency);
            col->SetDataDec(2);
            MainGrid_Dep->SetColWidths(c, MainGrid->ColWidths(c + 2));
        }
    }
    // Width 0 keeps the last summary column in the rows but out of sight.
    MainGrid_Dep->SetColWidths(int(captions.size()) - 1, 0);
    for (int r = 0; r < int(rows.size()); ++r)
        MainGrid_Dep->SetRows(r + 1, rows[size_t(r)]);
}

void TfrmInputPay::tbStockClick()
{
    // The visibility of the employee grid is the only record of which view is on. The button's
    // text names the view that the next click will bring.
    const bool showDepartments = MainGrid->isVisible();
    MainGrid->setVisible(!showDepartments);
    MainGrid_Dep->setVisible(showDepartments);
    tbStock->setText(showDepartments ? QStringLiteral("按员工查看[&V]") : QStringLiteral("按部门查看[&V]"));
}

// --- editing -----------------------------------------------------------------------------------

void TfrmInputPay::MainGridAfterEdit(int col, int row)
{
    // Besides grid events, the formula, tax and save handlers call this with whatever cell is
    // current, so the caption row, a position outside the grid and a read-only column must all
    // pass without effect.
    if (row < 1 || row >= MainGrid->RowCount() || col < 0 || col >= MainGrid->ColCount()
        || MainGrid->GridCols()->Items(col)->ReadOnly())
        return;
    if (row > Sheet->RowCount()) {
        // Below the employees nothing is typed, except in the footer's row of totals.
        if (!MainGrid->Cells(col, row).isEmpty() && MainGrid->Cells(TWageSheet::DepartmentColumn, row) != QLatin1String("合计"))
            MainGrid->SetCells(col, row, QString());
        return;
    }
    Sheet->SetCell(col, row, MainGrid->Cells(col, row));
    // CommitCell decides whether the new text counts as a change. Only then is the sheet marked
    // for saving and are the row and the totals shown again.
    if (Sheet->CommitCell(col, row)) {
        Changed = true;
        ShowSheetRow(row);
        ShowColumnTotals();
    }
}

void TfrmInputPay::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    // Escape in an input column closes the window, and closeEvent still asks about unsaved
    // changes. Setting the key to 0 marks it as used up.
    if (key == Qt::Key_Escape && !MainGrid->GridCols()->Items(MainGrid->Col())->ReadOnly()) {
        key = 0;
        close();
    }
}

// --- the formula run ---------------------------------------------------------------------------

void TfrmInputPay::tbCompareClick()
{
    // The script is read on the first run and kept until the window closes, so formulas altered in
    // between take effect only in a newly opened window.
    if (!Cale) {
        const QString fileName = CaleScriptFileName();
        if (!QFileInfo::exists(fileName)) {
            ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("请先设计工资项目计算公式，再使用此功能！"),
                            QStringLiteral("myok"), QString(), QString());
            ShowCaleMode();
            return;
        }
        QStringList lines;
        QString error;
        if (!ReadCaleScriptFile(fileName, lines, error)) {
            ShowSystemMessageBox(error, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
            return;
        }
        Cale = std::make_unique<TCale>();
        for (const QString& line : lines)
            Cale->Script.Add(line);
        // The registered functions work with this Sheet, so the calculator must not be used with
        // another one.
        Sheet->RegisterFunctions(*Cale);
    }
    // A value still in the cell editor is not in the sheet yet. Closing the editor and committing
    // the cell first lets the formulas calculate with what the operator sees.
    MainGrid->HideEditor();
    MainGridAfterEdit(MainGrid->Col(), MainGrid->Row());
    // A script error stops the run at its row; it is shown here, never passed to the event loop.
    try {
        TBusyCursor wait;
        if (Sheet->RunFormulas(*Cale, !ReadOnlySheet))
            Changed = true;
    } catch (const ECale& error) {
        // Rows calculated before the error may already hold new values, so the grid is refilled
        // before the message appears.
        ShowSheetRows();
        ShowSystemMessageBox(error.Message(), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return;
    }
    ShowSheetRows();
}

// --- the income tax ----------------------------------------------------------------------------

void TfrmInputPay::tbQueryClick()
{
    if (ReadOnlySheet)
        return;
    if (!Sheet->HasDeductionItem()) {
        ShowSystemMessageBox(QStringLiteral("没有设置个人所得税项目。"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return;
    }
    MainGrid->HideEditor();
    // Committed before the question below, since the cell being edited may itself be a tax amount
    // that HasTaxAmounts has to find.
    MainGridAfterEdit(MainGrid->Col(), MainGrid->Row());
    if (Sheet->HasTaxAmounts()
        && ShowSystemMessageBox(QStringLiteral("已经有个人所得税数据,重新计算后将刷新这些数据,是否继续?"), QString(), MB_YESNO,
                                MB_ICONQUESTION) != IDYES)
        return;
    // Uses the threshold, brackets and order setting read when the window was loaded; a rate
    // edited afterwards through tbAnalyseClick is not picked up here.
    Sheet->RunIncomeTax(TaxInitTotal, Brackets, TaxWorkOrder);
    Changed = true;
    ShowSheetRows();
}

void TfrmInputPay::tbAnalyseClick()
{
    ShowPersonTaxRate();
}

// --- saving ------------------------------------------------------------------------------------

bool TfrmInputPay::SaveWageSheet()
{
    if (ReadOnlySheet)
        return false;
    MainGrid->HideEditor();
    MainGridAfterEdit(MainGrid->Col(), MainGrid->Row());
    {
        TBusyCursor wait;
        AppServer& server = *DataModule1->GetServer();
        // The server keeps what is sent until the marker, which writes the month in one unit.
        for (const TWageAmount& amount : Sheet->SaveAmounts()) {
            // Every amount is dated with the first day of the period, whatever day it is entered.
            // The final 0 is the place for the status.
            QVariantList args{amount.Employee, amount.Item, StartDate, amount.Amount, 0};
            CallMethod(server, SaveWageAmount, args);
            // The first refusal ends the sending. Changed keeps its value, so the operator can
            // save again, and closeEvent learns from the false result that it must stay open.
            if (Failed(StatusOf(SaveWageAmount, args))) {
                ShowConnectionError();
                return false;
            }
        }
    }
    ShowSystemMessageBox(QStringLiteral("工资数据保存成功."), QStringLiteral("提示"), MB_OK, MB_ICONINFORMATION);
    Changed = false;
    return true;
}

// A save that fails on closing keeps the window open, so the amounts typed are not lost.
void TfrmInputPay::closeEvent(QCloseEvent* event)
{
    if (Changed) {
        const int answer = ShowSystemMessageBox(QStringLiteral("数据已经被更改，保存否？"), QString(), MB_YESNOCANCEL, MB_ICONQUESTION);
        // Answering no falls through and closes without saving. The calculator is released only
        // after this decision, so a cancelled close leaves it ready for the next run.
        if (answer == IDCANCEL || (answer == IDYES && !SaveWageSheet())) {
            event->ignore();
            return;
        }
    }
    Cale.reset();
    TfrmBaseQueryForm::closeEvent(event);
}

void ShowInputPay(int module, int mode)
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    quint16 year = 0, month = 0;
    if (!SelectYearMonth(year, month))
        return;
    QString startDate, endDate;
    if (!GetPeriodDates(month, startDate, endDate))
        return;
    auto* window = new TfrmInputPay(module, mode, QApplication::activeWindow());
    // The sheet is loaded before the window is shown, so notices and the question about copying
    // last month come up first. The selected month serves as the period number.
    window->OpenWageSheet(month, startDate, endDate);
    ShowAsChildWindow(window);
}
