/*
 * Asks for confirmation and then has the server renumber the current period's vouchers.
 * ShowAccountSerialNumber checks that the books are open, creates the dialog and runs it through
 * PrepareSerialNumber, which must fill in the period before the window appears. The work happens
 * in bbYesClick, and its outcome stays in result_ for Renumbered to report.
 */
#include "vouchers/OtherAccountSerialNumber.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/PeriodEndDialogs.h"
#include "vouchers/PeriodEndServerCalls.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kNumbersRestartEachMonth = 25;

void Tell(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

} // namespace

TfrmAccountSerialNumber::TfrmAccountSerialNumber(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmAccountSerialNumber;
    TWindowBuilder b(this);
    b.Window("frmAccountSerialNumber", QStringLiteral("凭证自动连续编号"), {380, 196});
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("当前月份："), {16, 18, 70, 18});
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确  定"), {200, 158, 80, 26}, &T::bbYesClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取  消"), {288, 158, 80, 26},
                                  &T::bbCancelClick);
    edtPeriod = b.Add<TExEdit>(this, "edtPeriod", QString(), {88, 16, 80, 22});
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("说明："), {8, 48, 364, 100});
    Label2 = b.Add<QLabel>(GroupBox1, "Label2",
                           QStringLiteral("在财务控制里如果选择“凭证编号每月从一日开始”只会重"), {12, 22, 344, 18});
    Label3 = b.Add<QLabel>(GroupBox1, "Label3",
                           QStringLiteral("写本月编号；如果不选择会将当月的所有凭证编号继续上月"), {12, 46, 344, 18});
    Label4 = b.Add<QLabel>(GroupBox1, "Label4", QStringLiteral("的最大编号，自动写成连续的数字。"),
                           {12, 70, 344, 18});
    edtPeriod->setReadOnly(true);
    // The period is for display only: it cannot be edited here and is not passed to the
    // renumbering call.
    edtPeriod->setEnabled(false);
    // Enter moves the focus on and presses no button.
    EnterMovesToNextBox(findChildren<QWidget*>());
    FormCreate();
}

// Clears the result before showing the dialog, so a second use does not report the success of an
// earlier run. A period of 0 or less is not written to the box.
void TfrmAccountSerialNumber::PrepareSerialNumber()
{
    period_ = StrToIntSafe(GetSysValue(QStringLiteral("Period")));
    if (period_ > 0)
        edtPeriod->setText(QString::number(period_));
    result_ = false;
    ExecModal(*this);
}

// Declining the question or a failure on the server leaves the dialog open for another try; only a
// success closes it.
void TfrmAccountSerialNumber::bbYesClick()
{
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你确定要重写本月所有编号吗？"),
                        QStringLiteral("myokcancel"), QString(), QString())
        != QStringLiteral("myok"))
        return;
    int status = 0;
    {
        // The inner block ends the life of the busy cursor before a message waits for the
        // operator.
        TBusyCursor wait;
        status = PeriodEndServer::RenumberVouchers(*DataModule1->GetServer(), IsConfigOn(kNumbersRestartEachMonth));
    }
    if (status < 0) {
        Tell(QStringLiteral("重写本月编号失败，请退出后重试！"));
        return;
    }
    Tell(QStringLiteral("重写本月编号成功！"));
    result_ = true;
    close();
}

void TfrmAccountSerialNumber::bbCancelClick()
{
    close();
}

void ShowAccountSerialNumber(int)
{
    // The check comes before the form is built, so a refusal shows no dialog.
    if (RefuseBeforeBooksOpened())
        return;
    TfrmAccountSerialNumber form(QApplication::activeWindow());
    form.PrepareSerialNumber();
}
