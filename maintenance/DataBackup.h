#pragma once
// "备份与恢复账套": backs the open account set up into the server's backup folder, lists and
// deletes the backups kept there, and restores one into a new account set; in mode "DEMO" it
// restores the demonstration set from the server's "Demo" folder for the login wizard.
#include "shell/BaseForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TExEdit;
class TStringExGrid;

class TfrmDataBackup : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmDataBackup(QWidget* owner = nullptr);

    // Modes "B", "R", "B1", "R1" and "DEMO".
    void PrepareForMode(const QString& mode);
    void FillList();
    bool Succeeded() const { return Success; }

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QPlainTextEdit* BackupNote;
    QPlainTextEdit* RestoreNote;
    TExEdit* edtBackupFile;
    TExEdit* edtRestoreZT;
    TExEdit* edtDataRestoreDB;
    TStringExGrid* MainGrid;
    QPushButton* bbDelete;
    QPushButton* bbYes;
    QPushButton* bbCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PageChanged();
    void bbYesClick();
    void bbDeleteClick();
    void MainGridClick();
    void Backup();
    void Restore();
    bool BackupNameRefused(const QString& name);
    QString CurrentRowName() const;
    void ReportBackup(int status);
    void ReportRestore(int status, const QString& file);

    bool Success = false;
    QString Mode;
    QString FolderName = QStringLiteral("Backup");
    QString FolderPath;
};

// The message of a backup's status and its caption, as the backup window and the automatic
// backup show them.
QString BackupStatusMessage(int status, QString& caption);

// Creates the window for the mode, fills the list, shows it modally; the outcome of the last
// backup or restore (false when none was made).
bool ShowDataBackup(const QString& mode);
