#pragma once
// The dialog that opens the books in a chosen period, or takes them back to the opening state
// while nothing is posted. The server checks and marks the opening; the dialog chooses the
// period, writes the period values and says what the server answered.
#include "shell/BaseEditForm.h"

class QLabel;
class QPushButton;
class TClientDataSet;

class TfrmAccInitAccount : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccInitAccount(QWidget* owner = nullptr);

    QPushButton* bbStartAcc;
    QPushButton* bbUnStartAcc;
    QPushButton* bbExit;
    TClientDataSet* cdsExecSql;
    int Status = 0;

    void FormShow();
    void bbStartAccClick();
    void bbUnStartAccClick();
    void bbExitClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The period holding the login date, or the login date's month when none does.
    QString ProposedPeriod();
    void ReportOpening(int status, const QString& period, const QString& loginDate);
};

// Shows the dialog modally; the number is not used.
void ShowAccInitAccount(int number);
