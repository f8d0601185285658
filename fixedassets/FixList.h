#pragma once
// The asset list: every card, or those added in one period, of one department or all, with the
// year's figures, asked through the condition dialog in its mode "B".
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QLabel;
class TQueryDataSet;

class TfrmFixList : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmFixList(QWidget* owner = nullptr, bool mdiChild = true);
    ~TfrmFixList() override;

    QAction *tbCard, *tbQuery, *tbExit;
    QLabel *pnlYear, *pnlMonth;
    std::unique_ptr<TQueryDataSet> qdsFixList;

    int ModuleNumber = 0;

    // Asks the conditions and fills the list; false when they were cancelled.
    bool tbQueryClick();
    void Fill(int period, const QString& departmentId);

protected:
    // "卡片": the read-only card of the current row's asset; nothing for a row without one.
    void tbEditClick() override;
    void MainGridDblClick() override;
};

void ShowFixList(int module);
