/*
 * Turns the extreme values of a bar chart into axis ends and axis labels. BarChartScale takes both
 * ends from RaiseBySecondDigit, which works on the decimal text of a number, so the digits it
 * raises are the ones a reader would see. ScaleMarkText does not depend on the other two and
 * formats one label per call.
 */
#include "books/core/BarChartScale.h"

#include <cmath>

namespace {

// The value's decimal text as the program writes numbers (up to 15 significant digits).
QString NumberText(double value)
{
    return QString::number(value, 'g', 15);
}

// Up to `decimals` decimals, trailing zeros dropped.
QString Trimmed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Without a point the zeros belong to the number: "100" must not become "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

double RaiseBySecondDigit(double value)
{
    const QString text = NumberText(value);
    // At 15 digits the 'g' format turns to an exponent from 1e15 up and below 0.0001. Such text
    // has no plain digits to raise, so the value comes back unchanged.
    if (value <= 0 || text.contains(QLatin1Char('e')))
        return value;
    const int point = int(text.indexOf(QLatin1Char('.')));
    const int decimals = point < 0 ? 0 : int(text.size()) - point - 1;
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    int first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    if (first >= digits.size() - 1)
        return value;
    // The digits up to the second significant one, raised by one (a 9 carries), then zeros.
    const qint64 raised = digits.left(first + 2).toLongLong() + 1;
    // Padding restores the leading zeros lost in the number: 0.0523 has the digits 00523, 0052
    // becomes 53, then 0053, and with the last zero 00530 / 10^4 = 0.053.
    QString result = QString::number(raised).rightJustified(first + 2, QLatin1Char('0'));
    result += QString(digits.size() - (first + 2), QLatin1Char('0'));
    return result.toDouble() / std::pow(10.0, decimals);
}

TBarChartScale BarChartScale(double largest, double smallest)
{
    TBarChartScale scale;
    scale.Top = RaiseBySecondDigit(std::max(largest, 0.0));
    if (scale.Top == 0)
        scale.Top = 1;
    scale.Bottom = smallest < 0 ? -RaiseBySecondDigit(-smallest) : 0;
    return scale;
}

QString ScaleMarkText(double value)
{
    if (std::round(value * 1e6) == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude > 1000 || magnitude < 0.001) {
        // 13000 gives exponent 4 and mantissa 1.3; 0.0005 gives -4 and 5, hence "5E-4".
        const int exponent = int(std::floor(std::log10(magnitude)));
        double mantissa = value / std::pow(10.0, exponent);
        int shown = exponent;
        if (std::fabs(std::round(mantissa * 1000) / 1000) >= 10) {  // 9.9996 rounds up to 10
            mantissa /= 10;
            ++shown;
        }
        return Trimmed(mantissa, 3) + QLatin1Char('E') + QString::number(shown);
    }
    return Trimmed(value, 4);
}
