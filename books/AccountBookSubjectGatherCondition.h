#pragma once
// The condition of the subject summary and subject balance tables: the period, the voucher
// maker, the account level, a limit by voucher type or by debit and credit accounts, a range of
// voucher numbers or of dates, and which vouchers count.
#include "setup/SubjectSelect.h"
#include "shell/BaseEditForm.h"

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TExEdit;

struct TGatherCond {
    int Period = 0;         // 0 the whole current year, 1 to 12 one period
    int LimitMode = 0;      // 0 by voucher type, 1 by accounts
    int VoucherTypeID = 0;  // 0 every type (always 0 in account mode)
    QString DebitSubjectIDs, LendSubjectIDs;      // comma texts (account mode only)
    QString DebitSubjectNames, LendSubjectNames;
    QString DebitSubjectCodes, LendSubjectCodes;
    int SubjectLogic = 0;    // 0 "并且", 1 "或者"
    int DebitCondition = 0;  // 0 "包含", 1 "不含"
    int LendCondition = 0;
    QString OperatorID;      // the maker; empty for any
    QString OperatorName;
    int SubLevel = 0;        // 0 "第一级" … 3 "第四级"
    int RangeMode = 0;       // 0 voucher numbers, 1 dates
    QString RangeStart, RangeEnd;
    int VoucherState = 0;    // 0 posted, 1 unposted, 2 all
    QString VoucherTypeName;
};

class TfrmAccountBookSubjectGatherCondition : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccountBookSubjectGatherCondition(QWidget* owner = nullptr);
    ~TfrmAccountBookSubjectGatherCondition() override;

    QComboBox *cbPeriod, *cbSubLevel, *cbVoucherType, *cbLogic, *cbDebitCondtion, *cbLendCondtion;
    TExEdit *edtInputNo, *edtDebitSubject, *edtLendSubject;
    QRadioButton *rdoVoucherType, *rdoSubjectLimit;
    QRadioButton *rdoKeepAccount, *rdoNonKeepAccount, *rdoAll;
    QRadioButton *rdoVoucherNoRange, *rdoDateRange;
    QGroupBox* pnlSubjectLimit;
    QLineEdit *edtStartNo, *edtEndNo;
    QDateEdit *dtpStartDate, *dtpEndDate;
    QPushButton *btnOk, *btnCancel;
    std::unique_ptr<TClientDataSet> dstVoucherType;

    TGatherCond Cond;  // the working copy
    TSubjectList DebitSubjects, LendSubjects;
    QString PeriodStart, PeriodEnd;
    QString MakerID;
    QString GroupNo;

    void FillControls();
    void ReadControls();
    void CheckStartDate();
    void CheckEndDate();

private:
    void LoadVoucherTypes();
    void LimitModeClick();
    void RangeModeClick();
    void PeriodChange();
    void ComputePeriodDates();
    void EnableNumberBoxes(bool enabled);
    void EnableDateOrNumberRange();
    void FollowPanelHeight();
    bool TypeAllowsNumbers() const;
    void PickMaker();
    void PickSubjects(TSubjectList& list, TExEdit* edit);
    bool RefuseDate(QDateEdit* picker, const QString& text, const QString& resetTo);
    void btnOkClick();

    bool checkingDate_ = false;
};

// Edits a copy of the condition; true, with the condition changed, only when confirmed.
bool SelectSubjectGatherCondition(TGatherCond& condition);
