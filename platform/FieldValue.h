#pragma once
// Conversions between the values of fields and parameters and the types a caller asks for
// (AsString, AsInteger, ...). A value that cannot be read as the asked type raises EDatabaseError
// naming the field or parameter (`owner`); a null reads as an empty text, 0, false or an invalid
// date-time.

#include "platform/DataPacket.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Texts: whole numbers plainly, doubles with at most 15 significant digits, Booleans
// "True"/"False", date-times "yyyy-MM-dd" (with " hh:mm:ss" when the time is not midnight).
QString FieldValueToString(const QVariant& value);
// An empty text reads as 0; a double is rounded; a date-time is its day number.
qint32 FieldValueToInteger(const QVariant& value, const QString& owner);
qint64 FieldValueToLargeint(const QVariant& value, const QString& owner);
// A date-time reads as days since 1899-12-30 with the time as the fraction.
double FieldValueToFloat(const QVariant& value, const QString& owner);
// Texts: "T", "Y", "1" (first character, any case) are true, "F", "N", "0" and "" false.
bool FieldValueToBoolean(const QVariant& value, const QString& owner);
// Texts "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss]" (also with "T"); numbers as day numbers.
QDateTime FieldValueToDateTime(const QVariant& value, const QString& owner);

// The text a cell holds, or nullptr when it holds another type. It is read where it lies, without
// a call into the variant, since lists look at a mark or two in each of many rows.
inline const QString* HeldText(const QVariant& value)
{
    const QVariant::Private& d = value.data_ptr();
    return d.typeInterface() == QMetaType::fromType<QString>().iface() ? &d.get<QString>() : nullptr;
}

// The value as a cell of a field of `type`: a null or invalid value becomes the type's null.
QVariant ConvertToFieldType(const QVariant& value, TFieldType type, const QString& owner);

// The field type that naturally holds a value of this variant type.
TFieldType FieldTypeOfVariant(const QVariant& value);
