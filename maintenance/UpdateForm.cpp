/*
 * Runs the upgrade scripts on the server while a progress bar moves, and judges success by the
 * version the database reports afterwards. bbUpgradeClick chooses the steps by mode: tables first,
 * then procedures, both through RunStep, which makes the blocking call. Success carries the
 * outcome from step to step and out to ShowUpdateForm. The progress thread lives as long as the
 * window and is only started and paused around a step.
 */
#include "maintenance/UpdateForm.h"

#include "controls/WindowBuilder.h"
#include "maintenance/MaintenanceServerCalls.h"
#include "maintenance/ProgressThread.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The thread stops ten short, so the bar moves for 790 steps of 30 ms, about 24 seconds, and then
// holds until the call returns.
constexpr int kBarMaximum = 800;

QString ModeContents(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("升级数据库及存储过程");
    case 2: return QStringLiteral("升级数据库");
    case 3: return QStringLiteral("升级存储过程");
    case 5: return QStringLiteral("创建财务接口数据库及存储过程");
    default: return QString();
    }
}

bool IsCurrent(const QString& version)
{
    // Only the stored version is upper-cased, so the constant must be: "cw9.31" matches, "CW9.30"
    // does not.
    return version.toUpper() == QLatin1String(kDatabaseVersionText);
}

}  // namespace

TupdateForm::TupdateForm(int mode, QWidget* owner) : TfrmBaseForm(owner), Mode(mode)
{
    using T = TupdateForm;
    TWindowBuilder b(this);
    b.Window("updateForm", QStringLiteral("系统升级"), {420, 250});
    Memo1 = b.Add<QPlainTextEdit>(this, "Memo1", QString(), {10, 10, 400, 100});
    Memo1->setPlainText(QStringLiteral("您的数据库版本可能不正确，您必须升级才能正常工作。\n"
                                       "为了保证您的数据安全，进行升级前请关闭所有客户端！\n\n"
                                       "升级需要几分钟时间，请您耐心等待......"));
    Memo1->setReadOnly(true);
    // The text cannot be edited, so eventFilter passes its focus on to the upgrade button.
    Memo1->installEventFilter(this);
    lblContents = b.Add<QLabel>(this, "lblContents", ModeContents(mode), {10, 122, 400, 20});
    UpdateProgress = b.Add<QProgressBar>(this, "UpdateProgress", QString(), {10, 148, 400, 22});
    UpdateProgress->setRange(0, kBarMaximum);
    UpdateProgress->setValue(0);
    bbUpgrade = b.Add<QPushButton>(this, "bbUpgrade", QStringLiteral("开始升级"), {230, 200, 85, 28}, &T::bbUpgradeClick);
    bbExit = b.Add<QPushButton>(this, "bbExit", QStringLiteral("取消"), {325, 200, 85, 28}, [this] { reject(); });
    // Created after setRange, because the thread copies the bar's limits in its constructor.
    Thread = std::make_unique<TProgressThread>(UpdateProgress);
    FormCreate();
}

TupdateForm::~TupdateForm()
{
    // The thread's own destructor stops it again, which does no harm: waiting for a finished
    // thread returns at once.
    Thread->StopProgress();
}

bool TupdateForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::FocusIn)
        bbUpgrade->setFocus();
    return TfrmBaseForm::eventFilter(watched, event);
}

void TupdateForm::bbUpgradeClick()
{
    // Starts true so that a mode without the table step gets to the procedures; each step then
    // sets it false until proven. In mode 1 a failed table step therefore skips the procedures.
    Success = true;
    if (Mode == 1 || Mode == 2 || Mode == 5)
        RunTableStep();
    if (Success && (Mode == 1 || Mode == 3 || Mode == 5))
        RunProcedureStep();
    if (!Thread->Paused())
        Thread->PauseProgress();
    if (!Success)
        return;
    ShowSystemMessageBox(QStringLiteral("恭喜！数据库升级成功！"), QString(), MB_OK, MB_ICONINFORMATION);
    accept();
}

bool TupdateForm::ConfirmTableStep()
{
    // Mode 5 asks the plain question without looking at the version. In the other modes a database
    // already current gets a second wording, which offers to force the upgrade.
    if (Mode == 5 || !IsCurrent(GetSysValue(QStringLiteral("TabVersion"))))
        return ShowSystemMessageBox(QStringLiteral("您确定要升级数据库吗？"), QStringLiteral("升级"), MB_YESNO,
                                    MB_ICONQUESTION)
               == IDYES;
    return ShowMessageForm(QStringLiteral("升级"),
                           QStringLiteral("您的数据库系统版本已经是") + GetBuildText() +
                               QStringLiteral("，不用再升级！\r您确定要强制再次升级数据库吗？"),
                           QStringLiteral("myokcancel"), QString(), QStringLiteral("info"))
           == QLatin1String("myok");
}

void TupdateForm::RunTableStep()
{
    // Cleared before the question, so that a refusal ends the click without the success message
    // and leaves the window open.
    Success = false;
    if (!ConfirmTableStep())
        return;
    RunStep({Mode == 5 ? QStringLiteral("CreateCWTab") : QStringLiteral("UpgradeCWTab"), QStringLiteral("TabVersion"),
             QStringLiteral("升级的SQL文件UpgradeCWTab.ZIP不存在！"), QStringLiteral("数据库升级失败！"),
             QStringLiteral("错误信息")});
}

void TupdateForm::RunProcedureStep()
{
    Success = false;
    RunStep({Mode == 5 ? QStringLiteral("CreateCWPro") : QStringLiteral("UpgradeCWPro"), QStringLiteral("ProVersion"),
             QStringLiteral("升级的SQL文件UpgradeCWPro.ZIP不存在！"), QStringLiteral("数据库存储过程升级失败！"),
             QStringLiteral("错误")});
}

// A step succeeds only on status 0 with its version then current, in mode 5 as in the others.
void TupdateForm::RunStep(const TStep& step)
{
    TBusyCursor hourglass;
    // A second step or a retry starts the bar from the left again.
    Thread->SetPosition(UpdateProgress->minimum());
    UpdateProgress->setVisible(true);
    Thread->StartProgress();
    QString errorText;
    int status = 0;
    {
        // Lives only for the call, so the bar is no longer painted from the wait when the message
        // boxes below open.
        const TProgressWait painting(*Thread);
        status = MaintenanceServer::RunServerScript(*DataModule1->GetServer(), step.Script, errorText);
    }
    // These two statuses show the server's own text, the next two a fixed one. Any other failure
    // gets just the general message further down.
    if (status == -201 || status == -104)
        ShowSystemMessageBox(errorText, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    else if (status == -101)
        ShowSystemMessageBox(QStringLiteral("SQL Server 注册表错误！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    else if (status == -100)
        ShowSystemMessageBox(step.MissingText, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    if (status == 0) {
        // Status 0 alone is not enough: if the version read back is not the current one, the step
        // counts as failed although the bar goes to its end.
        Success = IsCurrent(GetSysValue(step.VersionName));
        Thread->SetPosition(UpdateProgress->maximum());
    }
    if (!Success)
        ShowSystemMessageBox(step.FailureText, step.FailureCaption, MB_OK, MB_ICONSTOP);
    Thread->PauseProgress();
}

bool ShowUpdateForm(int mode)
{
    if (mode < 1 || mode > 5)
        return false;
    TupdateForm form(mode, QApplication::activeWindow());
    ExecModal(form);
    // Read while the form still exists; a window closed without a finished upgrade gives false.
    return form.Succeeded();
}
