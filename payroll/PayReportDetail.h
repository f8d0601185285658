#pragma once
// The personal wage detail: one employee's wages period by period over a range of the current
// year, with every enabled pay item, the four totals per period and a totals row. Read only.
#include "payroll/core/WageReport.h"
#include "shell/BaseQueryForm.h"

class QAction;
class QLabel;

class TfrmPayReportDetail : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmPayReportDetail(QWidget* owner = nullptr);

    QAction* tbExit;
    QLabel *lblE, *lblDate;
    QString EmployeeId, EmployeeName;
    int FirstPeriod = 1, LastPeriod = 12;
    TReportItems Items;

    void BuildColumns();
    void LoadRows();

private:
    TWageRowAmounts PeriodAmounts(int period) const;
    void WriteRow(int row, const QString& sequence, const QString& month, const TWageRowAmounts& amounts);
};

void ShowPayReportDetail(const QString& employeeId, const QString& employeeName, int firstPeriod, int lastPeriod);
