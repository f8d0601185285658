/*
 * Shows the daily figures of cash and bank accounts in a read-only grid. ShowCashBankDateReport
 * checks that the cashier ledger is in use, opens the window and asks for the conditions;
 * LoadReport then has the server prepare the report, reads it through QueryExDataSet and fills the
 * grid. tbQueryClick repeats the last two steps with new conditions. Conditions must therefore be
 * set before LoadReport runs.
 */
#include "cashier/CNCashBankDateReportForm.h"

#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/core/FundDailyRows.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/CashierCalls.h"
#include "platform/gui/BusyCursor.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>

namespace {

constexpr int kMinimumRows = 18;
// Positions in the header list of SetupGrid, counted from 0. Columns 3 and 7 are left out because
// they hold the balance directions, which are texts; moving a header means changing these values
// too.
enum { kFirstAmountCol = 4, kDebitCol = 5, kCreditCol = 6, kBalanceCol = 8, kDebitCountCol = 9, kCreditCountCol = 10 };

QString Title() { return QStringLiteral("现金、银行经营日报表"); }

// What the status of a report the server refused adds to its message.
QString RefusalContext(int status)
{
    // These two refusals get an explanation; other statuses, success included, add nothing.
    if (status == CashierCalls::Codes::ReportDateOutsideYear)
        return QStringLiteral("：报表日期不在本会计年度内！");
    if (status == CashierCalls::Codes::BadReportCondition)
        return QStringLiteral("：会计科目编号或级次不正确！");
    return QString();
}

}  // namespace

TCNCashBankDateReportForm::TCNCashBankDateReportForm(int module, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), QueryExDataSet(std::make_unique<TClientDataSet>()), ModuleNumber(module)
{
    TWindowBuilder<TCNCashBankDateReportForm> b(this);
    b.Window("CNCashBankDateReportForm", Title());
    tbQuery = ToolItem(QStringLiteral("tbQuery"));
    tbQuery->setVisible(true);
    tbExit = ToolItem(QStringLiteral("tbExit"));
    connect(tbQuery, &QAction::triggered, this, &TCNCashBankDateReportForm::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetReadOnly(true);
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
    resize(960, 560);
    FormCreate();
}

// Defined here, where TClientDataSet is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TCNCashBankDateReportForm::~TCNCashBankDateReportForm() = default;

void TCNCashBankDateReportForm::SetupGrid()
{
    SetupCashierGrid(*MainGrid,
                     {QStringLiteral("行号"), QStringLiteral("科目编号"), QStringLiteral("科目全名"),
                      QStringLiteral("期初方向"), QStringLiteral("期初余额"), QStringLiteral("借方发生"),
                      QStringLiteral("贷方发生"), QStringLiteral("当前方向"), QStringLiteral("当前余额"),
                      QStringLiteral("借方笔数"), QStringLiteral("贷方笔数")},
                     {40, 80, 160, 60, 100, 100, 100, 60, 100, 64, 64},
                     {kFirstAmountCol, kDebitCol, kCreditCol, kBalanceCol, kDebitCountCol, kCreditCountCol});
    MainGrid->SetRowCount(kMinimumRows);
    setWindowTitle(Title());
    lblCaption->setText(Title());
}

void TCNCashBankDateReportForm::LoadReport()
{
    const TBusyCursor busy;
    std::vector<TFundDailyFigures> accounts;
    try {
        // Closing first makes the later Open fetch the newly prepared report, and also clears a
        // data set left open by a read that threw.
        QueryExDataSet->Close();
        const int status = CashierServer::PrepareFundDailyReport(*DataModule1->GetServer(), Conditions.StartCode,
                                                                 Conditions.EndCode, Conditions.StartLevel,
                                                                 Conditions.EndLevel, Conditions.Date);
        // The preparation must succeed before the data set is opened, since Open carries no
        // conditions of its own.
        if (!CheckServerResult(status, RefusalContext(status)))
            return;
        QueryExDataSet->Open();
        // The whole report is read before the grid changes, so a failure leaves no partial report.
        accounts = ReadFundDailyFigures(*QueryExDataSet);
        QueryExDataSet->Close();
    } catch (const std::exception& error) {
        ShowUnexpectedError(error);
        return;
    }
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    // Two rows beyond the accounts: row 0 for the headers and one for the totals. With 16 accounts
    // that is 18, the minimum; with 17 it is 19, and the totals stand in row 18.
    MainGrid->SetRowCount(MaxOf(kMinimumRows, int(accounts.size()) + 2));
    const auto write = [this](int row, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c)
            MainGrid->SetCells(c, row, cells[c]);
    };
    int row = 0;
    for (const TFundDailyFigures& account : accounts) {
        ++row;
        write(row, FundDailyRow(row, account));
    }
    // With no accounts row is still 0, so the totals go to row 1.
    write(row + 1, FundDailyTotalsRow(FundDailyTotals(accounts)));
    MainGrid->EndUpdate();
}

void TCNCashBankDateReportForm::tbQueryClick()
{
    // A separate variable keeps the current conditions intact when the dialog is cancelled.
    TCNCashBankDate chosen;
    if (!SelectCashBankDateCondition(chosen))
        return;
    Conditions = chosen;
    LoadReport();
}

void ShowCashBankDateReport(int module)
{
    if (GetSysValue(QStringLiteral("RPInitOver")) != QStringLiteral("1")) {
        ShowCashierError(QStringLiteral("出纳账还没有启用，不能使用该模块！"));
        return;
    }
    auto* window = new TCNCashBankDateReportForm(module, QApplication::activeWindow());
    window->SetupGrid();
    ShowAsChildWindow(window);
    // Cancelling here leaves the window open with its empty grid, and tbQuery can still load a
    // report.
    if (!SelectCashBankDateCondition(window->Conditions))
        return;
    window->MainGrid->LoadColSetup(QString());
    // Lets the window paint before the load blocks the interface.
    QApplication::processEvents();
    window->LoadReport();
}
