/*
 * Asks once more, then has the server back up the open account set and close the year, and shows
 * the outcome. Both buttons only trigger their actions, so a click and the action take the same
 * path into RunYearEndClose. The order there is fixed: question, backup, close, message;
 * cancelling the question leaves the server untouched. The dialog stays open afterwards, also
 * after a success, until the user closes it.
 */
#include "vouchers/AccountSystemYearClose.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/Login.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "vouchers/PeriodEndDialogs.h"
#include "vouchers/PeriodEndServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const char* const kWarning[] = {
    "年结存是非常重要的操作，请用户根据需要选择年结存选项：",
    "",
    "  1 所有明细账和单据将不再存在！",
    "",
    "  2 将本年的结存值做为期初值写入账套！",
    "",
    "  3 年结存不能查询年结存以前的明细账！",
    "",
    "  4 在做年结存前，请先做数据备份！",
    "",
    "  5 在年结存期请不要使用机器和账套，不要按动键盘！",
};

QString Confirm(const QString& text, const QString& buttons)
{
    return ShowMessageForm(QStringLiteral("确认"), text, buttons, QString(), QStringLiteral("info"));
}

} // namespace

TYearCloseForm::TYearCloseForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TYearCloseForm;
    TWindowBuilder b(this);
    b.Window("YearCloseForm", QStringLiteral("年结存"), {420, 300});
    ShowAction = b.Add<QAction>(this, "ShowAction", QStringLiteral("显示"));
    OkAction = b.Add<QAction>(this, "OkAction", QStringLiteral("开始结存(&O)"), {}, &T::OkActionExecute);
    CloseAction = b.Add<QAction>(this, "CloseAction", QStringLiteral("放弃退出(&X)"), {}, &T::CloseActionExecute);
    Start_Button = b.Add<QPushButton>(this, "Start_Button", QStringLiteral("开始(&Y)"), {240, 262, 80, 26},
                                      [this] { OkAction->trigger(); });
    Close_Button = b.Add<QPushButton>(this, "Close_Button", QStringLiteral("退出(&X)"), {328, 262, 80, 26},
                                      [this] { CloseAction->trigger(); });
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("年结存提示："), {8, 6, 404, 246});
    Memo1 = b.Add<QPlainTextEdit>(GroupBox1, "Memo1", QString(), {10, 20, 384, 216});
    QStringList lines;
    for (const char* line : kWarning)
        lines << QString::fromUtf8(line);
    MakeAdviceMemo(Memo1, lines.join('\n'), this);
    FormCreate();
}

bool TYearCloseForm::eventFilter(QObject* watched, QEvent* event)
{
    // The memo is only for reading, so the focus moves on to the start button. While a close runs
    // that button is disabled and could not take the focus, hence the test. The event still goes
    // to the base class and is not swallowed.
    if (watched == Memo1 && event->type() == QEvent::FocusIn && Start_Button->isEnabled())
        Start_Button->setFocus();
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void TYearCloseForm::OkActionExecute()
{
    RunYearEndClose();
}

void TYearCloseForm::CloseActionExecute()
{
    close();
}

void TYearCloseForm::RunYearEndClose()
{
    if (Confirm(QStringLiteral("年结存为重要操作, 请再次确认!"), QStringLiteral("myokcancel"))
        == QStringLiteral("mycancel"))
        return;
    // The data module's record of the open set is the one the reconnection reopens.
    const QString database = DataModule1->CurrentDatabase;
    const QString backupName = YearEndBackupName(database, GetLoginDate());
    // Both guards start after the question, so it is asked with the normal cursor and live
    // buttons; they end with the method, whichever way it returns.
    TBusyCursor wait;
    TButtonsDisabled disabled(Start_Button, Close_Button);
    AppServer& server = *DataModule1->GetServer();
    // The close runs whatever the backup answered: the server keeps its own copy of the year.
    PeriodEndServer::BackupAccountSet(server, database, backupName, GetCurrentAccountSetName());
    const int status = PeriodEndServer::CloseYear(server);
    // A refused status ends here. One that passes may still be other than 0, and then its number
    // is shown instead of the completion text.
    if (!CheckServerResult(status, QString()))
        return;
    if (status == 0)
        Confirm(QStringLiteral("年结存已正确完成, 确认退出!"), QStringLiteral("myok"));
    else
        Confirm(QStringLiteral("年结存出错，错误号") + QString::number(status) + QStringLiteral("!"),
                QStringLiteral("myok"));
}

QString YearEndBackupName(const QString& databaseName, const QDate& loginDate)
{
    // For the database "abc" and the date text 2024-12-31 the pieces at 0, 5 and 8 give
    // "Yabc20241231". An invalid date becomes an empty text, which leaves "Yabc". Two closes of
    // one set under the same login date get the same name.
    const QString date = loginDate.toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("Y") + databaseName + date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2);
}

void OpenYearEndClose(int)
{
    TYearCloseForm form(QApplication::activeWindow());
    ExecModal(form);
}
