#pragma once
// Dates and times as the client's dialect handles them, on the texts SQLite keeps them in: a date
// is "YYYY-MM-DD", a date with a time "YYYY-MM-DD HH:MM:SS.mmm" (as GETDATE writes it). A value
// keeps the form it came in unless a time is added to it.
//
// Date parts are named by the words of the dialect (year, yy, yyyy, quarter, qq, q, month, mm, m,
// dayofyear, dy, y, day, dd, d, week, wk, ww, weekday, dw, w, hour, hh, minute, mi, n, second, ss,
// s, millisecond, ms), without regard to case. Weeks begin on Sunday and weekday 1 is Sunday.

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>

enum class SqlDatePart { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond };

struct SqlDateTime {
    QDate Date;
    QTime Time{0, 0};
    bool HasTime = false;  // written with its time
};

// The part a word names, if it names one.
std::optional<SqlDatePart> SqlDatePartOf(const QString& word);
// The word the translator passes on for a part ("day" for dd, d, ...).
QString SqlDatePartName(SqlDatePart part);
SqlDatePart SqlDatePartFromName(const QString& name);  // of a SqlDatePartName

// Reads "YYYY-MM-DD", "YYYYMMDD", "YYYY/MM/DD", "YYYY.MM.DD" (months and days of one or two
// digits where separated), each optionally followed by " HH:MM[:SS[.fff]]" or "THH:MM...".
std::optional<SqlDateTime> ParseSqlDateTime(const QString& text);
std::optional<SqlDateTime> ParseSqlDateTime(std::string_view utf8);
QString SqlDateTimeText(const SqlDateTime& value);
// The same text written into out (at least kSqlDateTimeTextSize bytes); returns its length.
inline constexpr size_t kSqlDateTimeTextSize = 24;
size_t WriteSqlDateTime(const SqlDateTime& value, char* out);

// CONVERT's styles for a date: 23, 102, 111, 112, 120, 121 (and 0/none as 120 without seconds'
// fraction would be, written as the server writes dates). Unknown styles write as 121 does.
QString SqlDateTimeStyleText(const SqlDateTime& value, int style);

SqlDateTime SqlDateAdd(SqlDatePart part, qint64 amount, const SqlDateTime& value);
// Boundaries of the part crossed from `from` to `to` (negative when to is earlier).
qint64 SqlDateDiff(SqlDatePart part, const SqlDateTime& from, const SqlDateTime& to);
int SqlDatePartValue(SqlDatePart part, const SqlDateTime& value);
// As a Simplified Chinese installation names it: months "01".."12", weekdays 星期日..星期六,
// every other part its number.
QString SqlDateName(SqlDatePart part, const SqlDateTime& value);
