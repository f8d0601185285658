#pragma once
// "账套自动备份": when the program closes, backs the open account set up on the server if the
// set's values say a backup is due, with a progress bar while the server works.
#include "shell/BaseForm.h"

#include <QDate>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
class TProgressThread;

class TfrmDatabaseAutoBackup : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmDatabaseAutoBackup(QWidget* owner = nullptr);
    ~TfrmDatabaseAutoBackup() override;

    bool Succeeded() const { return Success; }

    QLabel* Label1;
    QLabel* Label2;
    QProgressBar* BackupProgress;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1Timer();
    void RunBackup();
    void MoveToDesktopCentre();

    bool Success = false;
    bool Finished = false;
    std::unique_ptr<TProgressThread> Thread;
};

// Due when the interval (AutoBackupDay, days; not a number counts as 0) is above 0 and the last
// backup (LastBakupDate) is empty or at least that many days before the login date.
bool IsAutoBackupDue(const QString& autoBackupDay, const QString& lastBackupDate, const QDate& loginDate);

// Makes the backup when it is due; true when one was made. On success LastBakupDate becomes the
// login date.
bool RunAutoBackup();
