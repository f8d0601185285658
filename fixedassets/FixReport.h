#pragma once
// The fixed-asset reports: the depreciation table of a period ('D') and the accumulated workload
// of a range of periods ('L'), each one SQL text with a totals row the window adds.
#include "shell/BaseQueryForm.h"

class QAction;
class QLabel;
class TClientDataSet;

class TfrmFixReport : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmFixReport(QWidget* owner = nullptr, bool mdiChild = true);
    ~TfrmFixReport() override;

    QAction *tbQuery, *tbExit;
    QLabel *pnlYear, *pnlMonth, *PnlFixType;
    TClientDataSet* cdsFix;

    int ModuleNumber = 0;
    QChar Kind = u'D';

    void BuildGrid();
    // Asks for the conditions and fills the report; false when they were cancelled.
    bool tbQueryClick();
    void Fill(int fromPeriod, int toPeriod, const QString& filter);
    void AddTotalsRow();
};

void ShowFixReport(int module, QChar kind);
