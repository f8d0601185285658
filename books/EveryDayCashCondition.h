#pragma once
// The condition of a cash or bank journal: the account among the cash (or bank) accounts, the
// range as periods or dates, and what the journal shows, on three tabs that can be stepped
// through.
#include "shell/BaseEditForm.h"
#include "shell/SqlAccess.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TExEdit;
class TStringExGrid;

// A radio group of two items; the index of the one chosen.
struct TChoicePair {
    QGroupBox* Group = nullptr;
    QRadioButton* Items[2] = {nullptr, nullptr};
    int ItemIndex() const;
    void SetItemIndex(int index);
};

class TSEveryAtypeForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TSEveryAtypeForm(QChar kind, TStringExGrid& accounts, QWidget* owner = nullptr);

    QTabWidget* Main_Control;
    TExEdit* AtypeUser_Edit;
    TChoicePair TimeMode_Group, Other_Group, Visible_Group, Accounte_Group, Abolish_Group;
    QGroupBox *Period_Group, *Date_Group;
    QComboBox *StartPeriod_Box, *EndPeriod_Box;
    QDateEdit *StartDate_Edit, *EndDate_Edit;
    QPushButton *Up_Button, *Next_Button, *Ok_Button, *Cancel_Button;

    TEveryRecord Chosen;  // the account, range and choices after OK
    bool Confirmed = false;

    bool LoadJournalAccounts();
    // The account, range and choices of an earlier condition, when its account is in the list.
    void ShowCondition(const TEveryRecord& condition);
    bool FindTypedAccount();
    // The typed account, or false after the message that it names none.
    bool TakeTypedAccount();
    void SelectTimeActionExecute();
    void SelectAtypeActionExecute();
    void OkActionExecute();

private:
    void SelectPageActionExecute();
    void ApplyDefaults();
    const QChar Kind;
    TStringExGrid& Accounts;
};

// Runs the dialog, showing the condition's account and choices when it names one; on OK writes the account, range and choices into the condition (its
// EAtypeId and CheckQty stay) and answers true.
bool SelectEveryAtype(QChar kind, TEveryRecord& condition);
