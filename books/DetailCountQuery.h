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
    void ChooseStartAccount();
    void ChooseEndAccount();
    bool ResolveStartAccount();
    bool ResolveEndAccount();
    void OkActionClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TakeStartAccount(int row);
    QVariantList SavedSlots() const;
    void ApplySavedSlots(const QStringList& conditions);
    bool CheckBeforeStore();
    TStringExGrid& Accounts;
    TConditionPeriods Periods;
};

// Runs the dialog on the condition; false (the condition unchanged) when cancelled or when the
// account list cannot be read.
bool SelectDetailLedgerCondition(TEveryRecord& condition);
