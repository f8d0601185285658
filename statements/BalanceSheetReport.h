#pragma once
// The financial report window: one statement (the balance sheet, the income statement, the
// cash-flow statement, the profit distribution, or a custom report) for one period, with its
// values on the tab "报表" and its formulas on the tab "计算公式". The operator chooses the period
// and recalculates, edits formulas, saves them, locks them, audits and stores the report, and
// checks the formulas.
#include "shell/BaseQueryForm.h"
#include "statements/ReportDefinitions.h"
#include "statements/core/AccountFunctions.h"

class QDateEdit;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolButton;
class TClientDataSet;

class TfrmZcfz : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    TfrmZcfz(int moduleNo, int reportTag, QWidget* owner = nullptr);
    ~TfrmZcfz() override;

    QLabel* Label1;
    QLineEdit* KivEdit1;
    QLabel* Label2;
    QDateEdit* DatePicker;
    QLabel* Label3;
    QLineEdit* KivEdit2;
    QTabBar* TabControl1;
    QWidget* pnlFormula;
    QLabel* pnlCell;
    QToolButton *btnInsert, *btnDelete, *btnReIndex, *btnAllowHand;
    QLineEdit* FormulaEdit;
    TStringExGrid* FormulaGrid;
    TStringExGrid* gdPool;
    TStringExGrid* gdCarry;  // the rounding markers of the value grid's cells
    TClientDataSet *cdsSubjectAccount, *cdsSubjectCapital;
    QLabel *Label4, *edit_Print_Date;  // hidden: the period label the print shows
    QMenu *PopData, *popFormula;
    QAction *acBalanceFormula, *acImport, *acExport;
    QAction *acEditOK, *acEditCancel;  // enabled while a formula is being typed
    QAction *tbOpen, *tbSelect, *tbConversion, *tbCompare, *tbLockFormula, *tbCheckFormula, *tbFormulaGuide,
        *tbRefresh, *tbSave, *tbExit;

    TReportWindowState State;
    bool Modified = false;
    bool CalculationErrorShown = false;
    bool WholeYear = false;

    // Loads the report and calculates it; false (the window stays hidden) when it cannot load.
    bool OpenReportWindow();

    void CalculateReport();
    void SetModified(bool flag);
    void tbRefreshClick();
    void tbSaveClick();
    void tbLockFormulaClick();
    void tbSelectClick();
    void tbCheckFormulaClick();
    // The formula wizard on the current formula cell; nothing while the formulas are locked.
    void tbFormulaGuideClick();
    // The check equations of this statement, or those between the statements.
    void tbConversionClick();
    void tbCompareClick();
    // The report in a larger unit with its rounding balance formulas restored.
    void acBalanceFormulaExecute();
    // A saved report of this report chosen from its list, with its values.
    void tbOpenClick();
    // The grid of the tab shown written to a report file, or a report file read into the values
    // (the audit cleared) or into the formulas (unless locked), which are calculated at once.
    void acExportExecute();
    void acImportExecute();
    void SetCommandsEnabled(bool flag);
    // The formula of the current formula-grid cell as typed into the edit box.
    void CommitFormulaEdit();
    void CancelFormulaEdit();
    void InsertFormulaRow();
    void DeleteFormulaRow();
    void SetTab(int index);

protected:
    void PrintPopupMenuBeforePrint(QObject* sender, bool& canPrint) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool IsSystemStatement() const;
    void SetReportColumns();
    bool InitReportWindow();
    void PrepareReportFigures();
    void PrepareCashFlowFigures();
    void LoadReportAccounts();
    void LoadCashFlowItems();
    void SetLocked(bool locked);
    // Formulas are typed only with manual editing on and the formulas unlocked.
    bool FormulaEditable() const;
    void SetEditActionsEnabled(bool enabled);
    void FormulaCellSelected(int col, int row);
    void ShowFormulaCell();
    void ShowFormulaCell(int col, int row);
    QString GetTitleText() const;
    QString PeriodCaption() const;
    void BuildPopupMenus();
    void ShiftFormulaRows(bool insert);
    void ImportValues(const QString& fileName);
    void ImportFormulas(const QString& fileName);

    int ModuleNo;
    TReportGrids Grids;
    TAccountFunctions Functions;
    QString CellTextAtSelection;
    int EditCol = 1, EditRow = 2;  // the formula-grid cell the edit box shows
};

// Opens the report of the tag (-1 … -4, or a custom report's SelfID) for the current period.
void ShowFinancialReport(int moduleNo, int reportTag);
