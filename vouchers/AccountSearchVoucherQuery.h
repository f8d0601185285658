#pragma once
// The voucher search: a panel of conditions (dates, type, numbers, description, period, red
// reversal, review and posting state, unit, employee, department, maker, auditor, poster, line
// summary, account, amounts) turned into the server's condition text, and the list of the lines
// found. From the list a voucher is opened, reversed by a red voucher, copied into the drafts,
// or, once reversed, deleted with its counterpart.
#include "shell/BaseQueryForm.h"

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QPushButton;
class QTabWidget;
class TExEdit;
class TPlace;
class TQueryDataSet;
template <class TWindow>
class TWindowBuilder;

class TSearchVoucherForm : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TSearchVoucherForm(QWidget* owner = nullptr, bool mdiChild = false);
    ~TSearchVoucherForm() override;

    // Condition panel.
    QFrame* pnlFindClient;
    QTabWidget* PageControl1;
    QDateEdit *StartDate_Edit, *EndDate_Edit;
    QComboBox *VohcherType_Box, *VchPeriod_Box, *Vchredword_Box, *VchCheck_Box, *VchAccount_Box;
    TExEdit *edtNumberBegin, *edtNumberEnd, *Vchsummary_Edit;
    TExEdit *Btype_Edit, *Etype_Edit, *Dtype_Edit, *MakeVch_Edit, *CheckE_Edit, *Account_Edit;
    TExEdit *VchMemo_Edit, *Atype_Edit, *DebitTotal_Edit, *LendTotal_Edit;
    QGroupBox *Debit_RadioGroup, *Lend_RadioGroup;
    QButtonGroup *DebitChoice, *LendChoice;
    QPushButton *bbFindYes, *bbNo;
    QAction *tbBillMode, *tbQuery, *tbRestore, *tbRed, *tbCopy, *tbDel, *tbExit;

    TQueryDataSet* QueryExDataSet;
    TQueryDataSet* qdsRed;
    TQueryDataSet* MyDataSet;

    int ModuleID = 0;
    QChar SearchMode = u'S';
    int SelectedBillID = 0;
    QString SearchCondition;
    std::array<int, 6> VoucherTypeIDs{};
    // The ids chosen through the selectors.
    QString AccountID, UnitID, EmployeeID, DepartmentID, MakerID, AuditorID, PosterID;

    void BuildResultColumns();
    // Step 1 on opening; steps 2 and 3 (types and the conditions' reset) also on "恢复设置".
    void PrepareWindow(bool opening);
    // Builds SearchCondition from the panel; false (after its message) when a box is too long.
    bool BuildCondition();
    // AAAABHD: "S" with the condition, "V" the voucher types in use.
    bool RunVoucherSearch(const QString& mode, const QString& condition);
    void FillList();
    // The whole search: the condition rebuilt, the procedure run, the list filled.
    void bbFindYesClick();
    void bbNoClick();
    void ShowConditionPanel();
    void OpenSelectedVoucher();
    // Positions QueryExDataSet on the record behind a list row; false for a blank row.
    bool LocateRowRecord(int row);

    void tbRedClick();
    void tbRefreshClick() override { bbFindYesClick(); }
    void tbCopyClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TExEdit* SelectorEdit(TWindowBuilder<TSearchVoucherForm>& b, QWidget* page, const char* name, const TPlace& place,
                          QString* id, QChar kind);
    void ChooseRecord(TExEdit* edit);
    void ResetConditions();
    bool LoadVoucherTypes();
    void ShowRedCaption(int row);
    QString RecordText(const char* field) const;
    int RecordInt(const char* field) const;
    bool DeleteThroughProcedure(int billId);

    std::unique_ptr<TQueryDataSet> queryOwner_, redOwner_, myOwner_;
    QMap<TExEdit*, QPair<QString*, QChar>> selectors_;
};

// The voucher search from the menu (mode 'S', a window of the main window, answers 0) or for
// the voucher window (any other mode, modal, answers the voucher chosen or 0).
int OpenVoucherSearch(int moduleId, QChar mode);
