#pragma once
// "系统升级": brings the open account set's tables and procedures up to this client's version
// by asking the server to run its database scripts, or gives a linked product's database the
// tables and procedures of these books (mode 5). A progress bar moves while the server works.
#include "shell/BaseForm.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TProgressThread;

// The version the tables and procedures must carry, upper-cased.
inline constexpr const char* kDatabaseVersionText = "CW9.31";

class TupdateForm : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TupdateForm(int mode, QWidget* owner = nullptr);
    ~TupdateForm() override;

    int Tag() const { return Mode; }
    bool Succeeded() const { return Success; }
    TProgressThread& Progress() { return *Thread; }

    QPlainTextEdit* Memo1;
    QLabel* lblContents;
    QProgressBar* UpdateProgress;
    QPushButton* bbUpgrade;
    QPushButton* bbExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TStep {
        QString Script;
        QString VersionName;  // the system value checked afterwards
        QString MissingText;
        QString FailureText;
        QString FailureCaption;
    };
    void bbUpgradeClick();
    void RunTableStep();
    void RunProcedureStep();
    bool ConfirmTableStep();
    void RunStep(const TStep& step);

    int Mode;
    bool Success = false;
    std::unique_ptr<TProgressThread> Thread;
};

// Modes 1 (tables and procedures), 2 (tables), 3 (procedures) and 5 (create both); false at once
// for a mode outside 1 to 5.
bool ShowUpdateForm(int mode);
