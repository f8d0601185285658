#pragma once
// The employee wage report: one level of the employee tree over a range of periods, each class
// row carrying the sums of everyone below it (deleted employees too), with drill-down, the
// statistics by department, the personal detail and the staff list. Read only.
#include "payroll/core/WageReport.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QLabel;

class TfrmPayReport : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmPayReport(QWidget* owner = nullptr);

    QAction *tbDistribution, *tbDetail, *tbList, *tbQuery, *tbExit;
    TStringExGrid* DepGrid;
    QLabel *lblD, *lblE, *lblPar, *lblDate;

    int ModuleNumber = 0;
    QString ClassId = QStringLiteral("00000"), ClassName = QStringLiteral("全部");
    QString DepartmentId, DepartmentName, EmployeeId, EmployeeName;
    int FirstPeriod = 0, LastPeriod = 0;
    QString StartDate, EndDate;
    TReportItems Items;
    std::unique_ptr<TWageReportRows> Level;

    void BuildItemColumns();
    bool AskCondition();
    void LoadLevel();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MainGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void tbQueryClick();
    void tbExitClick();
    void tbDistributionClick();
    void tbDetailClick();
    void tbListClick();
    // The department statistics are shown in place of the employee grid.
    bool DepartmentView = false;

private:
    TWageReportFilter Filter() const;
    QString RecordName(const QString& selfId, const QString& fallback) const;
    const TWageReportRow* CurrentRow() const;
    void ShowEmployeeView();
};

void ShowPayReport(int module);
