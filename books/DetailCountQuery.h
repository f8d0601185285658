#pragma once
// The condition of the detail ledger: an account range, a range of months and whether unposted
// vouchers count, with the operator's saved conditions on the left.
#include "books/BookConditionParts.h"
#include "shell/BaseEditForm.h"
#include "shell/SqlAccess.h"

#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;
class TExEdit;
class TMyBooksBox;
class TStringExGrid;

class TFrmDetailCountQuery : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TFrmDetailCountQuery(TStringExGrid& accounts, QWidget* owner = nullptr);

    TExEdit *Edit_SAtype, *Edit_EAtype;
    QComboBox *ComBox_SPeriod, *ComBox_EPeriod;
    QRadioButton *Accounte_Excluded, *Accounte_Included;
    QPushButton *OkAction, *CloseAction;
    TMyBooksBox* MyBooks;

    // The condition being edited; Confirmed after OK.
    TEveryRecord Condition;
    bool Confirmed = false;

    void ApplyDefaults();
    // The range, months and choice of unposted vouchers of an earlier condition, when its start
    // account is in the list (an end account not in it becomes the start account).
    void ShowCondition(const TEveryRecord& condition);
    void ChooseStartAccount();
    void ChooseEndAccount();
    bool ResolveStartAccount();
    bool ResolveEndAccount();
    void OkActionClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TakeStartAccount(int row);
    QVariantList SavedSlots() const;
    void ApplySavedSlots(const QStringList& conditions);
    bool CheckBeforeStore();
    TStringExGrid& Accounts;
    TConditionPeriods Periods;
};

// Runs the dialog on the condition, showing its range when it names one and no saved set is in
// use; false (the condition
// unchanged) when cancelled or when the account list cannot be read.
bool SelectDetailLedgerCondition(TEveryRecord& condition);
