#pragma once
// The piece-rate procedures with their unit prices: their list, added one after the other,
// changed and deleted (a procedure with records or template lines stays), and the dialog of one,
// whose work type is chosen by name.
#include "shell/BaseEditForm.h"
#include "shell/BaseQueryForm.h"

#include <QList>

class QAction;
class QComboBox;
class QPushButton;
class TClientDataSet;
class TExEdit;

class TEWorkOform : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TEWorkOform(QWidget* owner = nullptr);

    QAction *tbAdd, *tbEdit, *tbDel, *tbExit;
    TClientDataSet* cdsQuery;
    int ModuleNumber = 0;
    // The procedure worked on.
    int ProcedureId = 0, WorkTypeId = 0;
    QString WorkTypeName, ProcedureName;
    double UnitPrice = 0;

    void LoadWorkProcedureList();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    // Sends the procedure worked on; false after the message of a failure.
    bool SaveProcedure(QChar mode);
};

class TAddWorkOform : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAddWorkOform(QWidget* owner = nullptr);

    TExEdit *edtName, *edtPrice;
    QComboBox* cobWorkK;
    QPushButton *btbyes, *btbno;
    // The ids of the work types listed, in the list's order.
    QList<int> WorkTypeIds;
    QString WorkTypeName, ProcedureName;
    double UnitPrice = 0;
    bool Result = false;

    void LoadWorkTypeChoices();
    void Prepare(QChar mode, int workTypeId);
    void edtPriceExit();
    void btbyesClick();
    void btbnoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

void ShowWorkOrder(int module);
// True when confirmed, with the work type's name, the procedure's name and its unit price.
bool EditWorkOrder(QChar mode, int workTypeId, QString& workTypeName, QString& procedureName, double& unitPrice);
