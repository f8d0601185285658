#include "platform/FieldValue.h"

#include "platform/Variant.h"

#include <cmath>
#include <limits>

namespace {

[[noreturn]] void NotConvertible(const QVariant& value, const char* what, const QString& owner)
{
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value for '%3'")
                             .arg(value.toString(), QLatin1String(what), owner)
                             .toStdString());
}

bool IsNullValue(const QVariant& value) { return !value.isValid() || value.isNull(); }

int TypeId(const QVariant& value) { return value.metaType().id(); }

bool IsDateTime(const QVariant& value)
{
    const int id = TypeId(value);
    return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

QDateTime ParseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm",
                                          "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz",
                                          "yyyy-MM-ddThh:mm:ss.zzz"};
    for (const char* format : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

}  // namespace

QString FieldValueToString(const QVariant& value)
{
    if (IsNullValue(value))
        return QString();
    switch (TypeId(value)) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // 15 significant digits, so that sums such as 0.1 + 0.2 read "0.3".
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time().msecsSinceStartOfDay() == 0)
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default: return value.toString();
    }
}

qint64 FieldValueToLargeint(const QVariant& value, const QString& owner)
{
    if (IsNullValue(value))
        return 0;
    switch (TypeId(value)) {
    case QMetaType::Double:
    case QMetaType::Float: return qRound64(value.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime: return qint64(std::trunc(DateTimeToTDateTime(value.toDateTime())));
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok)
            NotConvertible(value, "integer", owner);
        return n;
    }
    default: {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            NotConvertible(value, "integer", owner);
        return n;
    }
    }
}

qint32 FieldValueToInteger(const QVariant& value, const QString& owner)
{
    const qint64 n = FieldValueToLargeint(value, owner);
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        NotConvertible(value, "integer", owner);
    return qint32(n);
}

double FieldValueToFloat(const QVariant& value, const QString& owner)
{
    if (IsNullValue(value))
        return 0;
    if (IsDateTime(value))
        return DateTimeToTDateTime(value.toDateTime());
    if (TypeId(value) == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok)
            NotConvertible(value, "floating-point", owner);
        return d;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        NotConvertible(value, "floating-point", owner);
    return d;
}

bool FieldValueToBoolean(const QVariant& value, const QString& owner)
{
    if (IsNullValue(value))
        return false;
    if (TypeId(value) == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        switch (text.at(0).toUpper().unicode()) {
        case 'T': case 'Y': case '1': return true;
        case 'F': case 'N': case '0': return false;
        default: NotConvertible(value, "Boolean", owner);
        }
    }
    if (TypeId(value) == QMetaType::Bool)
        return value.toBool();
    return FieldValueToFloat(value, owner) != 0;
}

QDateTime FieldValueToDateTime(const QVariant& value, const QString& owner)
{
    if (IsNullValue(value))
        return QDateTime();
    switch (TypeId(value)) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        if (value.toString().trimmed().isEmpty())
            return QDateTime();
        const QDateTime dt = ParseDateTime(value.toString());
        if (!dt.isValid())
            NotConvertible(value, "date-time", owner);
        return dt;
    }
    default: return TDateTimeToDateTime(FieldValueToFloat(value, owner));
    }
}

QVariant ConvertToFieldType(const QVariant& value, TFieldType type, const QString& owner)
{
    if (IsNullValue(value))
        return NullFieldValue(type);
    switch (type) {
    case TFieldType::ftString: return QVariant(FieldValueToString(value));
    case TFieldType::ftInteger: return QVariant(FieldValueToInteger(value, owner));
    case TFieldType::ftLargeint: return QVariant(FieldValueToLargeint(value, owner));
    case TFieldType::ftFloat: return QVariant(FieldValueToFloat(value, owner));
    case TFieldType::ftBoolean: return QVariant(FieldValueToBoolean(value, owner));
    case TFieldType::ftDateTime: {
        const QDateTime dt = FieldValueToDateTime(value, owner);
        return dt.isValid() ? QVariant(dt) : NullFieldValue(type);
    }
    case TFieldType::ftBlob: return QVariant(value.toByteArray());
    case TFieldType::ftUnknown: return value;
    }
    return value;
}

TFieldType FieldTypeOfVariant(const QVariant& value)
{
    switch (TypeId(value)) {
    case QMetaType::QString:
    case QMetaType::QChar: return TFieldType::ftString;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: return TFieldType::ftInteger;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return TFieldType::ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float: return TFieldType::ftFloat;
    case QMetaType::Bool: return TFieldType::ftBoolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return TFieldType::ftDateTime;
    case QMetaType::QByteArray: return TFieldType::ftBlob;
    default: return TFieldType::ftUnknown;
    }
}
