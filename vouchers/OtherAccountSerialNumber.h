#pragma once
// Renumbering the current period's vouchers: the server writes their numbers again as an
// unbroken sequence per voucher type, from 1 or on from the previous periods as the voucher
// numbering switch says.
#include "shell/BaseEditForm.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TExEdit;

class TfrmAccountSerialNumber : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccountSerialNumber(QWidget* owner = nullptr);

    QLabel* Label1;
    QPushButton* bbYes;
    QPushButton* bbCancel;
    TExEdit* edtPeriod;
    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;

    // Shows the current period and the dialog, modally.
    void PrepareSerialNumber();
    void bbYesClick();
    void bbCancelClick();
    // True after a renumbering the server carried out.
    bool Renumbered() const { return result_; }

private:
    bool result_ = false;
    int period_ = 0;
};

// The menu's 自动编号; the module number is not used.
void ShowAccountSerialNumber(int moduleNumber);
