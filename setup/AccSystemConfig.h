#pragma once
// The system configuration window: company details, the automatic-backup interval, the five
// decimal-place settings and the configuration switches of the open account set.
#include "shell/BaseEditForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TExEdit;
class TQueryDataSet;
class TStringExGrid;

class TConfigForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TConfigForm(QWidget* owner = nullptr);
    ~TConfigForm() override;

    QTabWidget* ConBook;
    QWidget* Syscon_Sheet;
    QWidget* Decimal_Sheet;
    QWidget* Grid_Sheet;
    TExEdit* FullName_Edit;
    TExEdit* Name_Edit;
    TExEdit* LegalMan_Edit;
    TExEdit* TelCode_Edit;
    TExEdit* FaxNo_Edit;
    TExEdit* Address_Edit;
    TExEdit* TaxNumber_Edit;
    TExEdit* Bank_Edit;
    QComboBox* cbxAutoBackup;
    TExEdit* Edit_QtyDecimal;
    TExEdit* Edit_PriDecimal;
    TExEdit* Edit_SumDecimal;
    TExEdit* Edit_DisDecimal;
    TExEdit* Edit_TaxDecimal;
    QSpinBox* UpDown_QtyDecimal;
    QSpinBox* UpDown_PriDecimal;
    QSpinBox* UpDown_SumDecimal;
    QSpinBox* UpDown_DisDecimal;
    QSpinBox* UpDown_TaxDecimal;
    QCheckBox* Check_QtyDecimal;
    QCheckBox* Check_PriDecimal;
    QCheckBox* Check_SumDecimal;
    TStringExGrid* SG_Config;
    QPushButton* Save_Button;
    QPushButton* Close_Button;
    std::unique_ptr<TQueryDataSet> Cds_Syscon;
    std::unique_ptr<TQueryDataSet> Cds_WriteSyscon;
    std::unique_ptr<TQueryDataSet> Cds_Sysdata;

    // "C" the switches of the books, "J" those of the inventory side, any other letter all.
    QChar Kind = QLatin1Char('C');
    int SwitchStates[101] = {};
    bool CompanyModified = false;
    bool SwitchesModified = false;

    // Reads the system values and the switches into the window; false when a read was refused
    // (the window must not be shown).
    bool LoadConfig();
    bool ReadSystemValues();
    bool ReadSwitches();
    bool SaveSettings();
    bool SaveSwitches();

    void SaveActionExecute();
    void CloseActionExecute();
    void ModiflyActionExecute();
    void cbxAutoBackupChange();
    // The private message the backup choice posts to the window: the choice becomes its days.
    void BackupChoiceToDays();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillControls();
    void FillSwitchList();
};

// Opens the window modally (kind letter as TConfigForm::Kind); the switches and number formats
// are loaded before and after it.
void ShowSystemConfig(QChar kind);
