#pragma once
// The piece-rate work types: their list, added one after the other until the dialog is
// cancelled, changed and deleted (a work type with procedures stays), and the dialog of one.
#include "shell/BaseEditForm.h"
#include "shell/BaseQueryForm.h"

class QAction;
class QPushButton;
class TClientDataSet;
class TExEdit;

class TEWorkKform : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TEWorkKform(QWidget* owner = nullptr);

    QAction *tbAdd, *tbEdit, *tbDel, *tbExit;
    TClientDataSet* cdsQuery;
    int ModuleNumber = 0;
    // The work type last edited: 0 until one has been.
    int WorkTypeId = 0;
    QString WorkTypeName, WorkTypeMemo;

    void LoadWorkTypeList();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
};

class TAddWorkKform : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAddWorkKform(QWidget* owner = nullptr);

    TExEdit *edtName, *edtMemo;
    QPushButton *btbyes, *btbno;
    QString Name, Memo;
    bool Result = false;

    void Prepare(QChar mode);
    void btbyesClick();
    void btbnoClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

void ShowWorkKind(int module);
// True when confirmed; name and memo then hold what was typed.
bool EditWorkKind(QChar mode, QString& name, QString& memo);
