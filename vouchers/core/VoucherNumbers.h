#pragma once
// Number texts of the voucher lines. Amounts, prices and rates are kept as text; these functions
// turn them into numbers and back, the same way for every number column.
#include <QString>

// The number a text holds: blanks are ignored, "." is the decimal point, an exponent may follow.
// Empty text, text that holds no number and numbers out of range all give 0.
double VoucherStrToFloat(const QString& text);
// The number a text holds, or def when it holds none.
double VoucherStrToFloatDef(const QString& text, double def);

// The value rounded to 2, 4 or 5 decimals and written as its shortest decimal text:
// 12.345 gives "12.35", 12.50 gives "12.5", 3 gives "3".
QString VoucherFloatToStr2(double value);
QString VoucherFloatToStr4(double value);
QString VoucherFloatToStr5(double value);

// The shortest decimal text of the value with up to 15 significant digits, never in exponent
// form ("0.00001", not "1e-05").
QString ShortestNumberText(double value);

// The value rounded to the given decimals, halves away from zero, taken at 15 significant digits
// so that 12.345 (stored a little below) still rounds up as it reads.
double VoucherRoundTo(double value, int decimals);
// |value| rounded to the given decimals with exactly that many decimals ("12.30").
QString FixedDecimalText(double value, int decimals);
