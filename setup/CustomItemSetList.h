#pragma once
// The list of the custom items of voucher lines: their definitions, renamed one at a time, and
// the way to the matrix that assigns them to accounts.
#include "shell/BaseQueryForm.h"

class QAction;
class TQueryDataSet;

class TfrmCustomItemSetList : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmCustomItemSetList(QWidget* owner = nullptr);
    ~TfrmCustomItemSetList() override;

    QAction* tbEdit;
    QAction* tbClass;
    QAction* tbExit;
    int ModuleNumber = 0;

    void LoadItems();
    void tbEditClick() override;
    void tbClassClick() override;
    void MainGridDblClick() override;
};

// Opens the list in the main window; always true.
bool ShowCustomItemSetList(int module);
