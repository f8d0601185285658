#pragma once
// One window for two books: the subject summary table (kind "H") and the subject balance table
// (kind "Y"), the accounts with their figures for a condition. The server prepares the rows
// (5030); the window builds the direction words, closing balances, level colours and the total.
#include "books/AccountBookSubjectGatherCondition.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class TClientDataSet;
class TStringExGrid;

class TfrmSubjectGather : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmSubjectGather(QWidget* owner = nullptr);
    ~TfrmSubjectGather() override;

    QLabel *EditNoRange, *EditOtherCond, *Edit_Date, *EditPeriod, *EditAuditMan;
    QComboBox *DisMode_Box, *cbxIsZeroTotal;
    QAction *tbBalance, *tbDetail, *tbQuery, *tbRefresh, *tbExit;
    std::unique_ptr<TStringExGrid> PoolGrid;  // per row: SelfID, Direction, NodeIndex, NodeSum in columns 1 to 4
    std::unique_ptr<TClientDataSet> dstSubjectGather;

    QChar GatherKind = u'Y';
    int ModuleNumber = 0;
    TGatherCond Cond;
    int NextRow = 0;

    void SetupTitles();
    bool AskCondition();
    bool LoadSubjectTotals();
    void FillSubjectTree();
    void tbQueryClick();
    void tbRefreshClick() override;
    void tbDetailClick();
    void MainGridDblClick() override { tbDetailClick(); }

private:
    void LoadAndFill();
};

void ShowSubjectGather(QChar kind, int module);
