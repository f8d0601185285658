#pragma once
// The report period dialog: the whole year or one month.
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

class TDlgAutoRepData : public QDialog {
    Q_OBJECT
public:
    explicit TDlgAutoRepData(QWidget* parent = nullptr);

    QRadioButton* rbYear;
    QRadioButton* rbMonth;
    QComboBox* cbMonth;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Asks for the period: month 0 for the whole year or 1 to 12. A negative month on entry disables
// the whole year (its absolute value is preselected); a month outside 1 to 12 preselects 1. False
// when cancelled, month unchanged.
bool SelectReportPeriod(int& month);
