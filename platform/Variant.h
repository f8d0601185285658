#pragma once
// The values that travel to and from the server in the form the client code was written for:
// texts (QString), 32-bit whole numbers (qint32), doubles, Booleans, date-times as day numbers
// (TDateTime) and variant arrays (QVariantList). An empty value (never assigned) is an invalid
// QVariant; a null value is a valid QVariant that holds no value (Null(), or a null cell of a
// dataset, which keeps its field's type).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

// Raised when a value cannot be converted to the type asked for; the text names the value.
class EVariantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A date-time as a number of days since 1899-12-30 00:00: the whole part counts the days, the
// fraction is the time of day (also for dates before day 0: -1.25 is 1899-12-29 06:00).
using TDateTime = double;

QVariant Unassigned();
QVariant Null();
bool VarIsEmpty(const QVariant& value);
bool VarIsNull(const QVariant& value);

QVariant VarArrayOf(const QVariantList& items);
bool VarIsArray(const QVariant& value);

// Empty and null give ""; Booleans "True"/"False"; doubles with up to 15 significant digits
// ("0.3", "1250000", "1E20"); date-times "yyyy-MM-dd", with " hh:mm:ss" when the time is not
// midnight. A variant array raises EVariantError.
QString VarToStr(const QVariant& value);

// Empty gives 0 (false); null, a text that is no number and a value out of range raise
// EVariantError. Texts are read with "." as decimal separator, blanks around them ignored;
// doubles round half to even; true counts -1 and false 0; a date-time counts as its TDateTime.
qint32 VarToInt(const QVariant& value);
double VarToFloat(const QVariant& value);
// Texts "True"/"False" (any case) or a number; numbers are true when not 0.
bool VarToBool(const QVariant& value);

// Day numbers of dates (an invalid date gives 0) and the TDateTime of local date-times.
int DateToDayNumber(const QDate& date);
QDate DayNumberToDate(int dayNumber);
TDateTime DateTimeToTDateTime(const QDateTime& dateTime);
// Rounded to the millisecond, as the client's clock counts.
QDateTime TDateTimeToDateTime(TDateTime value);
