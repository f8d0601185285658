/*
 * Runs the month-end close or its reversal at the server from one dialog, whose mode letter picks
 * the captions and goes unchanged into the server call. ShowCheckOut sets the mode before
 * PrepareCheckOut, because the captions depend on it, and PrepareCheckOut then blocks until the
 * dialog is closed. Confirming sends one request and closes the dialog whatever the answer was.
 */
#include "vouchers/AccountTreasurerCheckOut.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/PeriodEndServerCalls.h"
#include "vouchers/PeriodEndDialogs.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TCheckOutForm::TCheckOutForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TCheckOutForm;
    TWindowBuilder b(this);
    b.Window("CheckOutForm", QString(), {370, 206});
    ShowAction = b.Add<QAction>(this, "ShowAction", QStringLiteral("显示"));
    OkAction = b.Add<QAction>(this, "OkAction", QStringLiteral("确定(&O)"), {}, &T::OkActionExecute);
    CloseAction = b.Add<QAction>(this, "CloseAction", QStringLiteral("取消(&X)"), {}, &T::CloseActionExecute);
    Main_Group = b.Add<QGroupBox>(this, "Main_Group", QStringLiteral("提示信息"), {8, 6, 354, 152});
    RecordLabel1 = b.Add<QLabel>(Main_Group, "RecordLabel1", QString(), {16, 22, 330, 18});
    RecordLabel2 = b.Add<QLabel>(Main_Group, "RecordLabel2", QString(), {16, 46, 330, 18});
    RecordLabel3 = b.Add<QLabel>(Main_Group, "RecordLabel3", QString(), {16, 70, 330, 18});
    RecordLabel4 = b.Add<QLabel>(Main_Group, "RecordLabel4", QString(), {16, 100, 330, 18});
    RecordLabel5 = b.Add<QLabel>(Main_Group, "RecordLabel5", QString(), {16, 124, 330, 18});
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {196, 170, 80, 26},
                                   [this] { OkAction->trigger(); });
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {282, 170, 80, 26},
                                       [this] { CloseAction->trigger(); });
    // The two reminder lines start hidden; PrepareCheckOut shows them for the close only.
    for (QLabel* reminder : {RecordLabel4, RecordLabel5}) {
        reminder->setStyleSheet(QStringLiteral("color: red;"));
        reminder->hide();
    }
    FormCreate();
}

void TCheckOutForm::PrepareCheckOut()
{
    QString period = GetAccountPeriod();
    if (mode_ == u'C') {
        setWindowTitle(QStringLiteral("会计结账"));
        RecordLabel1->setText(QStringLiteral("提示 ：结账后不能再输入本期间新的凭证，所以在"));
        RecordLabel2->setText(QStringLiteral("结账之前应先将所有凭证审核，记账，并结转损益！"));
        RecordLabel3->setText(QStringLiteral("（当前的会计期间：") + period + QStringLiteral("月）"));
        RecordLabel4->setText(QStringLiteral("（月末结账之前请进行结转损益、固定资产折旧、"));
        RecordLabel5->setText(QStringLiteral("工资的相关处理。）"));
        RecordLabel4->show();
        RecordLabel5->show();
    } else {
        // The reversal names the period before the current one: with "5" current the label says 4.
        // When the CheckOut12 value is "1" nothing is subtracted, so "12" stays 12.
        if (GetSysValue(QStringLiteral("CheckOut12")) != QStringLiteral("1"))
            period = QString::number(StrToIntSafe(period) - 1);
        setWindowTitle(QStringLiteral("会计反结账"));
        RecordLabel1->setText(QStringLiteral("提示 ：反结账工具将所有本会计期间的凭证恢复"));
        RecordLabel2->setText(QStringLiteral("为结账以前的状态！"));
        RecordLabel3->setText(QStringLiteral("（上月的会计期间：") + period + QStringLiteral("月）"));
        RecordLabel4->hide();
        RecordLabel5->hide();
    }
    ExecModal(*this);
}

void TCheckOutForm::OkActionExecute()
{
    {
        // The inner block ends the busy cursor before the dialog closes. The close follows every
        // outcome, so after a refusal the user has to open the dialog again to retry.
        TBusyCursor wait;
        RunCloseMonth();
    }
    close();
}

void TCheckOutForm::CloseActionExecute()
{
    close();
}

void TCheckOutForm::RunCloseMonth()
{
    // The buttons stay disabled while the request runs, so a second click cannot start another
    // one.
    TButtonsDisabled disabled(Ok_Button, Cancel_Button);
    const int status = PeriodEndServer::CloseMonth(*DataModule1->GetServer(), mode_);
    if (!CheckServerResult(status, QString()))
        return;
    // The completion text belongs to status 0 alone; any other status that passes the check above
    // ends without a message.
    if (status == 0)
        ShowMessageForm(QStringLiteral("提示"),
                        mode_ == u'C' ? QStringLiteral("会计结账已经完成！") : QStringLiteral("会计反结账已经完成！"),
                        QStringLiteral("myok"), QString(), QString());
}

void ShowCheckOut(int, QChar mode)
{
    if (RefuseBeforeBooksOpened())
        return;
    // The form can live on the stack because PrepareCheckOut returns only after the dialog has
    // been closed.
    TCheckOutForm form(QApplication::activeWindow());
    form.SetMode(mode);
    form.PrepareCheckOut();
}
