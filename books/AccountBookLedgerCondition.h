#pragma once
// The condition of the general ledger: a range of account codes and of levels, and whether only
// accounts without sub-accounts are listed.
#include "shell/BaseEditForm.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class TExEdit;
class TStringExGrid;

struct TAccountRecord {
    QString StartAtype;  // "0" when left blank
    QString EndAtype;    // 51 nines when left blank
    int StartClass = 0;  // the dialog's levels plus 1
    int EndClass = 0;
    bool IfLast = false;
};

class TSAccountAtypeForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TSAccountAtypeForm(TStringExGrid& accounts, QWidget* owner = nullptr);

    TExEdit *StartAtype_Edit, *EndAtype_Edit;
    QSpinBox *StartClass_Edit, *EndClass_Edit;
    QCheckBox* IfLast_Box;
    QPushButton *OkAction, *CloseAction;
    bool Confirmed = false;

    TAccountRecord Condition() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PickInto(TExEdit* edit);
    TStringExGrid& Accounts;
};

// Always starts from blank codes, levels 1 and every account; the values come back also when
// cancelled; true when confirmed.
bool SelectAccountAtype(TAccountRecord& condition);
