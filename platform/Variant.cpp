/*
 * Converts variants to text, numbers, Booleans and day-number date-times, and tells empty values
 * from null ones. VarToInt and VarToBool fall back on VarToFloat, which reads texts through
 * TextToFloat and dates through DateTimeToTDateTime. A numeric conversion that fails ends in
 * CannotConvert, which throws.
 */
#include "platform/Variant.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsecsPerDay = 86400000;

int TypeId(const QVariant& value)
{
    return value.metaType().id();
}

bool IsDateTimeType(const QVariant& value)
{
    return TypeId(value) == QMetaType::QDateTime || TypeId(value) == QMetaType::QDate;
}

[[noreturn]] void CannotConvert(const QVariant& value, const char* target)
{
    const QString shown = VarIsNull(value) ? QStringLiteral("Null")
                                           : QStringLiteral("'%1'").arg(value.toString());
    throw EVariantError(QStringLiteral("Could not convert variant %1 of type (%2) into type (%3)")
                            .arg(shown, QLatin1String(value.typeName()), QLatin1String(target))
                            .toStdString());
}

// Up to 15 significant digits; plain digits unless the number needs more than 15 digits before
// the point or is below 0.00001.
QString FloatToText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0)
        return QStringLiteral("0");
    char buf[40];
    // Rounds to 15 significant digits, so 0.1 + 0.2 prints as 0.3. The sign is left out to fix the
    // layout: first digit at 0, point at 1, fourteen digits from 2, "e" at 16 and the exponent
    // from 17.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));  // d.dddddddddddddde±xx
    QString digits = QString::fromLatin1(buf, 1) + QString::fromLatin1(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    QString text = v < 0 ? QStringLiteral("-") : QString();
    if (exponent >= 15 || std::fabs(v) < 0.00001) {
        text += digits.left(1);
        if (digits.size() > 1)
            text += u'.' + digits.mid(1);
        return text + u'E' + QString::number(exponent);
    }
    // 0.00012 has the digits "12" and exponent -4, so three zeros follow the point.
    if (exponent < 0)
        return text + QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    // 1250000 has the digits "125" and exponent 6, padded to seven places; 12.5 has exponent 1 and
    // splits into "12" and "5".
    const QString whole = digits.left(exponent + 1).leftJustified(exponent + 1, u'0');
    const QString fraction = digits.mid(exponent + 1);
    return text + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

double TextToFloat(const QVariant& value, const char* target)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    if (!ok)
        CannotConvert(value, target);
    return d;
}

}  // namespace

QVariant Unassigned()
{
    return QVariant();
}

QVariant Null()
{
    // A variant holding nullptr is valid yet null, which sets it apart from the invalid QVariant
    // of Unassigned.
    return QVariant::fromValue(nullptr);
}

bool VarIsEmpty(const QVariant& value)
{
    return !value.isValid();
}

bool VarIsNull(const QVariant& value)
{
    // The validity test is needed because Qt reports an invalid variant as null too.
    return value.isValid() && value.isNull();
}

QVariant VarArrayOf(const QVariantList& items)
{
    return QVariant(items);
}

bool VarIsArray(const QVariant& value)
{
    return TypeId(value) == QMetaType::QVariantList;
}

QString VarToStr(const QVariant& value)
{
    if (VarIsEmpty(value) || VarIsNull(value))
        return QString();
    switch (TypeId(value)) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToText(value.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The test counts milliseconds, so half a second past midnight still prints " 00:00:00".
        return dt.toString(dt.time().msecsSinceStartOfDay() == 0
                               ? QStringLiteral("yyyy-MM-dd")
                               : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QVariantList:
        CannotConvert(value, "String");
    default:
        return value.toString();
    }
}

double VarToFloat(const QVariant& value)
{
    // Tested before null: a value never assigned counts as 0, whereas null raises.
    if (VarIsEmpty(value))
        return 0;
    if (VarIsNull(value) || VarIsArray(value))
        CannotConvert(value, "Double");
    switch (TypeId(value)) {
    case QMetaType::Bool:
        return value.toBool() ? -1 : 0;
    case QMetaType::QString:
        return TextToFloat(value, "Double");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return DateTimeToTDateTime(value.toDateTime());
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            CannotConvert(value, "Double");
        return d;
    }
    }
}

qint32 VarToInt(const QVariant& value)
{
    if (VarIsEmpty(value))
        return 0;
    if (TypeId(value) == QMetaType::QString) {
        bool ok = false;
        // Plain whole numbers are done here. Other texts go on to the floating-point path: "12.5"
        // becomes 12, and "3000000000" parses there but fails the range check.
        const qint32 n = value.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const double d = std::nearbyint(VarToFloat(value));
    // Written as a negated range so that NaN, which fails every comparison, is refused too. It
    // must precede the cast, which is undefined for values out of range.
    if (!(d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max()))
        CannotConvert(value, "Integer");
    return qint32(d);
}

bool VarToBool(const QVariant& value)
{
    if (TypeId(value) == QMetaType::Bool)
        return value.toBool();
    if (TypeId(value) == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Dates are stopped here because VarToFloat would accept them as day numbers.
    if (IsDateTimeType(value))
        CannotConvert(value, "Boolean");
    return VarToFloat(value) != 0;
}

int DateToDayNumber(const QDate& date)
{
    return date.isValid() ? int(kDayZero.daysTo(date)) : 0;
}

QDate DayNumberToDate(int dayNumber)
{
    return kDayZero.addDays(dayNumber);
}

TDateTime DateTimeToTDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const double days = DateToDayNumber(dateTime.date());
    const double time = dateTime.time().msecsSinceStartOfDay() / double(kMsecsPerDay);
    // Before day zero the time is added to the magnitude: 1899-12-28 18:00 is day -2 with 0.75,
    // giving -2.75 and not -1.25.
    return days >= 0 ? days + time : days - time;
}

QDateTime TDateTimeToDateTime(TDateTime value)
{
    // Truncating toward zero undoes that form: -2.75 splits into day -2 and 0.75, which is 18:00.
    qint64 days = qint64(std::trunc(value));
    qint64 msecs = std::llround(std::fabs(value - double(days)) * kMsecsPerDay);
    if (msecs >= kMsecsPerDay) {
        msecs -= kMsecsPerDay;
        days += value < 0 ? -1 : 1;
    }
    return QDateTime(kDayZero.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}
