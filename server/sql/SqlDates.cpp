#include "server/sql/SqlDates.h"

#include <QRegularExpression>

#include <cmath>

namespace {

struct PartWord {
    const char* Word;
    SqlDatePart Part;
};

const PartWord kPartWords[] = {
    {"year", SqlDatePart::Year},       {"yy", SqlDatePart::Year},           {"yyyy", SqlDatePart::Year},
    {"quarter", SqlDatePart::Quarter}, {"qq", SqlDatePart::Quarter},        {"q", SqlDatePart::Quarter},
    {"month", SqlDatePart::Month},     {"mm", SqlDatePart::Month},          {"m", SqlDatePart::Month},
    {"dayofyear", SqlDatePart::DayOfYear}, {"dy", SqlDatePart::DayOfYear},  {"y", SqlDatePart::DayOfYear},
    {"day", SqlDatePart::Day},         {"dd", SqlDatePart::Day},            {"d", SqlDatePart::Day},
    {"week", SqlDatePart::Week},       {"wk", SqlDatePart::Week},           {"ww", SqlDatePart::Week},
    {"weekday", SqlDatePart::Weekday}, {"dw", SqlDatePart::Weekday},        {"w", SqlDatePart::Weekday},
    {"hour", SqlDatePart::Hour},       {"hh", SqlDatePart::Hour},           {"minute", SqlDatePart::Minute},
    {"mi", SqlDatePart::Minute},       {"n", SqlDatePart::Minute},          {"second", SqlDatePart::Second},
    {"ss", SqlDatePart::Second},       {"s", SqlDatePart::Second},          {"millisecond", SqlDatePart::Millisecond},
    {"ms", SqlDatePart::Millisecond},
};

const char* const kPartNames[] = {"year", "quarter", "month", "dayofyear", "day", "week",
                                  "weekday", "hour", "minute", "second", "millisecond"};

constexpr qint64 kMsPerDay = 86400000;

qint64 MsOfDay(const QTime& time)
{
    return time.msecsSinceStartOfDay();
}

// Milliseconds since an epoch far enough back that floor division is plain division.
qint64 TotalMs(const SqlDateTime& v)
{
    return v.Date.toJulianDay() * kMsPerDay + MsOfDay(v.Time);
}

// Day of the week, 1 = Sunday.
int Weekday(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;
}

// The week of the year, weeks beginning on Sunday, the week of 1 January being week 1.
int WeekOfYear(const QDate& date)
{
    const int firstWeekday = Weekday(QDate(date.year(), 1, 1));
    return (date.dayOfYear() + firstWeekday - 2) / 7 + 1;
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

SqlDateTime AddMonths(const SqlDateTime& v, qint64 months)
{
    // QDate::addMonths keeps the day, or falls to the month's last day.
    SqlDateTime out = v;
    out.Date = v.Date.addMonths(int(months));
    return out;
}

SqlDateTime AddMs(const SqlDateTime& v, qint64 ms, bool givesTime)
{
    const qint64 total = TotalMs(v) + ms;
    SqlDateTime out;
    out.Date = QDate::fromJulianDay(FloorDiv(total, kMsPerDay));
    out.Time = QTime::fromMSecsSinceStartOfDay(int(total - FloorDiv(total, kMsPerDay) * kMsPerDay));
    out.HasTime = v.HasTime || givesTime;
    return out;
}

QString Two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

}  // namespace

std::optional<SqlDatePart> SqlDatePartOf(const QString& word)
{
    for (const PartWord& w : kPartWords) {
        if (word.compare(QLatin1String(w.Word), Qt::CaseInsensitive) == 0)
            return w.Part;
    }
    return std::nullopt;
}

QString SqlDatePartName(SqlDatePart part)
{
    return QLatin1String(kPartNames[int(part)]);
}

SqlDatePart SqlDatePartFromName(const QString& name)
{
    return SqlDatePartOf(name).value_or(SqlDatePart::Day);
}

std::optional<SqlDateTime> ParseSqlDateTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})(?:([-/.])(\d{1,2})\2(\d{1,2})|(\d{2})(\d{2}))(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool separated = !m.captured(2).isEmpty();
    SqlDateTime value;
    value.Date = QDate(m.captured(1).toInt(), (separated ? m.captured(3) : m.captured(5)).toInt(),
                       (separated ? m.captured(4) : m.captured(6)).toInt());
    if (!value.Date.isValid())
        return std::nullopt;
    if (!m.captured(7).isEmpty()) {
        const int ms = m.captured(10).isEmpty() ? 0 : m.captured(10).leftJustified(3, u'0').toInt();
        value.Time = QTime(m.captured(7).toInt(), m.captured(8).toInt(), m.captured(9).toInt(), ms);
        value.HasTime = true;
        if (!value.Time.isValid())
            return std::nullopt;
    }
    return value;
}

QString SqlDateTimeText(const SqlDateTime& value)
{
    const QString date = value.Date.toString(QStringLiteral("yyyy-MM-dd"));
    return value.HasTime ? date + value.Time.toString(QStringLiteral(" HH:mm:ss.zzz")) : date;
}

QString SqlDateTimeStyleText(const SqlDateTime& value, int style)
{
    const QDate& d = value.Date;
    switch (style) {
    case 23:
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    case 102:
        return d.toString(QStringLiteral("yyyy.MM.dd"));
    case 111:
        return d.toString(QStringLiteral("yyyy/MM/dd"));
    case 112:
        return d.toString(QStringLiteral("yyyyMMdd"));
    case 120:
        return d.toString(QStringLiteral("yyyy-MM-dd")) + value.Time.toString(QStringLiteral(" HH:mm:ss"));
    default:
        return d.toString(QStringLiteral("yyyy-MM-dd")) + value.Time.toString(QStringLiteral(" HH:mm:ss.zzz"));
    }
}

SqlDateTime SqlDateAdd(SqlDatePart part, qint64 amount, const SqlDateTime& value)
{
    switch (part) {
    case SqlDatePart::Year:
        return AddMonths(value, amount * 12);
    case SqlDatePart::Quarter:
        return AddMonths(value, amount * 3);
    case SqlDatePart::Month:
        return AddMonths(value, amount);
    case SqlDatePart::Week:
        return AddMs(value, amount * 7 * kMsPerDay, false);
    case SqlDatePart::DayOfYear:
    case SqlDatePart::Day:
    case SqlDatePart::Weekday:
        return AddMs(value, amount * kMsPerDay, false);
    case SqlDatePart::Hour:
        return AddMs(value, amount * 3600000, true);
    case SqlDatePart::Minute:
        return AddMs(value, amount * 60000, true);
    case SqlDatePart::Second:
        return AddMs(value, amount * 1000, true);
    case SqlDatePart::Millisecond:
        return AddMs(value, amount, true);
    }
    return value;
}

qint64 SqlDateDiff(SqlDatePart part, const SqlDateTime& from, const SqlDateTime& to)
{
    const auto months = [](const SqlDateTime& v) { return qint64(v.Date.year()) * 12 + v.Date.month() - 1; };
    const auto boundaries = [&](qint64 unitMs) { return FloorDiv(TotalMs(to), unitMs) - FloorDiv(TotalMs(from), unitMs); };
    switch (part) {
    case SqlDatePart::Year:
        return to.Date.year() - from.Date.year();
    case SqlDatePart::Quarter:
        return months(to) / 3 - months(from) / 3;
    case SqlDatePart::Month:
        return months(to) - months(from);
    case SqlDatePart::Week: {
        // Sundays crossed: Julian day 0 fell on a Monday, so day + 1 counts weeks from a Sunday.
        return FloorDiv(to.Date.toJulianDay() + 1, 7) - FloorDiv(from.Date.toJulianDay() + 1, 7);
    }
    case SqlDatePart::DayOfYear:
    case SqlDatePart::Day:
    case SqlDatePart::Weekday:
        return to.Date.toJulianDay() - from.Date.toJulianDay();
    case SqlDatePart::Hour:
        return boundaries(3600000);
    case SqlDatePart::Minute:
        return boundaries(60000);
    case SqlDatePart::Second:
        return boundaries(1000);
    case SqlDatePart::Millisecond:
        return TotalMs(to) - TotalMs(from);
    }
    return 0;
}

int SqlDatePartValue(SqlDatePart part, const SqlDateTime& value)
{
    const QDate& d = value.Date;
    switch (part) {
    case SqlDatePart::Year:
        return d.year();
    case SqlDatePart::Quarter:
        return (d.month() - 1) / 3 + 1;
    case SqlDatePart::Month:
        return d.month();
    case SqlDatePart::DayOfYear:
        return d.dayOfYear();
    case SqlDatePart::Day:
        return d.day();
    case SqlDatePart::Week:
        return WeekOfYear(d);
    case SqlDatePart::Weekday:
        return Weekday(d);
    case SqlDatePart::Hour:
        return value.Time.hour();
    case SqlDatePart::Minute:
        return value.Time.minute();
    case SqlDatePart::Second:
        return value.Time.second();
    case SqlDatePart::Millisecond:
        return value.Time.msec();
    }
    return 0;
}

QString SqlDateName(SqlDatePart part, const SqlDateTime& value)
{
    static const char* const weekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    if (part == SqlDatePart::Month)
        return Two(value.Date.month());
    if (part == SqlDatePart::Weekday)
        return QString::fromUtf8(weekdays[Weekday(value.Date) - 1]);
    return QString::number(SqlDatePartValue(part, value));
}
