#pragma once
// The base wages and in-service flags of every employee, entered in one grid and saved for the
// employees whose values changed.
#include "shell/BaseQueryForm.h"

class QAction;
class TClientDataSet;

class TfrmSetPay : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmSetPay(QWidget* owner = nullptr);

    QAction* tbSave;
    QAction* tbExit;
    // One row per employee: the loaded and the edited values.
    TStringExGrid* PoolGrid;
    TClientDataSet* cdsQuery;
    int ModuleNumber = 0;

    void LoadEmployees();
    // Commits the cell being left: the base wage rounded to the fen, the flag copied to the pool.
    void CommitCell(int col, int row);
    // Sends every changed employee; false when the server refused one (the rest stay unsaved).
    bool tbSaveClick();
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

void ShowSetPay(int module);
