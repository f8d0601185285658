#pragma once
// The auxiliary books window: one book at a time of a department, employee, customer, supplier
// or project, named by its book code (the item letter and the form XK, KX, SL, DL, FX or YE):
// the item-account and account-item general ledgers, the three-column book, and the detail
// listing of each, and the multi-column book of one item.
#include "books/core/AuxiliaryBookRows.h"
#include "books/core/MultiColumnBookRows.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class TExEdit;
class TQueryDataSet;
class TStringExGrid;
struct TAuxBookQuery;

class TFrmAssistantCount : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TFrmAssistantCount(QWidget* owner = nullptr);
    ~TFrmAssistantCount() override;

    QLabel *Label_Month, *Label_DisMode, *Label_Xtype, *Label_Atype;
    QComboBox* DisMode_Box;
    TExEdit *Xtype_Edit, *Atype_Edit;
    std::unique_ptr<TStringExGrid> Atype_Grid;
    std::unique_ptr<TQueryDataSet> QDS_Account;
    QAction *tbDetail, *tbList, *tbBillMode, *tbDraft, *tbQuery, *tbExit;

    int ModuleNumber = 0;
    QString BookCode, BookName;
    QChar Xtype;
    QString BookForm;
    int SPeriod = 1, EPeriod = 1, IncludeUnposted = 0;
    QString Xtypeid = QStringLiteral("00000"), AtypeSQL, Atypeid = QStringLiteral("00000"), MtypeidDL;
    QString Dtypeid = QStringLiteral("00000"), Etypeid = QStringLiteral("00000"),
            Btypeid = QStringLiteral("00000"), Mtypeid = QStringLiteral("00000");
    int DLOrderID = 0;    // the multi-column book of a DL book
    QString DLDirection;  // and its side: "d" a debit book, anything else a credit book
    QString SummFlat;
    QString GridMode, CodeCaption, NameCaption;
    QString ViewState = QStringLiteral("0");
    TAuxLayout Layout;
    int FixedColumns = 3;
    std::pair<int, QString> OpeningDay{0, QString()};  // the first period and the day its opening is read up to

    void InitBookWindow();
    // Runs the book handler of the code; a code outside the table leaves the window without a book.
    void OpenBook(const QString& bookCode);

    void SetupBookColumns();
    bool ExecBookSummaryProc(const QString& accountType);
    TAuxOpening ExecBookOpeningProc(const QString& accountId, const QString& btypeid, const QString& etypeid,
                                    const QString& dtypeid, const QString& mtypeid);

    bool AskItemAccountCondition();
    bool AskThreeColumnCondition();
    bool AskMultiColumnCondition();
    void FillItemAccountBook();
    void FillThreeColumnBook();
    void FillMultiColumnBook();
    // Takes the multi-column book's own columns away, back to the layout's fixed ones.
    void ResetAnalysisColumns();
    void Refill();

    void tbQueryClick();
    void tbDetailClick();
    void tbListClick();
    void tbBillModeClick();
    void tbDraftClick();
    void tbExitClick();
    void DisMode_BoxChange();
    void Xtype_EditButtonClick();
    void Atype_EditButtonClick();
    void MainGridDblClick() override;

private:
    void SetTitle(const QString& suffix);
    void SetTools(bool query, bool detail, bool list, bool bill, bool draft);
    void HideTitleEditors();
    void HideFormatBox();
    void ShowTitleEditors();
    void CopyItemId();
    void Query();
    bool AskCondition();
    void WriteRows(const std::vector<TAuxRow>& rows, int rowCount);
    void AddAnalysisColumns(const std::vector<TMultiColumnAccount>& columns);
    void WriteMultiColumnRows(const std::vector<TMultiColumnRow>& rows);
    void WriteYearCaption();
    TAuxBookQuery BookQuery(const QString& accountType) const;
    QString LongNameOf(QChar kind, const QString& id) const;
};

// The menu's entry: a new window for the book code.
void OpenAuxiliaryBook(int module, const QString& bookCode);
