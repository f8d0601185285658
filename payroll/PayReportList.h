#pragma once
// The staff wage list: every employee below the report's level, flat, with the report's columns
// and amounts, a totals row, statistics by department and the personal detail. Read only.
#include "payroll/core/WageReport.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QLabel;

// What the report hands over: its columns, its condition and its title texts.
struct TPayReportListCondition {
    TReportItems Items;
    TWageReportFilter Filter;
    QString DepartmentCaption, EmployeeCaption, ClassName, DateCaption;
    int FirstPeriod = 1, LastPeriod = 12;
};

class TfrmPayReportList : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmPayReportList(const TPayReportListCondition& condition, QWidget* owner = nullptr);

    QAction *tbDistribution, *tbDetail, *tbExit;
    TStringExGrid* DepGrid;
    QLabel *lblD, *lblE, *lblPar, *lblDate;
    TPayReportListCondition Condition;
    std::unique_ptr<TWageReportRows> Staff;
    bool DepartmentView = false;

    void LoadList();
    void tbDistributionClick();
    void tbDetailClick();
    void tbExitClick();
};

void ShowPayReportList(const TPayReportListCondition& condition);
