#pragma once
// The initial set-up wizard of a new account set: the company's data, the code lengths of the
// account levels, the accounting system whose chart the server loads, the voucher-type group,
// the table-closing switch and the links of fixed assets, payroll and cashier to the ledger.
// Everything it keeps is a system value of the account set, one switch and the chart.
#include "shell/BaseEditForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TClientDataSet;
class TExEdit;
class TStringExGrid;

// The ten company values in the order of the first page.
inline constexpr int kCompanyValues = 10;

class TfrmInitSetup : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmInitSetup(QWidget* owner = nullptr);

    QGroupBox *Panel1, *Panel3, *Panel4, *PanelHidden;
    TExEdit* CompanyEdits[kCompanyValues];
    TStringExGrid* gdSetupA;
    QComboBox* cbcAccVocation;
    QGroupBox* rgVoucherClass;
    QButtonGroup* VoucherClassButtons;
    QListWidget* lbxVoucherType;
    QCheckBox *CheckBox3, *cbxSYS_GD_IN, *cbxSYS_GZ_IN, *cbxSYS_CN_IN, *cbxJXCAndCW, *cbxFixAndCW;
    TExEdit *edtCurrencyCode, *edtCurrencyName, *edtAdminID, *edtAdminName;
    QComboBox *cbxEnterpriseType, *cbxEnterCharacter;
    QPushButton *bbUp, *bbDown, *bbClose, *btnSaveIn;
    TClientDataSet* DataSetBasic;

    int Page = 1;
    int VocationAtOpening = 0;
    QString Iniover;
    bool Result = false;

    void InitInitSetup();
    void LoadInitSetupValues();
    void ShowInitSetupPage(int page);
    void SaveInitSetup();
    void VoucherTypeNames();
    // The list's choice of an accounting system by the user.
    void AccVocationChange(int position);
    // Checks the grid's current cell; false (with its message shown) when it is not a valid length.
    bool CheckCodeLengthCell();
    void bbUpClick();
    void bbDownClick();
    void btnSaveInClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SaveCompanyValues(bool withDescriptions);
    void LoadIndustryChart();
};

// Runs the wizard; true when it was finished with "完成(&F)".
bool ShowInitSetup();
