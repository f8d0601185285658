#pragma once
// The year-end close: after a second confirmation the server backs the account set up under a
// dated name and closes the year; the closing balances become the openings of the next year.
// Every check of the year's state is the server's.
#include "shell/BaseEditForm.h"

class QAction;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class TYearCloseForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TYearCloseForm(QWidget* owner = nullptr);

    QAction* ShowAction;
    QAction* OkAction;
    QAction* CloseAction;
    QPushButton* Start_Button;
    QPushButton* Close_Button;
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1;

    void OkActionExecute();
    void CloseActionExecute();
    void RunYearEndClose();

protected:
    // The memo passes the focus on to the start button.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Y" + the database name + the login date as eight digits.
QString YearEndBackupName(const QString& databaseName, const QDate& loginDate);

// The menu's 年终结存; the module number is not used.
void OpenYearEndClose(int moduleNumber);
