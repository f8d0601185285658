#pragma once
// The procedure detail of a work type in a month: every procedure of the type with the quantity
// done and the wages earned; the check box hides the procedures that earned nothing.
#include "shell/BaseQueryForm.h"

class QAction;
class QCheckBox;
class QLabel;

class TWorkODetail : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TWorkODetail(QWidget* owner = nullptr);

    QAction* tbExit;
    QLabel* labName;
    QCheckBox* chbAll;
    int WorkTypeId = 0;
    QString StartDate, EndDate;
    int ProcedureCount = 0;

    void LoadProcedures();
    void chbAllClick();
};

void ShowWorkODetail(int workTypeId, const QString& workTypeName, const QString& startDate, const QString& endDate);
