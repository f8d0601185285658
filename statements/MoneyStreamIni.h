#pragma once
// The cash-flow opening data ("现金流量初始数据"): for a month before the books' start month, each
// cash-flow item's amounts on the debit and the credit side, written item by item as the
// operator leaves an edited cell.
#include "shell/BaseQueryForm.h"

class QAction;
class QComboBox;
class QLabel;
class TClientDataSet;

class TMoneyStreamIniform : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TMoneyStreamIniform(QWidget* owner = nullptr, bool mdiChild = true);

    QAction* tbExit;
    QLabel* Label1;
    QComboBox* cmbmonth;
    TClientDataSet* CW_GetMoneyStreamIniSet;
    int ModuleNumber = 0;
    // The cell last entered for editing (0, 0 when none) and its text then.
    int EditCol = 0, EditRow = 0;
    QString EditText;
    // The month whose amounts the grid shows.
    int LoadedMonth = 0;

    void OpenOpeningData();
    void LoadItems();
    // Saves the remembered cell when it changed.
    void SaveEditedCell();
    void MainGridSelectCell(int col, int row);
    void cmbmonthChange();
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int SelectedMonth() const;
    void ForgetEditedCell();
};

// Opens the window in the main window.
void ShowMoneyStreamIni(int module);
