#pragma once
// The range of check dates whose reconciliation is cancelled ("取消对账").
#include "shell/BaseEditForm.h"

class QDateEdit;
class QPushButton;

class TfrmCancelCheck : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmCancelCheck(const QString& startDate, const QString& endDate, QWidget* owner = nullptr);

    QDateEdit *dtpStartDate, *dtpEndDate;
    QPushButton *btnOk, *btnCancel;
};

// True, and both texts rewritten as "YYYY-MM-DD", when the dialog is confirmed. An empty or
// unreadable text starts from today.
bool SelectCancelCheckRange(QString& startDate, QString& endDate);
