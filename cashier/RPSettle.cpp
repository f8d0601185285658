/*
 * Settles the cashier books up to a chosen date, or takes the last settling back. Settling checks
 * the start month, asks once more, compares with the previous settle date and then stores the new
 * one. The undo restores the date kept in RPSettleDateBak.
 */
#include "cashier/RPSettle.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

TfrmRPSettle::TfrmRPSettle(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmRPSettle> b(this);
    b.Window("frmRPSettle", QStringLiteral("出纳轧账"), {330, 150});
    b.Add<QLabel>(this, "Label1", QStringLiteral("轧账日期"), {20, 20, 60, 20});
    dtpSettleDate = b.Add<QDateEdit>(this, "dtpSettleDate", QString(), {86, 18, 150, 22});
    dtpSettleDate->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    dtpSettleDate->setCalendarPopup(true);
    b.Add<QLabel>(this, "Label2", QStringLiteral("请注意："), {20, 56, 60, 20});
    b.Add<QLabel>(this, "Label3", QStringLiteral("轧账后，轧账日期前的任何数据都不能再修改！"), {20, 76, 300, 20});
    btnUnOk = b.Add<QPushButton>(this, "btnUnOk", QStringLiteral("反轧账"), {72, 110, 75, 25}, &TfrmRPSettle::btnUnOkClick);
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("轧账"), {152, 110, 75, 25}, &TfrmRPSettle::btnOkClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {232, 110, 75, 25}, &QDialog::reject);
    dtpSettleDate->setDate(GetLoginDate());
    FormCreate();
}

void TfrmRPSettle::btnOkClick()
{
    // Zero means no start month was saved; the current period then serves as the lower limit.
    int startMonth = GetCashierOpenMonth();
    if (startMonth == 0)
        startMonth = GetCurrentPeriod();
    const QDate chosen = dtpSettleDate->date();
    if (startMonth > chosen.month()) {
        ShowCashierError(QStringLiteral("轧账月份不能小于出纳启用月份【%1月份】").arg(startMonth));
        return;
    }
    // Yes goes on and No closes the dialog, while Cancel or closing the question returns to it
    // with the date still chosen.
    switch (AskYesNoCancel(QStringLiteral("再次提醒，轧账后，以前数据不能再修改，是否确定轧账？"))) {
    case IDYES:
        break;
    case IDNO:
        reject();
        return;
    default:
        return;
    }
    const QString previous = GetCashierSettleDate();
    // The converted text is a day count from 1899-12-30, so day 2 is 1900-01-01. Turning it into a
    // QDate lets it be compared with the chosen date.
    const QDate previousDate = QDate(1899, 12, 30).addDays(DateFromText(previous, true));
    // Only an earlier date is refused; settling again on the same date passes.
    if (previousDate > chosen) {
        ShowCashierError(QStringLiteral("轧账日期不能小于上次轧账日期(%1)").arg(previous));
        return;
    }
    const QString date = chosen.toString(QStringLiteral("yyyy-MM-dd"));
    if (!SetCashierSettleDate(date)) {
        ShowConnectionFailed();
        return;
    }
    accept();
}

// The saved date is put back first and the backup cleared second. If the first write fails, the
// second is not tried and the backup is kept. The dialog stays open afterwards, unlike after
// settling.
void TfrmRPSettle::btnUnOkClick()
{
    if (!SetSysValue(QStringLiteral("RPSettleDate"), GetSysValue(QStringLiteral("RPSettleDateBak")), QString())
        || !SetSysValue(QStringLiteral("RPSettleDateBak"), QString(), QString())) {
        ShowConnectionFailed();
        return;
    }
    ShowCashierInfo(QStringLiteral("已成功操作反轧账!"));
}

void ShowRPSettle()
{
    try {
        // Nothing can be settled before the books are enabled, so the dialog is not even created.
        if (IsCashierInitNotOver()) {
            ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
            return;
        }
        TfrmRPSettle dialog(QApplication::activeWindow());
        ExecModal(dialog);
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
    }
}
