#pragma once
// The wage payment: the balance of wages payable proposed as the amount, paid from a bank account
// with a payroll voucher of two lines, and paid again after the latest payment is undone.
#include "shell/BaseEditForm.h"

class QAction;
class QComboBox;
class QDateEdit;
class QSpinBox;
class TClientDataSet;
class TExEdit;
struct TAccBaseRecord;

class TfmPayment : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfmPayment(QWidget* owner = nullptr);

    TExEdit* Edit1;
    QSpinBox* udYear;
    QComboBox* cbMonth;
    QDateEdit* DatePicker;
    TExEdit* AEdit;
    TExEdit* SubjectEdit;
    TExEdit* OpEdit;
    TExEdit* TotalEdit;
    QAction *Action1, *Action2, *Action3;
    TClientDataSet* QueryDataSet2;

    QString BankID, WageID, MonthStart, HandlerID;
    int BillID = -1;
    double PayableTotal = 0;

    // The dialog as the command opens it: the login date's month, the payable read.
    void Prepare();
    // The month start from the year and month shown, and the payable read again.
    void ReadMonthAndPayable();
    void SetBank(const TAccBaseRecord& subject);
    void SetHandler(const TAccBaseRecord& employee);
    // "凭证": true when the voucher was made.
    bool Action1Execute();
    // "重新支付".
    void Action2Execute();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ChooseBank();
    void ChooseHandler();
    bool Valid();
};

void ShowPayment();
