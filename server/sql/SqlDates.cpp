/*
 * Reads date text into a SqlDateTime, writes it back, and adds, subtracts and takes apart such
 * values by date part. Words of the dialect are first turned into a SqlDatePart, and the
 * calculations then switch on it. Units of a week or less are counted in milliseconds or days from
 * Julian day 0, longer ones in calendar months. HasTime travels with a value and decides whether
 * WriteSqlDateTime prints the time.
 */
#include "server/sql/SqlDates.h"

#include <cmath>

namespace {

struct PartWord {
    const char* Word;
    SqlDatePart Part;
};

// Each full name in kPartNames must also stand here, or SqlDatePartFromName could not read back
// what SqlDatePartName wrote.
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

// Indexed by the enumerator's number, so the order must be that of SqlDatePart.
const char* const kPartNames[] = {"year", "quarter", "month", "dayofyear", "day", "week",
                                  "weekday", "hour", "minute", "second", "millisecond"};

constexpr qint64 kMsPerDay = 86400000;

qint64 MsOfDay(const QTime& time)
{
    // A null QTime gives 0, so a date without a time counts as midnight.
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
    // Qt numbers Monday 1 to Sunday 7: Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

// The week of the year, weeks beginning on Sunday, the week of 1 January being week 1.
int WeekOfYear(const QDate& date)
{
    const int firstWeekday = Weekday(QDate(date.year(), 1, 1));
    // The first weekday shifts the count so that it steps on Sundays. 2024 began on a Monday (2):
    // Saturday 6 January gives (6 + 2 - 2) / 7 + 1 = 1, Sunday 7 January gives 7 / 7 + 1 = 2.
    return (date.dayOfYear() + firstWeekday - 2) / 7 + 1;
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    // C++ division drops the fraction towards zero, so one is taken off when there is a remainder
    // and the signs differ: -1 over kMsPerDay gives -1, not 0.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

SqlDateTime AddMonths(const SqlDateTime& v, qint64 months)
{
    // QDate::addMonths keeps the day, or falls to the month's last day.
    SqlDateTime out = v;
    // The time of day and HasTime stay as copied; only the date moves. 31 January 2024 plus one
    // month is 29 February.
    out.Date = v.Date.addMonths(int(months));
    return out;
}

// Pass givesTime for units shorter than a day: the result then shows its time even when the value
// was a plain date.
SqlDateTime AddMs(const SqlDateTime& v, qint64 ms, bool givesTime)
{
    const qint64 total = TotalMs(v) + ms;
    SqlDateTime out;
    out.Date = QDate::fromJulianDay(FloorDiv(total, kMsPerDay));
    // With the day rounded down, the rest lies between 0 and 86399999, which fits an int and is a
    // valid time. One millisecond before 2024-01-01 00:00 becomes 23:59:59.999 on 2023-12-31.
    out.Time = QTime::fromMSecsSinceStartOfDay(int(total - FloorDiv(total, kMsPerDay) * kMsPerDay));
    out.HasTime = v.HasTime || givesTime;
    return out;
}

QString Two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

}  // namespace

// Gives nullopt for an unknown word, so the caller can tell it from a real part.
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

// Meant for names made by SqlDatePartName; an unknown one counts as Day instead of being reported.
SqlDatePart SqlDatePartFromName(const QString& name)
{
    return SqlDatePartOf(name).value_or(SqlDatePart::Day);
}

namespace {

char16_t CodeOf(QChar c)
{
    return c.unicode();
}

// Through unsigned char a UTF-8 byte from 0x80 up becomes 128 to 255 instead of a sign-extended
// value, and matches no digit or separator.
char16_t CodeOf(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}

// Reads minDigits to maxDigits digits at i; -1 when there are fewer.
template <typename Text>
int ReadNumber(Text text, qsizetype& i, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // The limit on digits lets "20240131" be read as 2024, 01 and 31, and keeps the value far from
    // overflow. The position moves past the digits read even when the result is -1.
    while (i < qsizetype(text.size()) && digits < maxDigits && CodeOf(text[i]) >= u'0' && CodeOf(text[i]) <= u'9') {
        value = value * 10 + (CodeOf(text[i]) - u'0');
        ++i;
        ++digits;
    }
    return digits >= minDigits ? value : -1;
}

// Read by hand: dates are parsed for every row of a query that uses the date functions.
template <typename Text>
std::optional<SqlDateTime> ParseDateText(Text text)
{
    // Text is a QStringView or a std::string_view: their sizes differ in sign.
    const qsizetype size = qsizetype(text.size());
    qsizetype i = 0;
    const int year = ReadNumber(text, i, 4, 4);
    // A year on its own is not a date.
    if (year < 0 || i >= size)
        return std::nullopt;
    int month = -1;
    int day = -1;
    const char16_t separator = CodeOf(text[i]);
    if (separator == u'-' || separator == u'/' || separator == u'.') {
        ++i;
        month = ReadNumber(text, i, 1, 2);
        // Both separators must be the same: "2024-1-5" is read, "2024-1/5" is refused.
        if (month < 0 || i >= size || CodeOf(text[i]) != separator)
            return std::nullopt;
        ++i;
        day = ReadNumber(text, i, 1, 2);
    } else {
        // Without separators month and day need two digits each, since nothing else marks where
        // one ends.
        month = ReadNumber(text, i, 2, 2);
        day = ReadNumber(text, i, 2, 2);
    }
    SqlDateTime value;
    value.Date = QDate(year, month, day);
    // A failed read left -1 in month or day; isValid also refuses days that the calendar lacks,
    // such as 30 February.
    if (month < 0 || day < 0 || !value.Date.isValid())
        return std::nullopt;
    // A date alone ends here, before HasTime is set.
    if (i == size)
        return value;
    if (text[i] != u' ' && text[i] != u'T')
        return std::nullopt;
    ++i;
    const int hour = ReadNumber(text, i, 1, 2);
    if (hour < 0 || i >= size || text[i] != u':')
        return std::nullopt;
    ++i;
    const int minute = ReadNumber(text, i, 2, 2);
    int second = 0;
    int ms = 0;
    if (i < size && text[i] == u':') {
        ++i;
        second = ReadNumber(text, i, 2, 2);
        if (i < size && text[i] == u'.') {
            ++i;
            const qsizetype start = i;
            ms = ReadNumber(text, i, 1, 3);
            // The digits are a decimal fraction, so short ones are scaled up: ".5" becomes 500 and
            // ".12" becomes 120. A failed read stays -1 for the check below.
            for (qsizetype d = i - start; d < 3 && ms >= 0; ++d)
                ms *= 10;
            while (i < size && text[i] >= u'0' && text[i] <= u'9')
                ++i;  // finer than milliseconds
        }
    }
    // Failures since the hour are gathered here, and any text left over, such as "PM", refuses the
    // whole value.
    if (minute < 0 || second < 0 || ms < 0 || i != size)
        return std::nullopt;
    value.Time = QTime(hour, minute, second, ms);
    value.HasTime = true;
    // Two digits can still be out of range, as in hour 24 or minute 60.
    if (!value.Time.isValid())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<SqlDateTime> ParseSqlDateTime(const QString& text)
{
    return ParseDateText(QStringView(text).trimmed());
}

std::optional<SqlDateTime> ParseSqlDateTime(std::string_view utf8)
{
    // Trimming only narrows the view, so nothing is copied; spaces are removed, tabs are not.
    while (!utf8.empty() && utf8.front() == ' ')
        utf8.remove_prefix(1);
    while (!utf8.empty() && utf8.back() == ' ')
        utf8.remove_suffix(1);
    return ParseDateText(utf8);
}

// Writes 10 characters for a date and 23 with a time, and returns that count. No terminating zero
// is written, and out must have room for the longer form.
size_t WriteSqlDateTime(const SqlDateTime& value, char* out)
{
    // Fills the field from its last digit backwards, which gives the leading zeros: 7 in two
    // digits is "07". It then moves out, held by reference, past the field.
    auto put = [&out](int number, int digits) {
        for (int d = digits - 1; d >= 0; --d) {
            out[d] = char('0' + number % 10);
            number /= 10;
        }
        out += digits;
    };
    char* const start = out;
    put(value.Date.year(), 4);
    *out++ = '-';
    put(value.Date.month(), 2);
    *out++ = '-';
    put(value.Date.day(), 2);
    if (value.HasTime) {
        *out++ = ' ';
        put(value.Time.hour(), 2);
        *out++ = ':';
        put(value.Time.minute(), 2);
        *out++ = ':';
        put(value.Time.second(), 2);
        *out++ = '.';
        put(value.Time.msec(), 3);
    }
    return size_t(out - start);
}

QString SqlDateTimeText(const SqlDateTime& value)
{
    char text[kSqlDateTimeTextSize];
    // The length is passed on because the buffer has no terminating zero.
    return QString::fromLatin1(text, qsizetype(WriteSqlDateTime(value, text)));
}

QString SqlDateTimeStyleText(const SqlDateTime& value, int style)
{
    const QDate& d = value.Date;
    // The style alone decides whether the time appears; HasTime is not looked at. A style not
    // listed gives date and time to the millisecond.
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
        // Years go through months so that the day is fitted to the target month: 29 February 2024
        // plus one year is 28 February 2025.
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
        // All three day parts add plain days, and a value without a time stays without one.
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

// Counts the unit boundaries crossed, not the full units elapsed: from 2023-12-31 to 2024-01-01 is
// one year. The result is negative when to lies before from.
qint64 SqlDateDiff(SqlDatePart part, const SqlDateTime& from, const SqlDateTime& to)
{
    // Months are numbered from 0 within the year, so dividing by 3 changes exactly at a quarter:
    // March 2024 is 24290 and gives 8096, April is 24291 and gives 8097.
    const auto months = [](const SqlDateTime& v) { return qint64(v.Date.year()) * 12 + v.Date.month() - 1; };
    // Each end is rounded down before subtracting, so 10:59 to 11:01 is one hour.
    const auto boundaries = [&](qint64 unitMs) { return FloorDiv(TotalMs(to), unitMs) - FloorDiv(TotalMs(from), unitMs); };
    switch (part) {
    case SqlDatePart::Year:
        return to.Date.year() - from.Date.year();
    case SqlDatePart::Quarter:
        return months(to) / 3 - months(from) / 3;
    case SqlDatePart::Month:
        return months(to) - months(from);
    // Saturday 2024-01-06 to Sunday 2024-01-07 is therefore one week, and Sunday to the following
    // Saturday none.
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
        // January to March give 1, and April gives 3 / 3 + 1 = 2.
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
    // Sunday comes first, to match Weekday less one.
    static const char* const weekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    // A month is named by its number in two digits, "03" for March; parts other than month and
    // weekday give the plain number without padding.
    if (part == SqlDatePart::Month)
        return Two(value.Date.month());
    if (part == SqlDatePart::Weekday)
        return QString::fromUtf8(weekdays[Weekday(value.Date) - 1]);
    return QString::number(SqlDatePartValue(part, value));
}
