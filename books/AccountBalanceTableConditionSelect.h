#pragma once
// The condition of the trial balance: a range of months, the account level, and whether
// unposted vouchers and accounts without figures are included.
#include "shell/BaseEditForm.h"

class QButtonGroup;
class QComboBox;
class QPushButton;

class TSBalanceForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TSBalanceForm(QWidget* owner = nullptr);

    QComboBox *ComBox_SPeriod, *ComBox_EPeriod, *Class_Box;
    QButtonGroup *Accounte_Group, *Visible_Group;
    QPushButton *OkAction, *CloseAction;

    bool Confirmed = false;
    int Level = 0, IncludeUnposted = 0, ShowEmpty = 0, FirstPeriod = 0, LastPeriod = 0;

    void OkActionExecute();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// Starts at the current period, the first level, "不包括" and "显示"; the five values come back
// also when cancelled. True only when "确定(&O)" closed the dialog.
bool SelectBalance(int& level, int& includeUnposted, int& showEmpty, int& firstPeriod, int& lastPeriod);
