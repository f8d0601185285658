#pragma once
// The drafts window: the lines of the draft vouchers of a date range, a draft opened as a new
// voucher in the voucher window, drafts deleted, and up to 50 selected drafts made finished
// vouchers in one go, each on its own (a refused one is named and the rest go on).
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class TQueryDataSet;

class TBrowscwWindow : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TBrowscwWindow(QWidget* owner = nullptr);
    ~TBrowscwWindow() override;

    enum { colRowNo, colDate, colType, colNumber, colSummary, colMaker, colCode, colName, colDebit,
           colCredit, kColumns };
    enum { linkVchType, linkBillID, linkMaker, kLinkColumns };
    static constexpr int kBatchLimit = 50;

    QAction *tbEdit, *tbDel, *tbJob, *tbDate, *tbQuery, *tbExit;
    std::unique_ptr<TQueryDataSet> MyDataSet;   // the draft list
    std::unique_ptr<TQueryDataSet> MyDataSet1;  // deletion

    int ModuleNumber = 0;
    int StartDay = 0, EndDay = 0;  // day numbers; 0 for no bound
    QString StartText, EndText;    // as last sent

    void SetupDraftGrid();
    // True when at least one draft line was listed.
    bool LoadDrafts();
    bool FillDraftGrid();
    bool DeleteDraft(int draftId);

    void tbEditClick() override;
    void tbDelClick() override;
    void tbJobClick();
    void tbDateClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    int DraftIdOf(int row) const;
    // The drafts starting on the rows of the selection, in order.
    QList<int> SelectedDraftRows() const;
};

void ShowBrowscwWindow(int module, const QString& caption);
