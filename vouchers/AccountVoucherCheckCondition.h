#pragma once
// The condition of the review list: the period to review and whether audited vouchers are listed.
#include "shell/BaseEditForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TSCheckForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TSCheckForm(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QCheckBox* CheckBox1;
    QPushButton* Ok_Button;
    QPushButton* Cancel_Button;

    // What OK leaves for the caller.
    bool Result = false;
    bool IncludeAudited = false;
    QString StartDate, EndDate;

    void OkActionExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The dialog on the current period; true when OK closed it, with the chosen period's dates.
bool SelectCheckCondition(bool& includeAudited, QString& startDate, QString& endDate);
