#pragma once
// The business accounting subjects: the ledger account linked to each business item of the asset
// module, and the check of the module's totals against the ledger balances of those accounts.
#include "shell/BaseEditForm.h"

#include <memory>

class QPushButton;
class QTabWidget;
class TQueryDataSet;
class TStringExGrid;

class TfrmFixSet : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmFixSet(QWidget* parent = nullptr);
    ~TfrmFixSet() override;

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    TStringExGrid *gdSetup, *gdCheck;
    QPushButton *bbOk, *bbExit;
    std::unique_ptr<TQueryDataSet> qdsSetup, qdsCheck, qdsSelect;

    // Opens both result sets and fills and decorates both grids.
    void LoadGrids();
    void ChooseAccount();
    void bbOkClick();

    // The cards' total of a business item, as the text the ledger balance is compared with;
    // empty for an item the module keeps no total of.
    QString BusinessBalance(const QString& projectId);
    // The names of the account's ancestors from the second level down to its parent, each
    // followed by "->".
    QString AccountPath(const QString& accountId);

private:
    void FillSetupGrid();
    void FillCheckGrid();
    // The text of the first field of a one-row query; empty when it finds nothing.
    QString SelectText(const QString& sql);
};

void ShowFixSet(int module);
