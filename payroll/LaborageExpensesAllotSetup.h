#pragma once
// The allocation set-up: the mode of the wage expense allocation (manual or by employee) and, by
// employee, each employee's allocation subject with its auxiliary items.
#include "shell/BaseQueryForm.h"
#include "vouchers/core/VoucherLineRec.h"

class QAction;
class QRadioButton;
class TClientDataSet;
struct TAccBaseRecord;

class TPayAllotSetup : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TPayAllotSetup(QWidget* owner = nullptr);

    QAction* tbSave;
    QAction* tbExit;
    QRadioButton* rb1;  // 手工分配, mode "0"
    QRadioButton* rb2;  // 按员工分配, mode "1"
    TStringExGrid* PoolGrid;
    TClientDataSet* QueryExDataSet;
    int ModuleNumber = 0;
    QString StoredMode;
    bool Saved = true;
    bool NoteShown = false;
    TAsstAcnt AuxItems;

    // The employees with their settings, and the mode read from the account set.
    void Load();
    void ReadMode();
    // A click of either radio button.
    void ModeClick();
    // The subject of the selected row, through the subject selector (the button, or Enter).
    void ChooseSubject(bool byEnter);
    // What a choice of the subject does to the row, asking for its auxiliary items where the
    // subject keeps them.
    void SetRowSubject(int row, const TAccBaseRecord& subject, const QString& previousId);
    // False when nothing was saved (a message said why).
    bool tbSaveClick();

    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MainGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool Manual() const;
    int EmployeeRows() const;
    QString RewriteBatch() const;
};

void ShowPayAllotSetup(int module);
