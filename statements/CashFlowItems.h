#pragma once
// The list of the cash-flow items ("现金流量项目"): the items in the server's order with their
// codes, names and directions, added, edited and deleted through the item dialog.
#include "shell/BaseQueryForm.h"

class QAction;
class TClientDataSet;

class TEMoneySTform : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TEMoneySTform(QWidget* owner = nullptr, bool mdiChild = true);

    QAction *tbAdd, *tbEdit, *tbDel, *tbExit;
    TClientDataSet* CW_GetMoneyStreamDataSet;
    int ModuleNumber = 0;
    // The item last opened for editing.
    int ItemID = 0, ParentID = 0, NodeSum = 0;
    QString Code, Name, Direction;

    void LoadItems();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetColumns();
    bool OnItemRow() const;
};

// Opens the list in the main window and loads it.
void ShowCashFlowItems(int module);
