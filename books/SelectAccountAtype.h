#pragma once
// The account list every book condition keeps (a hidden grid of the accounts it may offer), the
// look-up of an account in it, and the picker that offers its accounts class by class.
#include "shell/BaseEditForm.h"

class QTabBar;
class QTreeWidget;
class QPushButton;
class TClientDataSet;
class TStringExGrid;

// Columns of the account list.
enum TAccountListColumn {
    alRowNo, alCode, alName, alSelfID, alDirection, alCheckQty, alForeign, alForeignID,
    alProjectClassID, alForeignName
};

// Rewrites the list from the dataset's records, one account a row from row 1.
void FillAccountPicker(TClientDataSet& dataSet, TStringExGrid& grid);
// The first row whose SelfID (mode 0) or whose code or full name (mode 1) is the text; 0 for none
// and for an empty text.
int FindAccountRow(int mode, const QString& selfId, const QString& codeOrName, const TStringExGrid& grid);
// The row the operator chose in the picker; 0 when cancelled. The picker opens on the account
// that the text names or whose code starts with it, else on the first row of the first class.
int SelectAccount(TStringExGrid& grid, const QString& startAt = QString());

class TSelectAccountAtypeForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TSelectAccountAtypeForm(TStringExGrid& accounts, QWidget* owner = nullptr);

    QTabBar* Main_PageControl;
    QTreeWidget* Object_TreeView;
    QPushButton *OkAction, *CloseAction;
    int ChosenRow = 0;

    void FillTree();
    // The row's class on its tab with the row current; false when the row is in no class shown.
    bool ShowAccountRow(int row);
    void OkActionClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TStringExGrid& Accounts;
};
