/*
 * Shows the trial balance in a child window and opens further views for the account of the current
 * row. Each query runs through QueryAndFill: the condition dialog, then ExecTrialBalanceProc to
 * load the records, then FillTrialBalance to write the grid. The data set stays loaded afterwards,
 * because CurrentAccountId uses the number in a grid row to find its record again.
 * IncludeUnposted, FirstPeriod and LastPeriod keep the confirmed condition for the views opened
 * from a row. ShowBalanceTable sets their starting values and builds the columns before the first
 * query.
 */
#include "books/ATypeWldz.h"
#include "books/AccountTrialBalanceTableQuery.h"

#include "books/AccountBalanceTableConditionSelect.h"
#include "books/AccountBookGraphCompareFrame.h"
#include "books/BookColumns.h"
#include "books/BookDrillDown.h"
#include "books/core/TrialBalanceRows.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/BookCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

// Counts the heading row too, so an empty table still shows 19 blank lines.
constexpr int kMinimumRows = 20;
constexpr int kColumns = 9;
const char* const kCaptions[kColumns] = {"行号", "会计科目|编号", "会计科目|科目名称",
                                         "期初金额|借方", "期初金额|贷方", "累计发生|借方",
                                         "累计发生|贷方", "期末余额|借方", "期末余额|贷方"};
// The order fixes Amounts[0] to Amounts[5]: opening, period and closing amounts, debit before
// credit, like the last six captions.
const char* const kAmountFields[6] = {"DEBITBEGIN", "LENDBEGIN", "DEBITNOW", "LENDNOW", "DEBITEND", "LENDEND"};

std::vector<TTrialBalanceRecord> ReadRecords(TQueryDataSet& dataSet)
{
    std::vector<TTrialBalanceRecord> records;
    // The fields are looked up once, before the loop; each then gives the value of whichever
    // record is current.
    TField* selfId = dataSet.FieldByName(QStringLiteral("SelfID"));
    TField* code = dataSet.FieldByName(QStringLiteral("CodeName"));
    TField* name = dataSet.FieldByName(QStringLiteral("LongName"));
    TField* amounts[6];
    for (int n = 0; n < 6; ++n)
        amounts[n] = dataSet.FieldByName(QString::fromLatin1(kAmountFields[n]));
    // The loop leaves the data set at its end, so later readers must position it themselves, as
    // CurrentAccountId does.
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        TTrialBalanceRecord record{selfId->AsString(), code->AsString(), name->AsString()};
        for (int n = 0; n < 6; ++n)
            record.Amounts[n] = amounts[n]->AsFloat();
        records.push_back(std::move(record));
    }
    return records;
}


}  // namespace

TBalanceTableForm::TBalanceTableForm(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    TWindowBuilder<TBalanceTableForm> b(this);
    b.Window("BalanceTableForm", QStringLiteral("试算平衡表"));
    lblCaption->setText(QStringLiteral("试算平衡表"));
    b.Add<QLabel>(pnlTitle, "lblTime", QStringLiteral("会计期间："), {8, 40, 64, 20});
    Time_Edit = b.Add<QLabel>(pnlTitle, "Time_Edit", QString(), {72, 40, 160, 20});
    b.Add<QLabel>(pnlTitle, "lblClass", QStringLiteral("科目级别："), {240, 40, 64, 20});
    Class_Edit = b.Add<QLabel>(pnlTitle, "Class_Edit", QString(), {304, 40, 60, 20});
    MakeSecondTitleRow(*pnlTitle);

    tbBalance = ShowToolItem(*this, "tbBalance", QStringLiteral("往来对账"));
    tbDetail = ShowToolItem(*this, "tbDetail");
    tbCompare = ShowToolItem(*this, "tbCompare", QStringLiteral("每月比较"));
    tbQuery = ShowToolItem(*this, "tbQuery");
    tbExit = ShowToolItem(*this, "tbExit");
    connect(tbBalance, &QAction::triggered, this, [this] {
        // The id is empty when the current row has no record behind it, and then nothing opens.
        const QString accountId = CurrentAccountId();
        if (!accountId.isEmpty())
            ShowATypeWldz(accountId, IncludeUnposted, FirstPeriod);
    });
    connect(tbDetail, &QAction::triggered, this, &TBalanceTableForm::tbDetailClick);
    connect(tbCompare, &QAction::triggered, this, &TBalanceTableForm::tbCompareClick);
    connect(tbQuery, &QAction::triggered, this, &TBalanceTableForm::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    // One data set serves the window's whole life; each query prepares it again and replaces its
    // records.
    QueryExDataSet = NewProcedureDataSet();
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    MainGrid->SortOptions.CanSort = false;
    MainGrid->AutoColWidth = false;  // a layout never saved keeps the book's widths  // rows and records must stay in step
    FormCreate();
}

TBalanceTableForm::~TBalanceTableForm() = default;

void TBalanceTableForm::SetupColumns()
{
    std::vector<TGridColumnSpec> columns;
    // The row number is 40 wide, the account name 200 and the others 100. Columns from 3 on are
    // the amounts, which is what both c >= 3 flags mark.
    for (int c = 0; c < kColumns; ++c)
        columns.push_back({QString::fromUtf8(kCaptions[c]), c == 0 ? 40 : c == 2 ? 200 : 100, c >= 3, false, c >= 3});
    BuildGridColumns(*MainGrid, columns);
    MainGrid->SetRowCount(kMinimumRows);
}

bool TBalanceTableForm::ExecTrialBalanceProc(int level, int includeUnposted, int showEmpty, int firstPeriod,
                                             int lastPeriod)
{
    PrepareProcedure(*QueryExDataSet, BookCalls::TrialBalance.Code);
    TParams& params = QueryExDataSet->Params();
    params.ParamByName("@prm_OperateID")->SetAsString(GetCurrentUserID());
    params.ParamByName("@prm_SPeriod")->SetAsInteger(firstPeriod);
    params.ParamByName("@prm_EPeriod")->SetAsInteger(lastPeriod);
    params.ParamByName("@prm_Class")->SetAsInteger(level);
    params.ParamByName("@prm_Account")->SetAsInteger(includeUnposted);
    params.ParamByName("@prm_Visible")->SetAsInteger(showEmpty);
    params.ParamByName("@prm_AppCode")->SetAsInteger(0);
    // The message parameter is sent as 256 blanks and read back trimmed when the procedure reports
    // a failure.
    params.ParamByName("@prm_ErrorMsg")->SetAsString(QString(256, QLatin1Char(' ')));
    QueryExDataSet->Execute();
    LoadProcedureRows(*QueryExDataSet);
    // Only a negative code is a failure; zero and above continue. Returning here leaves the period
    // and level in the title as they were.
    if (params.ParamByName("@prm_AppCode")->AsInteger() < 0) {
        ShowMessageForm(QStringLiteral("提示"), InsertLineBreaks(params.ParamByName("@prm_ErrorMsg")->AsString().trimmed()),
                        QStringLiteral("myok"), QString(), QString());
        return false;
    }
    Time_Edit->setText(TrialBalancePeriodText(firstPeriod, lastPeriod));
    // The level passed to the procedure is one higher than the level shown: 4 appears as "3".
    Class_Edit->setText(QString::number(level - 1));
    return true;
}

void TBalanceTableForm::FillTrialBalance()
{
    const std::vector<QStringList> rows = TrialBalanceGridRows(ReadRecords(*QueryExDataSet));
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    // One row is added for the heading. Five records need 6 rows and get the minimum of 20, while
    // 30 records get 31.
    MainGrid->SetRowCount(std::max(kMinimumRows, int(rows.size()) + 1));
    // Grid row 0 is the heading, so record row n goes to grid row n + 1.
    for (int n = 0; n < int(rows.size()); ++n)
        for (int c = 0; c < kColumns; ++c)
            MainGrid->SetCells(c, n + 1, rows[n][c]);
    MainGrid->EndUpdate();
}

// Returns false only when the condition dialog is cancelled. A procedure that reports a failure
// has already shown its message, and the result is still true.
bool TBalanceTableForm::QueryAndFill(bool firstQuery)
{
    int level = 0, includeUnposted = 0, showEmpty = 0, first = 0, last = 0;
    if (!SelectBalance(level, includeUnposted, showEmpty, first, last))
        return false;
    // Kept in the window because the detail ledger and the reconciliation are opened later, from a
    // row of this result.
    IncludeUnposted = includeUnposted;
    FirstPeriod = first;
    LastPeriod = last;
    TBusyCursor busy;
    if (firstQuery) {
        // The saved column layout is loaded for the first query only, so a repeated query does not
        // reset the columns. Processing the pending events lets the window paint before the
        // procedure holds up the thread.
        MainGrid->LoadColSetup(QString());
        QApplication::processEvents();
    }
    if (ExecTrialBalanceProc(level, includeUnposted, showEmpty, first, last))
        FillTrialBalance();
    return true;
}

void TBalanceTableForm::tbQueryClick()
{
    QueryAndFill(false);
}

// Column 0 holds the record's position, counted from 1. With 12 records, 12 is accepted, while 0
// or 13 gives an empty id. Although const, the method moves the data set to that record.
QString TBalanceTableForm::CurrentAccountId() const
{
    const int record = StrToIntSafe(MainGrid->Cells(0, MainGrid->Row()));
    if (record < 1 || record > QueryExDataSet->RecordCount())
        return QString();
    QueryExDataSet->SetRecNo(record);
    return QueryExDataSet->FieldByName(QStringLiteral("SelfID"))->AsString();
}

// The detail ledger of the row's account over the periods and vouchers of the last query.
void TBalanceTableForm::tbDetailClick()
{
    const int row = MainGrid->Row();
    // Blank filler rows, and rows without an account code, have no ledger to open.
    if (IsBlankStr(MainGrid->Cells(0, row)) || IsBlankStr(MainGrid->Cells(1, row)))
        return;
    TEveryRecord condition;
    if (!AccountConditionOfCode(MainGrid->Cells(1, row), condition))
        return;
    // The looked-up condition describes the account; these three values are then overwritten so
    // that the ledger covers the same vouchers and periods as the balance.
    condition.Accounte = IncludeUnposted;
    condition.StartPeriod = FirstPeriod;
    condition.EndPeriod = LastPeriod;
    Services().Books.OpenDetailLedgerForAccount(ModuleNumber, condition, true);
}

void TBalanceTableForm::tbCompareClick()
{
    const QString accountId = CurrentAccountId();
    if (!accountId.isEmpty())
        ShowDrawBarCW(accountId);
}

void TBalanceTableForm::MainGridKeyDown(int& key, Qt::KeyboardModifiers /*shift*/)
{
    if (key == Qt::Key_Escape)
        close();
}

void ShowBalanceTable(int module)
{
    auto* window = new TBalanceTableForm(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->IncludeUnposted = 0;
    // Both periods start at the current one, so they hold a valid value even if the first
    // condition dialog is cancelled.
    window->FirstPeriod = window->LastPeriod = GetCurrentPeriod();
    window->SetupColumns();
    ShowAsChildWindow(window);
    // Runs after the window is shown, so the condition dialog opens over it. The result is not
    // used: cancelling leaves the empty window open, ready for another query.
    window->QueryAndFill(true);
}
