#pragma once
// The workload entry: once a period, how much work each asset depreciated by the workload method
// did. The cells are checked as they are left; the save sends every row.
#include "shell/BaseQueryForm.h"

#include <QSet>

class QAction;
class TClientDataSet;

class TFw_fixWork : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TFw_fixWork(QWidget* owner = nullptr, bool mdiChild = true);
    ~TFw_fixWork() override;

    QAction *tbSave, *tbExit;
    TClientDataSet* QueryExDataSet;

    int ModuleNumber = 0;
    QString Period;
    bool Modified = false;
    int LastCol = 0, LastRow = 0;
    bool Selected = false;

    // The opening check and the list; false when the window must close.
    bool OpenAndLoad();
    bool IsLocked(const QString& assetId);
    void MainGridSelectCell(int col, int row);
    bool tbSaveClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString AssetIdOf(int row) const;
    void LeaveCell(int col, int row);
    void SetEditing(bool on);
    TClientDataSet* cdsLock;
};

void ShowFixWork(int module);
