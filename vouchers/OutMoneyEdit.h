#pragma once
// The foreign-currency cell of a voucher line: the amount in the foreign currency in the upper
// half, the currency and its exchange rate (a link that asks for a new rate) in the lower half.
#include <QWidget>

#include "vouchers/KivVoucherEdit.h"

class QLabel;
class TLinkLabel;

class TOutMoneyEdit : public QWidget {
    Q_OBJECT
public:
    explicit TOutMoneyEdit(QWidget* parent = nullptr);

    QString Caption() const;
    void SetCaption(const QString& text);
    QString OutKind() const;
    void SetOutKind(const QString& currency);
    double OutRate() const;
    void SetOutRate(double rate);
    bool IsEnabled() const;
    void SetEnabled(bool on);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // Empties the amount, the currency and the rate.
    void Clear();

    TKivVoucherEdit* AmountCell() const { return amount_; }
    QLabel* CurrencyLabel() const;
    TLinkLabel* RateLink() const { return rate_; }

    TChangeEvent OnChange;
    TNotifyEvent OnClick, OnLabelClick;
    TChildKeyEvent OnCtrlKeyDown;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void LayoutParts();

    int split_ = 30;
    TKivVoucherEdit* amount_;
    QLabel* currency_;
    TLinkLabel* rate_;
    int tag_ = 0;
};
