#pragma once
// The result of a manual reconciliation ("多功能提示框"): the journal's and the statement's sums
// of the chosen lines, the amounts that must agree one above the other, and the verdict.
#include "shell/BaseEditForm.h"

class QLabel;
class QPushButton;

class TfrmMultiMsgBox : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmMultiMsgBox(double journalDebit, double journalCredit, double statementDebit, double statementCredit,
                    QWidget* owner = nullptr);

    QLabel *labJournalDebit, *labJournalCredit, *labStatementCredit, *labStatementDebit, *labResult;
    QPushButton* btnOk;
};

void ShowCheckResultBox(double journalDebit, double journalCredit, double statementDebit, double statementCredit);
