#pragma once
// The fixed-asset reports: the depreciation table of a period ('D') and the accumulated workload
// of a range of periods ('L'), each one SQL text with a totals row the window adds.
#include "shell/BaseQueryForm.h"

#include <QList>
#include <QPair>
#include <QString>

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

class QFrame;
// Adds one row of labels (text, object name) to a window's title panel, in order and pushed to
// the left; returns them in the same order.
QList<QLabel*> AddTitleLabels(QFrame* pnlTitle, const QList<QPair<QString, const char*>>& labels);
