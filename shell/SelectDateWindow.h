#pragma once
// The date-range dialog: proposes the current accounting period, or the range remembered as the
// default for the rest of the run.
#include "shell/BaseEditForm.h"

class QCheckBox;
class QDateEdit;
class QPushButton;

class TfrmSelectDateWindow : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmSelectDateWindow(QWidget* owner = nullptr);

    QDateEdit* DateTime1;
    QDateEdit* DateTime2;
    QCheckBox* CheckBox1;
    QPushButton* OK_Button;
    QPushButton* Cancel_Button;

    int ResultCode = 1;  // 0 = OK, 1 = cancelled

    void ShowAction();
    void OkAction();
    void CloseAction();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool DatesAreGood();
};

// Shows the dialog with the caption; start and end receive the chosen dates (also when it was
// cancelled). True when confirmed. Ticking the box remembers the range for every later call.
bool SelectDateRange(const QString& caption, QString& startDate, QString& endDate);
// Forgets the remembered range (a new run).
void ForgetDefaultDateRange();
