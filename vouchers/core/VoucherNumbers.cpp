/*
 * Converts between doubles and decimal text through an integer digit count and a scale, so that
 * rounding acts on the decimal digits a reader sees and not on the binary value. ToDecimal does
 * the rounding and DecimalText the writing; the public formatters differ in the decimals they pass
 * to these two. Reading goes the other way, through a fixed C locale independent of the user's
 * settings.
 */
#include "vouchers/core/VoucherNumbers.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kSignificant = 15;

// A decimal number as integer digits and a scale: value = digits × 10^(-scale).
struct TDecimal {
    bool negative = false;
    qint64 digits = 0;
    int scale = 0;
};

qint64 PowerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The value at 15 significant digits, rounded to at most `decimals` decimals when that is not
// negative.
TDecimal ToDecimal(double value, int decimals)
{
    // For 12.345 and 2 decimals the mantissa is 123450000000000 with scale 13. Dropping 11 digits
    // with half a unit added leaves 1235 at scale 2, which is 12.35. Zero, infinity and NaN all
    // give 0.
    TDecimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, std::fabs(value));
    // buf: "d.dddddddddddddde±XX"
    qint64 mantissa = 0;
    const char* p = buf;
    // Only digits are taken, so the decimal mark of the C locale in force does not matter.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    d.digits = mantissa;
    d.scale = kSignificant - 1 - exponent;
    if (decimals >= 0 && d.scale > decimals) {
        const int drop = d.scale - decimals;
        // Beyond 15 dropped digits the value is under a tenth of the last kept unit and rounds to
        // 0; a large drop would also overflow PowerOfTen.
        if (drop > kSignificant) {
            d.digits = 0;
        } else {
            const qint64 unit = PowerOfTen(drop);
            d.digits = (d.digits + unit / 2) / unit;
        }
        d.scale = decimals;
    }
    // Keeps -0.004 at 2 decimals from being written as "-0".
    if (d.digits == 0)
        d.negative = false;
    return d;
}

// The decimal as text with exactly `minDecimals` decimals at least; trailing zeros beyond them
// are dropped.
QString DecimalText(const TDecimal& d, int minDecimals)
{
    QString digits = QString::number(d.digits);
    int scale = d.scale;
    // A negative scale means whole-number zeros beyond the 15 digits: 1e20 has scale -6 and gets
    // six appended.
    if (scale < 0) {
        digits.append(QString(-scale, u'0'));
        scale = 0;
    }
    while (scale > minDecimals && digits.endsWith(u'0') && d.digits != 0) {
        digits.chop(1);
        --scale;
    }
    if (d.digits == 0)
        scale = minDecimals;
    // Digits 5 at scale 2 are padded to "005", which becomes "0.05".
    while (digits.size() <= scale)
        digits.prepend(u'0');
    if (scale > 0)
        digits.insert(digits.size() - scale, u'.');
    if (d.negative)
        digits.prepend(u'-');
    return digits;
}

}  // namespace

double VoucherStrToFloatDef(const QString& text, double def)
{
    QString s = text;
    // "1 234.5" reads as 1234.5, while "1,234" is refused and gives def.
    s.remove(u' ');
    if (s.isEmpty())
        return def;
    static const QLocale plain = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    bool ok = false;
    const double v = plain.toDouble(s, &ok);
    if (!ok || !std::isfinite(v))
        return def;
    return v;
}

double VoucherStrToFloat(const QString& text) { return VoucherStrToFloatDef(text, 0); }

QString ShortestNumberText(double value) { return DecimalText(ToDecimal(value, -1), 0); }

QString VoucherFloatToStr2(double value) { return DecimalText(ToDecimal(value, 2), 0); }
QString VoucherFloatToStr4(double value) { return DecimalText(ToDecimal(value, 4), 0); }
QString VoucherFloatToStr5(double value) { return DecimalText(ToDecimal(value, 5), 0); }

double VoucherRoundTo(double value, int decimals)
{
    const TDecimal d = ToDecimal(value, decimals);
    // At least one of the two powers is 1, as the scale has one sign.
    const double v = double(d.digits) / double(PowerOfTen(qMax(0, d.scale))) *
                     double(PowerOfTen(qMax(0, -d.scale)));
    return d.negative ? -v : v;
}

QString FixedDecimalText(double value, int decimals)
{
    // Written as a negated comparison so that NaN also takes this branch.
    if (!(std::fabs(value) < 1e15))  // beyond the whole digits a 64-bit digit count holds
        return QString::number(std::fabs(value), 'f', decimals);
    TDecimal d = ToDecimal(std::fabs(value), decimals);
    if (d.scale < decimals) {  // fewer decimals than asked: widen the scale
        d.digits *= PowerOfTen(decimals - d.scale);
        d.scale = decimals;
    }
    return DecimalText(d, decimals);
}
