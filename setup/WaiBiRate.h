#pragma once
// The rate dialog: changes the period-end exchange rate of one currency in one period.
#include "shell/BaseEditForm.h"

class QLabel;
class QPushButton;
class TExEdit;

class TFrmWaiBiRate : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmWaiBiRate(QWidget* owner = nullptr);

    QLabel* NameLabel;
    QLabel* TimeLabel;
    TExEdit* Edit_Rate;
    QPushButton* SaveButton;
    QPushButton* CancelButton;
    int RateId = 0;
    QString PeriodText;

    void SaveButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void EditWaiBiRate(const QString& periodText, int rateId, const QString& currencyName,
                   const QString& symbol, const QString& yearText, const QString& rateText);
