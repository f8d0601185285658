#pragma once
// The latest figures of one account: opening balance, this period's and the accumulated debit
// and credit, and the current balance, in money and in quantity.
#include "shell/BaseEditForm.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TStringExGrid;

class TfrmCurBalance : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmCurBalance(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QLabel *lbAFullName, *lbAAudit, *lbDate, *lbQtyUnit, *lbMType;
    TStringExGrid* sgCurBalance;
    QPushButton* Button1;

    // False when the account cannot be read (deleted, or the server failed); it has said so.
    bool LoadFigures(const QString& accountId);

private:
    void LoadQuantities(const QString& account, const QString& period);
};

// Shows the window on the account; false when its figures could not be read.
bool ShowCurrentBalance(const QString& accountId);
