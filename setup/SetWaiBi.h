#pragma once
// The foreign-currency window: the currencies of the account set and, for the chosen one and
// year, its twelve period-end exchange rates.
#include "shell/BaseEditForm.h"

#include <memory>

class QPushButton;
class QSpinBox;
class TQueryDataSet;
class TStringExGrid;

class TFrmSetWaiBi : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TFrmSetWaiBi(QWidget* owner = nullptr);
    ~TFrmSetWaiBi() override;

    TStringExGrid* SG_Waibi;
    TStringExGrid* SG_WaibiRate;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnEditRate;
    QPushButton* btnExit;
    QSpinBox* YearEdit;
    std::unique_ptr<TQueryDataSet> Procedures;

    bool LoadCurrencies();
    // The rates of the currency for the year, offering the year's template when there are none.
    bool LoadRates(int foreignId, const QString& year, const QString& currencyName);
    // The rates of the current currency row (nothing for a row without a currency).
    void LoadCurrentRates();

    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnEditRateClick();

private:
    void ClearRates();
    void ListRates(int foreignId, const QString& year, bool& found);
    int CurrentForeignId() const;
    bool loading_ = false;
};

// Opens the window modally when foreign currencies are in use (switch 88).
void ShowSetWaiBi();
