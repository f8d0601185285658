/*
 * Decides whether the open account set is due for a backup and, if so, runs one on the server
 * behind a small window that the user cannot close. RunAutoBackup() asks IsAutoBackupDue() first,
 * then shows the form modally. Showing it starts a one-shot timer, which starts the progress
 * thread and then the server call. The form closes itself when the call returns, and the date of
 * the last backup moves on only after a success.
 */
#include "maintenance/DatabaseAutoBackup.h"

#include "controls/WindowBuilder.h"
#include "maintenance/DataBackup.h"
#include "maintenance/MaintenanceServerCalls.h"
#include "maintenance/ProgressThread.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/Login.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TfrmDatabaseAutoBackup::TfrmDatabaseAutoBackup(QWidget* owner) : TfrmBaseForm(owner)
{
    using T = TfrmDatabaseAutoBackup;
    TWindowBuilder b(this);
    b.Window("frmDatabaseAutoBackup", QStringLiteral("账套自动备份"), {380, 110});
    // No border icons: only the backup closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("正在进行系统自动备份，可能要花半分钟到1分钟时间。"),
                           {12, 10, 356, 20});
    Label2 = b.Add<QLabel>(this, "Label2", QStringLiteral("请等候..."), {12, 34, 356, 20});
    BackupProgress = b.Add<QProgressBar>(this, "BackupProgress", QString(), {12, 62, 356, 22});
    BackupProgress->setRange(0, 100);
    BackupProgress->setValue(0);
    Timer1 = b.Add<QTimer>(this, "Timer1", QString(), {}, &T::Timer1Timer);
    // One millisecond is only there to let showEvent() return, so that the long server call starts
    // from the event loop and not in the middle of showing the window.
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    Thread = std::make_unique<TProgressThread>(BackupProgress);
    FormCreate();
    MoveToDesktopCentre();
}

TfrmDatabaseAutoBackup::~TfrmDatabaseAutoBackup()
{
    // The thread was given BackupProgress, a child widget that the base destructor deletes, so it
    // is stopped while the bar still exists.
    Thread->StopProgress();
}

void TfrmDatabaseAutoBackup::MoveToDesktopCentre()
{
    move(CentredPosition());
}

void TfrmDatabaseAutoBackup::showEvent(QShowEvent* event)
{
    TfrmBaseForm::showEvent(event);
    Timer1->start();
}

void TfrmDatabaseAutoBackup::closeEvent(QCloseEvent* event)
{
    if (!Finished)
        event->ignore();
}

void TfrmDatabaseAutoBackup::Timer1Timer()
{
    Timer1->stop();
    Thread->StartProgress();
    RunBackup();
}

void TfrmDatabaseAutoBackup::RunBackup()
{
    int status = 0;
    {
        TBusyCursor hourglass;
        // The backup is named after the set and the day: a set "ABC" on 5 March 2024 gives
        // "ABC20240305".
        const QString name = GetCurrentAccountSetName() + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const TProgressWait painting(*Thread);
        status = MaintenanceServer::BackupAccountSet(*DataModule1->GetServer(), DataModule1->CurrentDatabase, name);
    }
    Thread->PauseProgress();
    if (status == 0) {
        Thread->SetPosition(BackupProgress->maximum());
    } else if (status != -201) {
        QString caption;
        const QString text = BackupStatusMessage(status, caption);
        ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
    }
    Success = status == 0;
    // Set before accept(), because closeEvent() ignores a close for as long as this is false.
    Finished = true;
    accept();
}

bool IsAutoBackupDue(const QString& autoBackupDay, const QString& lastBackupDate, const QDate& loginDate)
{
    bool number = false;
    const int days = autoBackupDay.trimmed().toInt(&number);
    if (!number || days <= 0)
        return false;
    const QString last = lastBackupDate.trimmed();
    if (last.isEmpty())
        return true;
    const QDate lastDate = QDate::fromString(last, QStringLiteral("yyyy-MM-dd"));
    // A date that cannot be read counts as due. With an interval of 7 and a last backup on
    // 2024-03-01, a login on 2024-03-08 is 7 days later and due, one on 2024-03-07 is not.
    return !lastDate.isValid() || lastDate.daysTo(loginDate) >= days;
}

bool RunAutoBackup()
{
    if (!IsAutoBackupDue(GetSysValue(QStringLiteral("AutoBackupDay")), GetSysValue(QStringLiteral("LastBakupDate")),
                         GetLoginDate()))
        return false;
    bool succeeded = false;
    {
        TfrmDatabaseAutoBackup form(QApplication::activeWindow());
        ExecModal(form);
        succeeded = form.Succeeded();
        // After a failure the old date stays, so the backup is still due at the next call. The
        // date is written in the same yyyy-MM-dd form that IsAutoBackupDue() parses.
        if (succeeded)
            SetSysValue(QStringLiteral("LastBakupDate"), GetLoginDate().toString(QStringLiteral("yyyy-MM-dd")),
                        QStringLiteral("上次备份时间"));
    }
    return succeeded;
}
