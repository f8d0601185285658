#pragma once
// The conditions of a cashier list: the account, the registration dates and, behind "高级选项",
// the reconciled (or posting) state, a period range or days outstanding, the settlement method and
// numbers, an amount range and the side. Kind 0 cash journal, 1 bank journal, 2 bank statement,
// 3 the cashier-to-ledger check.
#include "setup/SubjectSelect.h"
#include "shell/BaseEditForm.h"
#include "shell/CashierConditions.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class TExEdit;

class TfrmDailyQueryCond : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmDailyQueryCond(int kind, const TDailyQueryCond& conditions, QWidget* owner = nullptr);

    QWidget *pnlDefault, *pnlAdvance, *pnlInState, *pnVchlInState, *pnlDateCond, *pnlSettlementCond, *pnlOther;
    QLabel* lblDate;
    TExEdit *edtSubject, *edtSettlementType;
    QDateEdit *dtpStartDate, *dtpEndDate, *dtpStartDate2, *dtpEndDate2, *dtpEndDate3;
    QRadioButton *rdoIn, *rdoNotIn, *rdoAll, *rdoIn1, *rdoNotIn1, *rdoAll1;
    QRadioButton *rdoPeriodRange, *rdoDateRange, *rdoNotInDayCount;
    QStackedWidget* nbDateCond;
    QComboBox *cbStartPeriod, *cbEndPeriod;
    QLineEdit *edtDayCount, *edtStartNo, *edtEndNo, *edtStartTotal, *edtEndTotal;
    QGroupBox* rgrpDirection;
    QList<QRadioButton*> Directions;
    QPushButton *btnAdvance, *btnCancel, *btnOk;

    int ChosenState = 2;
    int ChosenRangeType = 0;
    TDailyQueryCond Working;
    const int Kind;
    TSubjectList Subjects;
    int SelectorMode = 1;
    QString RangeStart, RangeEnd;
    QString SettlementTypeID;

    void FillDailyQueryCond();
    void StoreDailyQueryCond();
    // The date checks; each answers false after its message, with the picker set back.
    bool CheckStartDate();
    bool CheckEndDate();
    bool CheckStartDate2();
    bool CheckEndDate2();
    void btnAdvanceClick();
    void btnOkClick();
    void SubjectButtonClick();
    void SettlementButtonClick();
    void StartPeriodChanged();
    void EndPeriodChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseRangeType(int type);
    void LeaveAmountBox(QLineEdit* box);
    int DirectionIndex() const;
};

// Runs the dialog on a copy of the conditions; true (and the conditions replaced) on "确定".
bool SelectDailyQueryCond(int kind, TDailyQueryCond& conditions);
