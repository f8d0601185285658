#pragma once
// The change card (department, use state, values, method, life, account and depreciation switch
// open) and the devaluation card (the reserve and the storage place open) of the card family:
// each saves a record of its kind (AAAABKE) after the voucher of the difference of the book
// value, when there is one.
#include "fixedassets/FixCardNew.h"

class TfrmFixChangeCard : public TfrmFixCardNew {
    Q_OBJECT
public:
    explicit TfrmFixChangeCard(QWidget* parent = nullptr);
    ~TfrmFixChangeCard() override;

    QPushButton* bbYes;
    TQueryDataSet* qdsVoucher;
    // The original and residual values when the card was shown.
    long double ShownOriTotal = 0, ShownPvalue = 0;

    bool OpenCard() override;
    void SetCardState() override;
    void bbYesClick();
    // The difference of the original value from when the card was shown; false when there is none.
    bool CheckBookValueChanged(long double& delta);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    virtual void Save();
    // The voucher procedure's second dataset, ready.
    TQueryDataSet& VoucherQuery();

private:
    bool Shown = false;
};

class TfrmFixDevalueCard : public TfrmFixChangeCard {
    Q_OBJECT
public:
    explicit TfrmFixDevalueCard(QWidget* parent = nullptr);

    long double ShownLessFix = 0;

    void SetCardState() override;
    // The difference of the reserve from when the card was shown; false when there is none.
    bool CheckBookValueChanged(long double& delta);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void Save() override;
};

// Writes the card's record of the kind ('C' or 'D'); its status: 0 or more saved, -1 refused,
// -2 a record of the kind in the period already.
int SaveAssetChangeRecord(TfrmFixCardNew& card, QChar kind);

bool ShowFixChangeCard(const QString& fixId);
bool ShowFixDevalueCard(const QString& fixId);
