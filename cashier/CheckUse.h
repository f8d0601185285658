#pragma once
// The use of one cheque ("支票使用"): drawing it ("领用"), writing it off ("核销") or voiding it
// ("作废"), with the drawer, the dates, the limit and amount, the payee and the purpose.
#include "shell/BaseEditForm.h"

#include <memory>

class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TExEdit;

class TFrm_checkuse : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TFrm_checkuse(const QString& chequeId, const QString& purchaseDate, QWidget* owner = nullptr);
    ~TFrm_checkuse() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    TExEdit *KivPickEdit1, *KivPickEdit2, *KivPickEdit3;
    QDateTimeEdit *Date1, *Date2;
    QPushButton *b_hx, *b_zf, *b_whx, *b_out;
    std::unique_ptr<TClientDataSet> ClientDataSet1;

    QString ChequeID;
    QString PurchaseDate;
    bool Saved = false;

    // False after the message when the cheque could not be read.
    bool LoadCheque();
    void b_hxClick();
    void b_zfClick();
    void b_whxClick();
    // Saves the use with the new status ("1", "2" or "3"); false when refused.
    bool SaveUse(int status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the purchase date lies on or before the draw date, and the write-off or void date
    // when asked; the message when not.
    bool DatesAfterPurchase(bool withWriteOff);
    void EnableByStatus(int status);
};

bool UseCheque(const QString& chequeId, const QString& purchaseDate);
