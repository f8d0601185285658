#pragma once
// The dialog that asks for a reconciliation group number: digits only, at most 10 of them.
#include "shell/BaseEditForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmAccSetGroupIDDlg : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccSetGroupIDDlg(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton *btnOK, *btnCancel;
    QGroupBox* RadioGroup1;
    QRadioButton *rbThisLine, *rbThisVoucher;

    // Hides the option group and takes its height off the dialog.
    void HideOptions();

protected:
    void showEvent(QShowEvent* event) override;
};

// The number the operator enters, starting from text; false when cancelled.
bool SelectGroupNumber(QString& text);
