#pragma once
// The period dialog of the cash-flow data preparation ("现金流量数据准备"): a year, a first and a
// last period, and whether vouchers whose allocation is done are listed too. On OK it asks the
// server for the first period's start date and the last period's end date.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TClientDataSet;

class TMoneyStreamFilter : public QDialog {
    Q_OBJECT
public:
    explicit TMoneyStreamFilter(QWidget* parent = nullptr);

    QLabel *Label1, *Label2, *Label3;
    QSpinBox* uYear;
    QComboBox *cobMonth1, *cobMonth2;
    QCheckBox* cbCash;
    QPushButton *btnOK, *btnCancel;
    TClientDataSet* QueryExDataSet;
};

// Runs the dialog from the values given (year and first month empty: today's year and month);
// true when confirmed and both dates were found, the six values then replaced by the choice.
bool SelectMoneyStreamPeriods(QString& startDate, QString& endDate, QString& year, QString& firstMonth,
                              QString& lastMonth, bool& includeDone);
