/*
 * Combines an amount editor, a currency label and a rate link into one cell that acts towards its
 * owner as a single control. The children's events are passed on through the public handlers,
 * mostly with this widget as the sender. The rate lives only in the link's caption, from which
 * OutRate reads it back. LayoutParts places the children and sets split_, which paintEvent then
 * uses to draw the frame of the lower half.
 */
#include "vouchers/OutMoneyEdit.h"

#include <QLabel>
#include <QPainter>

#include "vouchers/LinkLabel.h"
#include "vouchers/core/VoucherNumbers.h"

TOutMoneyEdit::TOutMoneyEdit(QWidget* parent)
    : QWidget(parent), amount_(new TKivVoucherEdit(this)), currency_(new QLabel(this)), rate_(new TLinkLabel(this))
{
    amount_->setObjectName(QStringLiteral("AmountCell"));
    currency_->setFont(rate_->font());
    currency_->setAttribute(Qt::WA_TranslucentBackground);
    rate_->setObjectName(QStringLiteral("RateLink"));
    QPalette pal = rate_->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    rate_->setPalette(pal);
    rate_->setCursor(Qt::PointingHandCursor);
    rate_->SetCaption(QStringLiteral("0.00"));
    setFocusProxy(amount_);
    // The owner's handler is looked up when the event comes, not when it is wired, so it may be
    // set or replaced after construction.
    amount_->OnChange = [this](QObject*, double v, bool& can) {
        if (OnChange)
            OnChange(this, v, can);
    };
    amount_->OnClick = [this](QObject*) {
        if (OnClick)
            OnClick(this);
    };
    amount_->OnControlKeyDown = [this](TChildKeyMessage& m) {
        if (OnCtrlKeyDown)
            OnCtrlKeyDown(m);
    };
    rate_->OnClick = [this](QObject*) {
        if (OnLabelClick)
            OnLabelClick(this);
    };
    resize(110, 48);
}

QString TOutMoneyEdit::Caption() const { return amount_->Caption(); }
void TOutMoneyEdit::SetCaption(const QString& text) { amount_->SetCaption(text); }
QString TOutMoneyEdit::OutKind() const { return currency_->text(); }

void TOutMoneyEdit::SetOutKind(const QString& currency)
{
    currency_->setText(currency);
    LayoutParts();
}

// The value has the precision of the text shown, not of the number given to SetOutRate. After
// Clear the caption is empty and the rate reads as 0.
double TOutMoneyEdit::OutRate() const { return VoucherStrToFloatDef(rate_->text(), 0); }

void TOutMoneyEdit::SetOutRate(double rate)
{
    rate_->SetCaption(VoucherFloatToStr5(rate));
    LayoutParts();
}

bool TOutMoneyEdit::IsEnabled() const { return amount_->isEnabled(); }

void TOutMoneyEdit::SetEnabled(bool on)
{
    amount_->setEnabled(on);
    rate_->setEnabled(on);
}

bool TOutMoneyEdit::ReadOnly() const { return amount_->ReadOnly(); }
void TOutMoneyEdit::SetReadOnly(bool on) { amount_->SetReadOnly(on); }
QLabel* TOutMoneyEdit::CurrencyLabel() const { return currency_; }

void TOutMoneyEdit::Clear()
{
    amount_->SetValue(0);
    currency_->clear();
    rate_->SetCaption(QString());
}

void TOutMoneyEdit::resizeEvent(QResizeEvent*) { LayoutParts(); }

void TOutMoneyEdit::LayoutParts()
{
    // The currency gets a quarter of the width: 110 pixels give 330 / 12 = 27.
    split_ = width() * 3 / 12;
    const int upper = height() / 2;
    amount_->setGeometry(0, 0, width(), upper);
    currency_->adjustSize();
    // The lower half begins one pixel higher, so that its frame shares a line with the amount's
    // bottom edge. At a height of 48 the upper half is 24, the lower starts at 23 and is 25 high.
    const int lowerTop = upper - 1;
    const int lowerHeight = height() - upper + 1;
    const int labelTop = lowerTop + (lowerHeight - currency_->height()) / 2;
    currency_->move((split_ - currency_->width()) / 2 - 5, labelTop);
    rate_->move(split_ + 5, labelTop);
}

void TOutMoneyEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int upper = amount_->height();
    const QRect lower(0, upper - 1, width(), height() - upper + 1);
    p.fillRect(lower, Qt::white);
    p.setPen(Qt::black);
    // With a one-pixel pen drawRect reaches one pixel past the rectangle's width and height, hence
    // the -1; otherwise the right and bottom edges would be cut off.
    p.drawRect(lower.adjusted(0, 0, -1, -1));
    p.drawLine(split_, lower.top(), split_, lower.bottom());
}
