#pragma once
// The work type statistics of a month: every work type with procedures, how many it has and the
// piece-rate wages earned on them; "工序明细" opens the procedure detail of the current type.
#include "shell/BaseQueryForm.h"

class QAction;
class QLabel;

class TWorksCount : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TWorksCount(QWidget* owner = nullptr);

    QAction *tbDetail, *tbExit;
    QLabel* labDate;
    int ModuleNumber = 0;
    QString StartDate, EndDate;

    void LoadWorkTypes();
    void tbDetailClick();
};

void ShowWorksCount(int module);
