/*
 * Lets the user choose the month in which the cashier books start and shows the ledger balances
 * for it. Prepare sets the state and loads the first balances, each change of month reloads them,
 * and OK stores the month in the system value RPOpenMonth. The combo index counts from 0 and
 * months from 1, so each use converts between them.
 */
#include "cashier/RPOpenMonth.h"

#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/core/CashierTexts.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The header and eight account lines.
constexpr int kMinimumRows = 9;

}  // namespace

TfrmRPOpenMonth::TfrmRPOpenMonth(QWidget* owner)
    : TfrmBaseEditForm(owner), dstCashBankBalance(std::make_unique<TClientDataSet>())
{
    TWindowBuilder<TfrmRPOpenMonth> b(this);
    b.Window("frmRPOpenMonth", QString(), {330, 300});
    b.Add<QLabel>(this, "Label1", QStringLiteral("启用月份"), {16, 16, 60, 20});
    cbOpenMonth = b.Add<QComboBox>(this, "cbOpenMonth", QString(), {80, 14, 120, 22}, &TfrmRPOpenMonth::cbOpenMonthChange);
    cbOpenMonth->addItems(CashierPeriodItems(QStringLiteral(" ")));
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {16, 46, 298, 204});
    MainGrid->SetReadOnly(true);
    MainGrid->SetCreateLinkGrid(true);
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定"), {158, 262, 75, 25}, &TfrmRPOpenMonth::btnOkClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {240, 262, 75, 25}, &QDialog::reject);
    btnOk->setDefault(true);
    dstCashBankBalance->SetProviderName(QStringLiteral("QueryProvider2"));
    dstCashBankBalance->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

// Defined here, where TClientDataSet is a complete type that unique_ptr can delete.
TfrmRPOpenMonth::~TfrmRPOpenMonth() = default;

// Must run before the dialog is shown: the constructor leaves the grid without columns and the
// month without a choice.
void TfrmRPOpenMonth::Prepare()
{
    const bool open = IsCashierInitNotOver();
    btnOk->setEnabled(open);
    cbOpenMonth->setEnabled(open);
    // Zero means no start month was saved yet, and the current period is proposed instead.
    int month = GetCashierOpenMonth();
    if (month == 0)
        month = GetCurrentPeriod();
    // Keeps the index within the twelve months: a period of 13 is taken as 12 and gives index 11.
    cbOpenMonth->setCurrentIndex(qBound(1, month, 12) - 1);
    SetupCashierGrid(*MainGrid, {QStringLiteral("行号"), QStringLiteral("科目名称"), QStringLiteral("会计账余额")},
                     {30, 100, 80}, {2});
    // The link grid runs beside the visible one and keeps each account's SelfID in column 1 of the
    // same row.
    MainGrid->LinkGrid()->SetColCount(2);
    MainGrid->SetRowCount(kMinimumRows);
    setWindowTitle(QStringLiteral("设置出纳账启用月份"));
    LoadBalances(cbOpenMonth->currentIndex() + 1);
}

void TfrmRPOpenMonth::LoadBalances(int month)
{
    const TBusyCursor busy;
    // Both grids are emptied before the query, so a failed read cannot leave another month's
    // balances under the new choice.
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    if (!OpenCashierSql(QStringLiteral("exec AAAABJE %1").arg(month), *dstCashBankBalance)) {
        MainGrid->SetRowCount(kMinimumRows);
        ShowConnectionFailed();
        return;
    }
    int row = 0;
    if (dstCashBankBalance->Active()) {
        for (dstCashBankBalance->First(); !dstCashBankBalance->Eof(); dstCashBankBalance->Next()) {
            ++row;
            // The grid grows before the cells are written, and the link grid takes the same count
            // so that the row numbers agree.
            MainGrid->SetRowCount(MaxOf(kMinimumRows, row + 1));
            MainGrid->LinkGrid()->SetRowCount(MainGrid->RowCount());
            MainGrid->SetCells(0, row, QString::number(row));
            MainGrid->SetCells(1, row, FieldString(*dstCashBankBalance, "LongName"));
            MainGrid->SetCells(2, row, RoundByKind(3, dstCashBankBalance->FieldByName("Balance")->AsFloat()));
            MainGrid->LinkGrid()->SetCells(1, row, FieldString(*dstCashBankBalance, "SelfID"));
        }
    }
    // Without any account the loop sets no count, so a grid left taller by the month before is cut
    // back here.
    MainGrid->SetRowCount(MaxOf(kMinimumRows, row + 1));
}

void TfrmRPOpenMonth::cbOpenMonthChange()
{
    const int openPeriod = StrToIntSafe(GetSysValue(QStringLiteral("OpenPeriod")));
    const int month = cbOpenMonth->currentIndex() + 1;
    // The start cannot lie before the system's opening period. With opening period 4 and February
    // chosen, the message appears, the box goes to index 3 and the balances of month 4 are loaded.
    if (openPeriod > month) {
        ShowCashierError(QStringLiteral("不能选择系统开账期间(%1)前的期间！").arg(openPeriod));
        cbOpenMonth->setCurrentIndex(qBound(1, openPeriod, 12) - 1);
    }
    LoadBalances(cbOpenMonth->currentIndex() + 1);
}

void TfrmRPOpenMonth::btnOkClick()
{
    // Prepare disables the box once the books are enabled; from then on no month is written, even
    // if this is called directly.
    if (!cbOpenMonth->isEnabled())
        return;
    if (!SetSysValue(QStringLiteral("RPOpenMonth"), QString::number(cbOpenMonth->currentIndex() + 1), QString())) {
        ShowConnectionFailed();
        return;
    }
    accept();
}

void ShowRPOpenMonth()
{
    try {
        if (IsInitNotOver()) {
            ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
            return;
        }
        TfrmRPOpenMonth dialog(QApplication::activeWindow());
        dialog.Prepare();
        ExecModal(dialog);
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
    }
}
