#pragma once
// The general ledger: one account at a time, its opening balance and month by month its debit,
// credit, running balance and cumulative figures, stepping through the accounts of a range.
#include "books/AccountBookLedgerCondition.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class TExEdit;
class TStringExGrid;

class TAccountLedgerForm : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TAccountLedgerForm(QWidget* owner = nullptr);
    ~TAccountLedgerForm() override;

    TExEdit* Atype_Edit;
    QLabel* Edit_AccPath;
    QComboBox* DisMode_Box;
    QAction *tbUpAcc, *tbDownAcc, *tbBalance, *tbDetail, *tbCompare, *tbQuery, *tbExit;

    int ModuleNumber = 0;
    TAccountRecord Condition;
    std::unique_ptr<TStringExGrid> AccountList;
    int Position = 0;
    QString AccountID;
    bool CheckQty = false;

    bool LoadRange();
    void SetupColumns();
    void RefreshLedger();
    void ShowAccountAt(int row);
    void tbQueryClick();
    void tbDetailClick();
    void Atype_EditKeyDown();
};

void ShowAccountLedger(int module);
