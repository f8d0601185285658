#pragma once
// Number and date texts as the grids and edit boxes read and show them: "." is the decimal
// separator, dates are written year-month-day with "-".
#include <QDate>
#include <QDateTime>
#include <QString>

// Reads a floating-point number: blanks around it ignored, an exponent allowed, nothing else.
bool ReadFloatText(const QString& text, double& value);
// Formats like the pattern "0." followed by decimals characters, "0" (fixed) or "#" (dropped when
// trailing zeros); no decimals give a whole number.
QString FormatDecimalPattern(double value, int decimals, bool fixed);
// Reads a date (and optional time) text of the program's format; false when it is no date.
bool ReadDateTimeText(const QString& text, QDateTime& value);
// The date cell rule when the current cell leaves a date column: a readable text rewritten as
// "yyyy-mm-dd" (with " hh:mm:ss" for date-time cells), anything else empty.
QString NormalizeDateText(const QString& text, bool withTime);
