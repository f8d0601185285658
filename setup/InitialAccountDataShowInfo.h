#pragma once
// The class totals of the opening trial balance: opening and year-start totals of each class of
// accounts, and the year's movements.
#include "shell/BaseEditForm.h"

class QLabel;
class QPushButton;

class TFrmBeginData3 : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmBeginData3(QWidget* owner = nullptr);

    // Opening ("期初数据") and year-start ("年初数据") labels in caption order, then the year's three.
    QLabel* OpeningLabels[7];
    QLabel* YearStartLabels[7];
    QLabel* YearLabels[3];
    QPushButton* btnCancel;
};

// The twelve totals, each a debit-minus-credit sum.
struct TBeginTotals {
    double AssetOpening = 0, EquityOpening = 0, LiabilityOpening = 0;
    double AssetYearStart = 0, EquityYearStart = 0, LiabilityYearStart = 0;
    double YearDebit = 0, YearCredit = 0;
    double CostOpening = 0, CostYearStart = 0, CommonOpening = 0, CommonYearStart = 0;
};

// Shows the totals modally.
void ShowBeginData3(const TBeginTotals& totals);
