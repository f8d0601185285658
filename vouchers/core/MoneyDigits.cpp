/*
 * Edits an amount as a string of digits with an implied point before the last two. The editing
 * keys change a copy of the digits, which SetDigits turns back into a signed number for SetValue.
 * SetValue alone stores value, sign and digits, so the three stay in step and a refusal leaves
 * them untouched. The cursor counts from the right, hence the index n - cursor_ for the digit
 * under it.
 */
#include "vouchers/core/MoneyDigits.h"

#include <cmath>

#include "vouchers/core/VoucherNumbers.h"

namespace {
// The amount the digits stand for: a point before the last two.
double AmountOfDigits(const QString& digits)
{
    QString s = digits;
    s.insert(s.size() - 2, u'.');
    return s.toDouble();
}
}  // namespace

bool TMoneyDigits::SetValue(double value)
{
    // The owner is asked before the finite and size checks, so its consent does not yet mean the
    // amount is taken.
    if (CanChange && !CanChange(value))
        return false;
    if (!std::isfinite(value))
        return false;
    const QString text = FixedDecimalText(value, 2);
    if (text.size() >= 14)  // 10 000 000 000.00 and above
        return false;
    const double rounded = VoucherRoundTo(value, 2);
    negative_ = value < 0;
    value_ = rounded == 0 ? 0 : rounded;
    digits_ = QString(text).remove(u'.');
    // An amount that rounds to zero loses its sign: -0.004 is stored as plain 0.
    if (value_ == 0)
        negative_ = false;
    return true;
}

QString TMoneyDigits::Caption() const
{
    QString s = digits_;
    s.insert(s.size() - 2, u'.');
    return negative_ ? QStringLiteral("-") + s : s;
}

bool TMoneyDigits::SetCaption(const QString& text) { return SetValue(VoucherStrToFloat(text)); }

bool TMoneyDigits::SetNegative(bool on)
{
    if (on == negative_)
        return false;
    return SetValue(on ? -std::fabs(value_) : std::fabs(value_));
}

bool TMoneyDigits::SetDigits(const QString& digits)
{
    const double amount = AmountOfDigits(digits);
    return SetValue(negative_ ? -amount : amount);
}

bool TMoneyDigits::TypeDigit(QChar digit)
{
    if (!digit.isDigit() || digit.unicode() > '9')
        return false;
    QString s = digits_;
    const int n = int(s.size());
    if (cursor_ == 1) {
        s[n - 1] = digit;
        return SetDigits(s);
    }
    if (cursor_ == 2) {
        // The old 角 digit moves to 分 before the new one replaces it: 5 typed into 12.34 gives
        // 12.53, and the cursor follows to 分.
        s[n - 1] = s[n - 2];
        s[n - 2] = digit;
        const bool changed = SetDigits(s);
        if (changed)
            cursor_ = 1;
        return changed;
    }
    if (n < kBoxes)
        s.insert(qMax(0, n - cursor_ + 1), digit);
    else
        s[n - cursor_] = digit;
    return SetDigits(s);
}

void TMoneyDigits::TypePoint()
{
    if (cursor_ >= 3)
        cursor_ = 2;
}

bool TMoneyDigits::TypeMinus() { return value_ != 0 && SetValue(-value_); }

bool TMoneyDigits::Backspace()
{
    const int n = DigitCount();
    if (cursor_ >= n)
        return false;
    QString s = digits_;
    if (cursor_ >= 3) {
        // Removes the digit left of the cursor: at 元, 12.34 becomes 2.34.
        s.remove(n - cursor_ - 1, 1);
    } else if (cursor_ == 1) {
        s[n - 2] = s[n - 1];
        s[n - 1] = u'0';
        cursor_ = 2;
    }
    const bool changed = SetDigits(s);
    if (value_ == 0)
        cursor_ = 3;
    return changed;
}

bool TMoneyDigits::Delete()
{
    const int n = DigitCount();
    if (cursor_ > n)
        return false;
    QString s = digits_;
    if (cursor_ >= 3) {
        // The last 元 digit is zeroed, not removed, to keep three digits: 2.34 becomes 0.34.
        if (n == 3)
            s[0] = u'0';
        else
            s.remove(n - cursor_, 1);
    } else if (cursor_ == 2) {
        s[n - 2] = s[n - 1];
        s[n - 1] = u'0';
    } else {
        s[n - 1] = u'0';
    }
    const bool changed = SetDigits(s);
    // The number may have become shorter than the cursor position.
    if (cursor_ > DigitCount())
        cursor_ = DigitCount();
    return changed;
}

void TMoneyDigits::Home() { cursor_ = qMin(DigitCount() + 1, kBoxes); }
void TMoneyDigits::End() { cursor_ = 1; }
void TMoneyDigits::Left() { cursor_ = qMin(qMin(cursor_ + 1, DigitCount() + 1), kBoxes); }
void TMoneyDigits::Right() { cursor_ = qMax(cursor_ - 1, 1); }

bool TMoneyDigits::ClickBox(int box)
{
    if (box == cursor_ || box < 1 || box > DigitCount() + 1)
        return false;
    cursor_ = box;
    return true;
}
