#pragma once
// The condition of the employee wage report: a department or one employee (empty: all) and a
// range of periods of the login year.
#include "setup/AccBaseArray.h"
#include "shell/BaseEditForm.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TExEdit;

class TfrmPayReportQuery : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmPayReportQuery(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    TExEdit *edtD, *edtE, *edtYear1, *edtYear2;
    QSpinBox *udYear1, *udYear2;
    QComboBox *cbMonth1, *cbMonth2;
    QPushButton *btnOK, *btnCancel;

    bool Confirmed = false;
    QString EmployeeId, DepartmentId;
    TAccBaseArray Chosen;

    void edtDButtonClick();
    void edtEButtonClick();
    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// True when the operator confirmed; the variables then hold the choice (an employee comes back
// without a department). Periods of 0 become 1 and 12 first, whatever the answer.
bool SelectPayReportCondition(QString& employeeId, QString& employeeName, QString& departmentId,
                              QString& departmentName, int& firstPeriod, int& lastPeriod);
