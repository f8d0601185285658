#pragma once
// The cheque purchase ("支票购入"): a range of numbers of one bank account, each registered as an
// unused cheque; the whole range is checked for numbers already registered before any is.
#include "shell/BaseEditForm.h"

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class TExEdit;

class TFrm_buycheck : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrm_buycheck(QWidget* owner = nullptr);

    TExEdit* KivPickEdit1;
    QComboBox* ComboBox1;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QDateTimeEdit* Date1;
    QPushButton *b_ok, *b_out;

    QString BankID;
    // True once a purchase registered numbers.
    bool Purchased = false;

    void b_okClick();
    // Whether the range holds no more numbers than MaxChequeNo allows; the message when not.
    bool RangeWithinLimit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CheckInput();
    // The first number of the range the bank account already has, empty when none; nullopt
    // after the message when the register could not be read.
    std::optional<QString> FirstRegistered();
    void Register();
};

// The register's and the purchase dialog's bank picker: the accounts under the bank-deposit
// account, one leaf; on OK the id and the box's name change.
bool ChooseChequeBank(QString& bankId, QLineEdit& box);

// The purchase limit: MaxChequeNo when it is a whole number above 0, else 50.
int ChequePurchaseLimit(const QString& maxChequeNo);

bool BuyCheques(QString& bankId);
