#pragma once
// The search dialog ("票据查询") of the bank bill register: a counterparty (a part of its name, or
// a business unit chosen) and whether the bills are finished.
#include "shell/BaseEditForm.h"

class QButtonGroup;
class QPushButton;
class QRadioButton;
class TExEdit;

class TfrmTicketFind : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmTicketFind(QWidget* owner = nullptr);

    TExEdit* edtTicketNo;
    QButtonGroup* rgFinish;
    QPushButton *bbYes, *bbCancel;

    // The finish filter of the chosen item: -1 all, 1 finished, 0 unfinished, -2 due and
    // unfinished.
    int FinishFilter() const;
    void ChooseCounterparty();
};

// True when confirmed; counterparty and finish then hold the chosen filter (reserved is handed
// back as it came).
bool FindTicket(QString& reserved, QString& counterparty, int& finish);
