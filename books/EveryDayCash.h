#pragma once
// The cash journal and the bank journal of one account: an opening row, the entries with their
// opposite accounts and running balance, and the day, period, accumulated and year rows.
#include "books/core/JournalRows.h"
#include "shell/BaseQueryForm.h"
#include "shell/SqlAccess.h"

#include <memory>

class QAction;
class QLabel;
class TQueryDataSet;
class TStringExGrid;

class TFrmEveryDayCash : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    TFrmEveryDayCash(QChar kind, QWidget* owner = nullptr);
    ~TFrmEveryDayCash() override;

    QLabel *Atype_Edit, *Time_Edit;
    QAction *tbDetail, *tbBillMode, *tbQuery, *tbExit;

    int ModuleNumber = 0;
    const QChar Kind;
    TEveryRecord Condition;
    // One row per journal row built from the lines, the opening row first: column 0 the journal
    // row it went to, 11 the voucher id.
    std::unique_ptr<TStringExGrid> WorkGrid;

    bool QueryJournalLines();
    void FillEveryDayCash();
    void tbQueryClick();
    void tbBillModeClick();

    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers modifiers) override;

private:
    TJournalInput ReadOpening() const;
    void WriteJournal(const TJournalInput& input, const std::vector<TJournalRow>& entries);
    void WriteTitle();
    std::unique_ptr<TQueryDataSet> QueryExDataSet;
};

// The menu's entry: "C" the cash journal, "B" the bank journal.
void ShowEveryDayCash(int module, QChar kind);
