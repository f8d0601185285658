#pragma once
// The account-book print window: the ledger of one account for the year, with its opening,
// month totals and cumulative rows, cut into pages of the account's rows per page with carried
// and brought-forward rows, and printed through the print menu under the caption
// "1001-现金日记账" (the caption its print styles and templates are kept under).
#include "books/core/AtypePrintRecord.h"
#include "books/core/BookPrintPages.h"
#include "controls/print/PrintDefine.h"
#include "shell/BaseEditForm.h"

#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;
class TClientDataSet;
class TPrintPopupMenu;
class TStringExGrid;

class TAtypePrintForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAtypePrintForm(QWidget* owner = nullptr);
    ~TAtypePrintForm() override;

    QToolBar* ToolBar1;
    QAction *PrepareAction, *ConfigAction, *PrintAction, *CancelAction;
    QGroupBox *AtypeGroupBox, *PageGroupBox;
    QLineEdit* AtypeNameLabel;
    QPushButton* Select_Button;
    QLabel *NextPage_Label, *NextTotal_Label, *BeforePage_Label, *BeforeTotal_Label, *MonthNewPage_Label,
        *AllYear_Label, *PageRowCount_Label, *PrintedPageCount_Label, *TotalPageCount_Label;
    QLineEdit *BeginPage_Edit, *EndPage_Edit;
    QListWidget* CheckListBox1;
    TStringExGrid* Pool_Grid;
    TPrintPopupMenu* PrintPopupMenu;
    std::unique_ptr<TClientDataSet> MemoDataSet;      // 5048's rows
    std::unique_ptr<TClientDataSet> QueryExDataSet;   // the settings read
    std::unique_ptr<TClientDataSet> MasterDataSet;    // "主项数据" of the print job

    TAtypePrintRecord Record;
    QChar Kind;
    QString CurrentAccountID;
    bool Ready = false;

    enum TStep { stConfigure, stReadConfig, stQuery, stArrange, stPrint };
    bool StepChecked(TStep step) const;
    void SetStepChecked(TStep step, bool checked);

    // The record's settings read, or the defaults when the account has none stored.
    void ReadSettings();
    void ShowBookPrintSettings();
    void SelectButtonClick();
    void ConfigActionClick();
    void PrepareActionClick();
    void PrintActionClick();

    // The year's rows of the account from the server into the print grid; false after the
    // server's message.
    bool FillBookPrintRows(QChar mode, const QString& accountId);
    // The prepared rows cut into pages in the print grid; false (without a message) when the
    // pages are too short for the settings.
    bool ArrangeBookPages();

private:
    bool PrepareBookPrintData();
    double ReadYearOpening(const QString& accountId);
    void SetPoolRows(const std::vector<TBookPrintRow>& rows);
    std::vector<TBookPrintRow> PoolRows() const;
    void BeforePrint(bool& canPrint);
    void SetBookPrintMasterData();

    TPrintDataSets printDataSets_;
    std::unique_ptr<TPrintDataSet> masterEntry_;
    int arrangedRowsPerPage_ = 0;  // what the prepared pages were cut to
};

// Opens the print window modally on a copy of the record; the kind letter is kept, not used.
void OpenBookPrintWindow(QChar kind, const TAtypePrintRecord& record);
