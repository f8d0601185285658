#pragma once
// The voucher import and export wizard: vouchers leave the books as exchange files, with their
// accounts mapped and their records written as codes or names, and exchange files come back as
// vouchers after the server has checked every name and code and the operator has corrected what
// it did not know. Each imported voucher is saved through the same calls as a typed one; a
// voucher the server refuses is listed with its reason and the others go on.
#include "shell/BaseEditForm.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TQueryDataSet;
class TStringExGrid;

class TfrmOtherVoucherInputOutWizard : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmOtherVoucherInputOutWizard(QWidget* owner = nullptr);
    ~TfrmOtherVoucherInputOutWizard() override;

    enum TPage { Choice, Import_LoadFile, Advance, Export_SelectDate, ViewVoucher, Run };

    // The columns of the export preview and the import list beyond the 21 fields of a line.
    enum TListColumn {
        colState = 0,
        colDate = 1,
        colType = 2,
        colNumber = 3,
        colAttachments = 4,
        colSummary = 5,
        colAccount = 6,
        colDebit = 7,
        colCredit = 8,
        colMaker = 12,
        colDepartment = 16,
        colEmployee = 17,
        colSupplier = 18,
        colCustomer = 19,
        colQuantity = 20,
        colMakerId = 22,
        colEmployeeId = 23,
        colUnitId = 24,
        colDepartmentId = 25,
        colAccountId = 26,
        kListColumns = 27
    };

    QLabel* lbTitle;
    QStackedWidget* nbNavigator;
    QWidget* Pages[6];
    // Choice
    QRadioButton *rbExport, *rbImport;
    QLabel* labExplain;
    // Import_LoadFile
    QLineEdit* edtVoucherFile;
    QPushButton* btnBrowse;
    // Advance
    QLabel* labOption;
    QGroupBox *gbExportInfo, *gbInfoFormat, *gbMapping;
    QCheckBox *cbDepartment, *cbEmployee, *cbUnit, *cbQuantity;
    QRadioButton *rbCode, *rbName;
    TStringExGrid* sgAtyeConvert;
    QRadioButton *rbUseMapping, *rbNoMapping;
    QMenu* pmMapping;
    // Export_SelectDate
    QRadioButton *rbOwnFormat, *rbV800Format;
    QDateEdit *dtpBeginDate, *dtpEndDate;
    // ViewVoucher
    TStringExGrid* grdVoucherList;
    QLabel* labHint;
    // Run
    QLabel *lbFileTitl, *labEditHint, *labCheckHint;
    QProgressBar* pbProgress;
    QRadioButton *rbShowList, *rbShowErrors;
    QCheckBox* cbSingle;
    TStringExGrid* grdState;
    QListWidget* ltbErrorMessage;
    QPushButton* btnCheck;
    // The frame
    QPushButton *btnPrior, *btnNext, *btnRun, *btnExit;

    std::unique_ptr<TQueryDataSet> dstVoucherList;  // AAAABIO
    std::unique_ptr<TQueryDataSet> dstCheckLine;    // AAAABDS

    int WizardMode = 1;  // 1 import, 2 export
    bool MappingModified = false;
    QString FormatCode = QStringLiteral("2");
    int ImportCount = 0;  // earlier imports of the file read
    QString ExportedFile;  // the file the last export wrote

    // Sets the wizard up for the mode and turns to its first page (as the menu opens it).
    void Prepare(int mode);

    void btnNextClick();
    void btnPriorClick();
    void btnRunClick();
    void btnBrowseClick();
    void ChoiceClick();

    // The account mapping.
    void LoadMapping();
    void SaveMapping();
    void ChooseMappingAccount(int col, int row);
    void AddMappingRow();
    void DeleteMappingRow();
    void ClearMapping();
    void ReloadMapping();
    void MappingEnabledClick();

    // The export.
    void BuildExportPreview();
    bool WriteExportFile();

    // The import.
    bool ReadImportFile();
    bool CheckImportData();
    void CorrectImportCell(int col, int row);
    int StoreImportedVouchers();
    void ShowListOrErrors();

private:
    void ShowPage(TPage page);
    TPage Page() const;
    bool IsImport() const;
    bool CheckImportFile();
    void EnterAdvance();
    void LeaveAdvance();
    int RunMappingProc(const QString& mode, const QString& ownId = {}, const QString& fileCode = {},
                       const QString& type = {}, const QString& from = {}, const QString& to = {},
                       bool open = false);
    void SetMappingHeaders();
    bool MappingOwnColumn(int col) const;
    void SetupListColumns(TStringExGrid* grid, bool withSuffix);
    void SetColumnColour(int col, bool missing);
    bool CheckImportRow(int row);
    // What the server's check answered for the texts of a row (one id or not-found marker per
    // checked column). Kept for one data check: the lines of a file repeat a few names and codes.
    struct TLineCheck {
        bool Passed = false;
        QStringList Found;
    };
    const TLineCheck& CheckedLine(int row);
    void MarkImportedFile();
    void AdvanceProgress(int value);

    QByteArray FileBytes;      // the file as read, for the marker
    bool FileIsV800 = false;
    int UnreadableLines = 0;   // lines of the file that could not be read
    QHash<QString, TLineCheck> CheckedTexts;
};

// The menu's entry: 1 import, 2 export.
void OpenVoucherImportExport(int mode);
