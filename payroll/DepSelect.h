#pragma once
// The department picker of the piece-rate query: the departments without sub-departments, then
// "其 他" (the employees without one) and "全 部" (everyone).
#include "shell/BaseEditForm.h"

class QPushButton;
class TStringExGrid;

class TDepSelect : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TDepSelect(QWidget* owner = nullptr);

    TStringExGrid* MainGrid;
    QPushButton *btnOK, *btnCancel;
    QString Result = QStringLiteral("ERROR");

    void LoadDepartments();
    void btnOKClick();
};

// The chosen department's SelfID, "OTHER", "ALL", or "ERROR" when nothing was chosen.
QString SelectDepartment();
