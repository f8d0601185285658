#pragma once
// The voucher entry window: one voucher at a time, its header (type, number, date, attachments,
// remarks, the names of maker, auditor, poster, cashier and supervisor, the stamp) above its
// lines in the voucher grid. It starts new vouchers, loads stored ones, saves them through the
// ledger (a complete new copy that is committed or replaces the one edited) and changes their
// review state. Several may be open at once; they share nothing.
#include "shell/BaseForm.h"
#include "vouchers/core/VoucherLineRec.h"

#include <QChar>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class TPrintPopupMenu;
class TStringExGrid;
class QFrame;
class QLabel;
class QTimer;
class QToolBar;
class TClientDataSet;
class TExEdit;
class TQueryDataSet;
class TVLAccountGrid;

class TfrmBill_AccountForm : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmBill_AccountForm(QWidget* parent = nullptr);
    ~TfrmBill_AccountForm() override;

    // ---- components
    QToolBar* TBToolbar1;
    QAction *acNew, *acSave, *acInsertEntry, *acDeleteEntry, *acDLSwitch, *acAutoBalance, *acAuditing,
        *acUnAuditing, *acAuditingError, *acRPSign, *tbRecordoneVch, *tbUnRecordoneVch, *acFirst, *acPrev,
        *acNext, *acLast, *acSearch, *acGetVoucher, *acDelete, *acSourceBill, *acExit;
    QAction *acRed, *acDetailAccount, *acCurrentBalance, *acBTypeDetail, *acETypeDetail, *acCashFlow, *acExport;
    QMenu *mnViewMenu, *mnExportAccMenu;
    QAction *TBSubmenuItem1, *tbExportAcc, *TBSubmenuItem2;  // the drop-down items: 联查, 导出, 打印
    TPrintPopupMenu* PrintPopupMenu;
    TStringExGrid* MyPrintGrid;     // the lines as the print templates read them
    TStringExGrid* MoneyStreamGrid; // a confirmed cash-flow allocation waiting to be stored
    QAction *tbtnNew, *tbtnSave, *tbtnInsertEntry, *tbtnDeleteEntry;  // the toolbar items of the actions
    QLabel *Label3, *imgTitle, *lblVoucherType, *lblFlag;
    QFrame* shpFlag;
    QComboBox* cbCountType;
    QLabel *lblJxcBillType, *lblJxcBillTypeV, *lblJxcBillNumber, *lblJxcBillNumberV;
    TExEdit *date_edit, *number_edit, *attach_edit, *base_edit;
    QLabel *input_edit, *check_edit, *account_edit, *man_edit, *casher_edit;
    TVLAccountGrid* normal_grid;
    QWidget* pnlFooter;
    QLabel* Image1;  // the auxiliary-item button of the current line
    TClientDataSet* VchDataSet;
    TClientDataSet* dstVoucherType;
    TQueryDataSet* qdsexe = nullptr;  // writes the lines
    QTimer* Timer1;

    // ---- state
    int Kind = 1000;
    int BillID = 0;
    QChar LoadMode = u'B';
    QChar EditMode = u'E';
    QChar SourceMode = u'N';
    bool Modified = false;
    bool LinesEditable = true;
    bool Unfinished = false;
    int CashFlowLock = 0;
    int CloseAnswer = 0;
    int Period = 1;
    int VoucherTypeID = 0;
    int ModuleNo = 0;
    int OriginID = 0;
    int OriginBillType = 0, OriginBillID = 0;
    QString MakerID, AuditorID, CashierID, PosterID, ErrorMarkerID;
    int HeaderKind = 1000;
    QString AbolishFlag, OldAbolishFlag;
    QString CompanyName;
    QWidget* FocusControl = nullptr;
    TAsstAcnt LineAuxItems;
    int PendingCashFlowMode = -1;
    bool PendingCashFlow = false;

    // The record beside grid row n (from 1); record 0 stays empty.
    TVoucherLineRec& Line(int row);

    // ---- opening and loading
    void LoadVoucher(int kind, int billId, QChar loadMode);
    void LoadVoucherTypes();
    bool LoadLineForeignRate(const QString& accountId, int row, double rate);
    bool ShowLineForeignRate(int row, bool accountHasForeign, double rate, double accountRate, const QString& currency);
    void SetReadOnlyMode();
    void SetEditableMode();
    void ResetModified();
    bool AccountNeedsCustomItems(const QString& accountId);

    // ---- header, validation, closing
    void date_editExit();
    void number_editExit();
    void attach_editExit();
    bool ValidateVoucher(QChar mode);

    // ---- saving
    void StoreLineAmounts();
    bool CheckForeignDifference();
    bool SaveVoucher();
    void acSaveExecute();
    void acNewExecute();
    bool IsExchangeGainDone();
    // Asks to save a changed voucher before another is shown; false when the command must stop.
    bool SaveBeforeLeaving(const QString& buttons, bool moveFocus);

    // ---- navigation and lookup
    void acPrevExecute(QAction* sender);
    void acFirstExecute();
    void acNextExecute();
    void acLastExecute();
    void acSearchExecute();
    void acGetVoucherExecute();
    void lblVoucherTypeClick();
    void number_editButtonClick();

    // ---- deletion and red reversal
    void acDeleteExecute();
    void acRedExecute();
    bool IsVoucherOfModeNo(int billId);

    // ---- linked views and cash flow
    void acDetailAccountExecute();
    void acCurrentBalanceExecute();
    void acBTypeDetailExecute();
    void acETypeDetailExecute();
    void acSourceBillExecute();
    void lblJxcBillNumberVClick();
    void acCashFlowExecute();
    bool GetCashFlowTotals(double& net, double& debit, double& credit);

    // ---- printing and export
    void PrintPopupMenuBeforePrint(QObject* sender, bool& canPrint);
    // The print grid and the job's record for the voucher shown.
    void PreparePrintJob();
    void acExportExecute();
    void N7Click();

    // ---- review, signature, posting, error mark
    void acAuditingExecute();
    void acUnAuditingExecute();
    void acAuditingErrorExecute();
    void acRPSignExecute();
    void tbRecordoneVchClick();
    void tbUnRecordoneVchClick();
    bool HasCashBankLine();
    bool CheckRequiredCustomItems(int billId, const QString& voucherText);

    // ---- lines
    bool CheckVoucherTypeRules();
    QString ListAccountNames(const QString& accountIds);
    bool HasProfitCarryForwardLines();
    void RecalcLinePrice(int row);
    void acInsertEntryExecute();
    void acDeleteEntryExecute();
    void acDLSwitchExecute();
    void acAutoBalanceExecute();
    void Image1Click();
    void Normal_GridButtonClick();
    void Normal_GridEnterKeyDown();
    void Normal_GridButtonEditExit();
    void ReadLineAuxItems();
    void WriteLineAuxItems(bool skipCustomItems);
    void OpenLineItemLink(int focusItem, bool amountLink);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void CreateToolCommands();
    void ShowItemMenu(QAction* item, QMenu* menu);
    void LayoutGrid();
    void WireGrid();
    void ClearLines();
    void PrepareNewVoucher();
    bool LoadStoredVoucher(int billId);
    void ReadHeader();
    void ShowStateCommands();
    void LoadLines();
    void FillLine(int row);
    void ShowTypeTitle();
    void SelectVoucherType(int vtid);
    QString NextNumber();
    bool CloseQuery();
    void ChooseAccount(bool byEnter);
    void StoreEditedSummary();
    void MoveToColumn(int col);
    void MoveToNextControl();
    void ShowStamp(const QString& text);
    bool WriteLines(int newId);
    int SendLine(int newId, int row);

    std::vector<TVoucherLineRec> lines_;
    int editedRow_ = 1, editedCol_ = 1;  // the text cell the grid's editor was opened on
};

// Fills target (the print grid) with one row per line of the voucher grid, from the grid and
// the line records: summary, account, amounts, unit, department, employee, project, quantity,
// price, ticket, foreign amount, custom items and the first auxiliary item.
void BuildVoucherExportGrid(TVLAccountGrid* grid, const std::function<const TVoucherLineRec&(int)>& lineOf,
                            TStringExGrid* target);

// The voucher window on voucher billId (0 a new one): 3 without right 200, 0 when the voucher
// may not be shown, otherwise the window's close answer (still 0 when this returns).
int OpenVoucherWindow(int kind, int billId, QChar loadMode, QChar editMode, QChar sourceMode);
