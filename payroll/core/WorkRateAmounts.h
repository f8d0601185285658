#pragma once
// The amount rule of a piece-rate record while it is typed: an amount follows from a quantity at
// the procedure's unit price, and a quantity from an amount. Texts as the boxes hold them.
#include <QString>

// The shortest decimal text of a number: 4.5, 4.166625, 12 (no trailing zeros, no exponent for
// the amounts and prices of the books).
QString ShortestText(double value);

// A quantity box left: its number kept to four decimals.
QString KeptQuantityText(const QString& typed);

// The amount of the quantity at the unit price, with two decimals.
QString AmountOfQuantityText(const QString& quantity, const QString& unitPrice);

// The quantity that makes the amount at the unit price (not 0): with two decimals in the record
// dialog (quantityKind 3), with four in the template dialog (quantityKind 1).
QString QuantityOfAmountText(const QString& amount, const QString& unitPrice, int quantityKind);

// The amount saved with a record: unit price times the quantity as kept, at full precision.
double RecordAmount(const QString& unitPrice, const QString& quantity);

// A price box's key: the digits, one decimal point, Backspace and Enter pass; true when the key
// is to be dropped.
bool DropPriceKey(const QString& current, QChar key);
