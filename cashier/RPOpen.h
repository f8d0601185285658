#pragma once
// Enabling the cashier books ("出纳账启用") once a start month is chosen and every bank account's
// openings agree, and disabling them while no cashier entry exists.
#include "shell/BaseEditForm.h"

class QPushButton;

class TfrmRPOpen : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmRPOpen(QWidget* owner = nullptr);

    QPushButton *btnOk, *bbCancel, *btnCancel;

    void btnOkClick();
    void bbCancelClick();
    // Each says why it refused, except when the server refused the system value.
    bool EnableCashier();
    bool DisableCashier();
};

void ShowRPOpen();
