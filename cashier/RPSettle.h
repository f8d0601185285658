#pragma once
// The settle date of the cashier books ("出纳轧账"): lines on or before it can no longer change;
// it moves forward by settling and back one step by the undo.
#include "shell/BaseEditForm.h"

class QDateEdit;
class QPushButton;

class TfrmRPSettle : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmRPSettle(QWidget* owner = nullptr);

    QDateEdit* dtpSettleDate;
    QPushButton *btnUnOk, *btnOk, *btnCancel;

    void btnOkClick();
    void btnUnOkClick();
};

void ShowRPSettle();
