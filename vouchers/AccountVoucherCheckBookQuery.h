#pragma once
// The review list: every line of the vouchers of one period, one grid row per line, and the
// batch passes over the selected vouchers (audit, unaudit, post, unpost, cashier signature and
// its withdrawal, audit of every listed voucher), each voucher one request to the server. A
// voucher the server or the audit checks refuse is named at the end of the pass; the others go on.
#include "shell/BaseQueryForm.h"

#include <QHash>
#include <QStringList>
#include <memory>

class QAction;
class TClientDataSet;

class TCheckEAForm : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TCheckEAForm(QWidget* owner = nullptr);
    ~TCheckEAForm() override;

    // Logical columns of MainGrid and of its companion grid.
    enum { colRowNo, colDate, colNumber, colCashier, colAudit, colPost, colSummary, colComment,
           colCode, colName, colDebit, colCredit, kColumns };
    enum { linkBillID, linkSelfID, linkDirection, linkOldAbolish, linkCountType, linkClientID,
           linkNumber, kLinkColumns };

    QAction *tbAdd, *tbDel, *tbCheck, *tbRed, *tbJob, *tbDraft, *tbConversion, *tbBillMode, *tbQuery,
        *tbExit;
    std::unique_ptr<TClientDataSet> QueryExDataSet;  // the list (QueryProvider)
    std::unique_ptr<TClientDataSet> QueryDataSet2;   // small look-ups (QueryProvider2)

    int ModuleNumber = 0;
    QString StartDate, EndDate;
    bool IncludeAudited = false;
    bool QuietReload = false;

    void SetupCheckGrid();
    // Opening (and the query button, fromQueryButton): the condition, the load and the fill.
    // False when the condition dialog was cancelled.
    bool QueryCheckList(bool fromQueryButton = false);
    bool LoadCheckList();
    void FillCheckGrid();
    // One pass: "O" audit, "U" unaudit, "P" post, "D" unpost, "S" sign, "C" cancel the
    // signature over the selection widened to whole vouchers; "A" audits every row.
    void RunBatchAction(QChar letter);
    // Moves the first row up and the last row down to the edges of their vouchers.
    void WidenToWholeVouchers(int& firstRow, int& lastRow) const;
    void OpenSelectedVoucher();

    void tbAddClick() override;
    void tbDelClick() override;
    void tbCheckClick();
    void tbRedClick();
    void tbJobClick();
    void tbDraftClick();
    void tbConversionClick();
    void tbQueryClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    struct TPassResult {
        int Sent = 0;
        int Done = 0;          // vouchers the server changed in this pass
        QStringList Refusals;  // one line per voucher not processed, naming it and the reason
    };
    TPassResult RunReviewPass(QChar mode, int firstRow, int lastRow);
    // anyQualified: some voucher of the rows has a cash or bank line.
    TPassResult RunSignaturePass(bool sign, int firstRow, int lastRow, bool& anyQualified);
    // The audit's checks of a voucher before it is sent: the refusal text, empty when it passes.
    QString AuditCheckProblem(int row, const QString& number);
    bool CustomItemMissing(int billId);
    void ShowPassEnd(const QString& verb, const QString& completion, const TPassResult& result);
    void ColourRow(int row);
    void ColourLine(int row, bool audited, bool posted, bool reversed);
    // The short names of the voucher types by type, read with each list.
    void ReadTypeShortNames();

    bool HoldsLine(int row) const;
    int BillIdOf(int row) const;
    bool SameVoucher(int row, int otherRow) const;
    bool HasCashOrBankLine(int row) const;
    QString NumberText(int row) const;

    QHash<QString, QString> typeShortNames_;
    std::shared_ptr<const void> listedLines_;  // what the grids' row sources read
    bool drawing_ = false;
};

// The entry of the menu command: the window in the main window, after the condition dialog.
void ShowCheckEA(int module);
