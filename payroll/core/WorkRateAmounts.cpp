/*
 * Turns the texts of quantity, unit price and amount into numbers, multiplies or divides them and
 * rounds the result back to text, so each step starts from what a box holds.
 */
#include "payroll/core/WorkRateAmounts.h"

#include "shell/core/Conversions.h"

QString ShortestText(double value)
{
    // Catches negative zero too, which would otherwise print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3".
    return QString::number(value, 'g', 15);
}

QString KeptQuantityText(const QString& typed)
{
    return RoundByKind(1, StrToFloatSafe(1, typed));
}

QString AmountOfQuantityText(const QString& quantity, const QString& unitPrice)
{
    const QString amount = RoundByKind(3, StrToFloatSafe(1, quantity) * StrToFloatSafe(3, unitPrice));
    return RoundByKind(3, StrToFloatSafe(3, amount));
}

QString QuantityOfAmountText(const QString& amount, const QString& unitPrice, int quantityKind)
{
    const double price = StrToFloatSafe(3, unitPrice);
    // Without a price no quantity follows, so the text is empty.
    if (price == 0)
        return QString();
    const QString quantity = RoundByKind(quantityKind, StrToFloatSafe(3, amount) / price);
    return RoundByKind(1, StrToFloatSafe(1, quantity));
}

double RecordAmount(const QString& unitPrice, const QString& quantity)
{
    return StrToFloatSafe(2, unitPrice) * StrToFloatSafe(1, quantity);
}

bool DropPriceKey(const QString& current, QChar key)
{
    if (key.isDigit() || key == u'\b' || key == u'\r')
        return false;
    return key != u'.' || current.contains(u'.');
}
