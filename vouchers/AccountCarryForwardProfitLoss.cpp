/*
 * Carries the period's profit and loss forward through one server call and opens the resulting
 * voucher. ShowCarryForwardProfitLoss first makes sure the books are open, then
 * PrepareCarryForward fills and runs the modal dialog. The OK button triggers OkAction, which
 * leads to RunCarryForward; that passes the login date and the posting choice to
 * ExecCarryForwardProc. One number, status, carries the outcome back: a negative value is a
 * refusal code for ShowCarryForwardRefusal, and zero or more is the id handed to the voucher
 * window.
 */
#include "vouchers/AccountCarryForwardProfitLoss.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"
#include "vouchers/PeriodEndServerCalls.h"
#include "vouchers/PeriodEndDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kAccountingVoucher = 1000;

// The refusal's message and caption: the fixed texts of the carry-forward, else the server's
// own text, else the text of the code.
void ShowCarryForwardRefusal(int status, const QString& errorMessage)
{
    // The refusals for a missing auxiliary item share this sentence and differ in the item name
    // put for %1; -184, for instance, puts in 部门.
    const QString itemMissing = QStringLiteral("凭证辅助核算项目--\"%1\"所需数据未输入，不能进行审核！");
    QString text;
    QString caption = QStringLiteral("提示信息");
    switch (status) {
    case -101: text = errorMessage; break;
    case -102: text = QStringLiteral("没有数据,不需要结转损益。"); break;
    case -123: text = QStringLiteral(" 有未登账凭证,不能结转损益。"); break;
    case -124: text = QStringLiteral(" 已经结转损益,不能结转损益。"); break;
    case -165: text = QStringLiteral(" 未开账，不能结转损益。"); break;
    case -168: text = QStringLiteral("没有损益发生，不能进行结转损益！"); break;
    case -169: text = QStringLiteral("只能对当月的凭证进行记账！"); break;
    case -184: text = itemMissing.arg(QStringLiteral("部门")); break;
    case -185: text = itemMissing.arg(QStringLiteral("供应商")); break;
    case -186: text = itemMissing.arg(QStringLiteral("个人往来")); break;
    case -187: text = itemMissing.arg(QStringLiteral("客户")); break;
    case -188: text = QStringLiteral("录入的凭证日期比已经有的小！"); break;
    case -189: text = itemMissing.arg(QStringLiteral("数量")); break;
    case -190: text = itemMissing.arg(QStringLiteral("结算方式")); break;
    default:
        // A code without a fixed text and without a server text is left to CheckServerResult, and
        // no message is shown here. If the server did send a text, that text is shown as it came.
        if (errorMessage.isEmpty()) {
            CheckServerResult(status, QString());
            return;
        }
        text = errorMessage;
    }
    // Both ends of the range count, so the codes -184 down to -190 take the posting caption, -188
    // with its date message among them. The other codes keep the general caption.
    if (status <= -184 && status >= -190)
        caption = QStringLiteral("过账凭证错误");
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

} // namespace

TfrmAccountCarryForwardProfitLoss::TfrmAccountCarryForwardProfitLoss(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmAccountCarryForwardProfitLoss;
    TWindowBuilder b(this);
    b.Window("frmAccountCarryForwardProfitLoss", QStringLiteral("结转损益"), {370, 230});
    ShowAction = b.Add<QAction>(this, "ShowAction", QStringLiteral("显示"));
    OkAction = b.Add<QAction>(this, "OkAction", QStringLiteral("确定(&O)"), {}, &T::OkActionExecute);
    CloseAction = b.Add<QAction>(this, "CloseAction", QStringLiteral("取消(&X)"), {}, &T::CloseActionExecute);
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("提示信息"), {8, 6, 354, 150});
    RecordLabel1 = b.Add<QLabel>(GroupBox1, "RecordLabel1", QString(), {16, 22, 330, 18});
    RecordLabel2 = b.Add<QLabel>(GroupBox1, "RecordLabel2", QString(), {16, 46, 330, 18});
    RecordLabel3 = b.Add<QLabel>(GroupBox1, "RecordLabel3", QString(), {16, 70, 330, 18});
    RecordLabel4 = b.Add<QLabel>(GroupBox1, "RecordLabel4", QString(), {16, 100, 330, 18});
    RecordLabel5 = b.Add<QLabel>(GroupBox1, "RecordLabel5", QString(), {16, 124, 330, 18});
    Jzsy_CheckBox = b.Add<QCheckBox>(this, "Jzsy_CheckBox", QStringLiteral("结转损益后将凭证立即记账"),
                                     {16, 164, 300, 20});
    // The buttons trigger the actions instead of calling the handlers, so button and action share
    // one path.
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {196, 194, 80, 26},
                                   [this] { OkAction->trigger(); });
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {282, 194, 80, 26},
                                       [this] { CloseAction->trigger(); });
    FormCreate();
}

// The labels are filled again at each call because the third one names the current period. The
// call returns after the dialog has closed.
void TfrmAccountCarryForwardProfitLoss::PrepareCarryForward()
{
    const QString period = GetAccountPeriod();
    RecordLabel1->setText(QStringLiteral("提示 ： 该功能将损益类科目余额转入本月《本年利润》"));
    RecordLabel2->setText(QStringLiteral("科目，并生成相应的记账凭证。在结转本期损益以前，请"));
    RecordLabel3->setText(QStringLiteral("将本期凭证全部记账！（当前的会计期间：") + period + QStringLiteral("月）"));
    RecordLabel4->setText(QStringLiteral("（结转损益将本期收入、支出类科目结转到本年利润"));
    RecordLabel5->setText(QStringLiteral("科目中，结转后损益类科目无余额。）"));
    // Immediate posting has to be ticked anew for each showing of the dialog.
    Jzsy_CheckBox->setChecked(false);
    ExecModal(*this);
}

void TfrmAccountCarryForwardProfitLoss::OkActionExecute()
{
    RunCarryForward();
}

void TfrmAccountCarryForwardProfitLoss::CloseActionExecute()
{
    close();
}

void TfrmAccountCarryForwardProfitLoss::RunCarryForward()
{
    // Both guards are locals of the whole function, so they stay in place through the success
    // message and the opening of the voucher, not just through the server call.
    TBusyCursor wait;
    TButtonsDisabled disabled(Ok_Button, Cancel_Button);
    // The choice travels as 1 or -1, and ExecCarryForwardProc turns it back into a bool by testing
    // for 1.
    const int postFlag = Jzsy_CheckBox->isChecked() ? 1 : -1;
    int status = 0;
    const QString date = GetLoginDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The refusal has already been shown at this point, so the dialog simply stays open.
    if (!ExecCarryForwardProc(postFlag, date, status))
        return;
    ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("结转损益成功，请退出！"), QStringLiteral("myok"),
                    QString(), QString());
    // On success status is no longer a code but the id of the new voucher.
    Services().Vouchers.OpenVoucherWindow(kAccountingVoucher, status, u'D', u'I', u'N');
}

// The status is written in both outcomes. Zero counts as success, since refusals are the negative
// values.
bool TfrmAccountCarryForwardProfitLoss::ExecCarryForwardProc(int postFlag, const QString& date, int& status)
{
    QString errorMessage;
    status = PeriodEndServer::CarryForwardProfitLoss(postFlag == 1, GetCurrentUserID(), date, errorMessage);
    if (status >= 0)
        return true;
    ShowCarryForwardRefusal(status, errorMessage);
    return false;
}

void ShowCarryForwardProfitLoss()
{
    if (RefuseBeforeBooksOpened())
        return;
    // The form lives on the stack, which works because PrepareCarryForward does not return before
    // the modal run has ended.
    TfrmAccountCarryForwardProfitLoss form(QApplication::activeWindow());
    form.PrepareCarryForward();
}
