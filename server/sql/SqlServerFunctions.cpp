/*
 * Gives a SQLite connection the scalar functions of the client's SQL Server dialect, with that
 * dialect's rules for NULL, text, numbers and dates. RegisterSqlServerFunctions walks the table
 * kBuiltIns, then the list filled by RegisterSqlFunction, and hands both to SQLite. A call reads
 * its arguments through small helpers (DisplayText, TakeNumber, TakeDate), computes on Qt or plain
 * C++ values and answers through one of the Result helpers. A Take helper that returns false has
 * already set the NULL or the error, so its caller must return at once. The list of added
 * functions is shared by all connections and guarded by ExtraMutex. A function has to be in it
 * before a connection is set up to be callable there.
 */
#include "server/sql/SqlServerFunctions.h"

#include "server/schema/Schema.h"
#include "server/sql/ClientSqlAuthorizer.h"
#include "server/sql/SqlDates.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QMutex>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <optional>
#include <list>
#include <memory>

namespace {

// --- values -----------------------------------------------------------------------------------

QString TextOf(sqlite3_value* v)
{
    // The text is fetched before its byte count, because fetching may convert the value and the
    // count must be that of the converted UTF-8. Passing the count keeps zero characters inside
    // the text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

// A value as the client's dialect turns it into text.
QString DisplayText(sqlite3_value* v)
{
    // SQLite itself would write the real 2 as "2.0"; SqlNumberText writes "2", which is the form
    // that string functions must count, cut and search.
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return SqlNumberText(sqlite3_value_double(v));
    return TextOf(v);
}

bool IsNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the UTF-8 bytes die
// when this helper returns.
void ResultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Makes the running statement fail with the message. SQLite copies the message text, so the local
// bytes may go afterwards.
void ResultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// Turns an argument into what a function added with RegisterSqlFunction receives: integers are 64
// bits wide, blobs are copied, and NULL becomes an invalid QVariant. ResultVariant is the way
// back.
QVariant VariantOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(TextOf(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

void ResultVariant(sqlite3_context* ctx, const QVariant& value)
{
    // An invalid variant is how an added function returns NULL, the same form in which VariantOf
    // passes NULL in.
    if (!value.isValid() || value.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_result_int(ctx, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_result_int64(ctx, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    // Types without a case of their own are returned in the text form QVariant gives them.
    default:
        ResultText(ctx, value.toString());
    }
}

// Takes off blanks (U+0020) at the end and nothing else: tabs, line ends and leading blanks stay.
QString RightTrimmed(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    text.truncate(end);
    return text;
}

// --- text functions ---------------------------------------------------------------------------

void LenFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    // Trailing blanks are not counted, so 'a b  ' has length 3. The count is in UTF-16 units, so a
    // character outside the basic plane counts as two.
    sqlite3_result_int64(ctx, RightTrimmed(DisplayText(argv[0])).size());
}

// LEFT and RIGHT: a negative length is an error in the client's dialect.
bool TakeLength(sqlite3_context* ctx, sqlite3_value** argv, qsizetype& length)
{
    // NULL is tested before the length is read, because SQLite would read a NULL length as 0 and
    // the result would be an empty text instead of NULL.
    if (IsNull(argv[0]) || IsNull(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    length = sqlite3_value_int64(argv[1]);
    if (length < 0) {
        sqlite3_result_error(ctx, "Invalid length parameter passed to the LEFT or RIGHT function.", -1);
        return false;
    }
    return true;
}

// A length beyond the end gives the whole text, and a length of 0 gives an empty one.
void LeftFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qsizetype length = 0;
    if (TakeLength(ctx, argv, length))
        ResultText(ctx, DisplayText(argv[0]).left(length));
}

void RightFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    qsizetype length = 0;
    if (TakeLength(ctx, argv, length))
        ResultText(ctx, DisplayText(argv[0]).right(length));
}

// Reads the local clock of the server at each call, so the table must list it as not
// deterministic. The format is one that ParseSqlDateTime reads, which lets the result go straight
// into the date functions.
void GetDateFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    ResultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// CHARINDEX(find, text [, start]): 1-based position of find in text, 0 when absent.
void CharIndexFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2])))
        return sqlite3_result_null(ctx);
    const QString find = DisplayText(argv[0]);
    const QString text = DisplayText(argv[1]);
    // A start below 1 counts as 1, which also keeps a negative offset from reaching indexOf, where
    // it would count from the end.
    const qsizetype start = argc > 2 ? qMax<qint64>(1, sqlite3_value_int64(argv[2])) : 1;
    // Without this an empty search text would be found at the start position; the answer here is
    // 0.
    if (find.isEmpty())
        return sqlite3_result_int(ctx, 0);
    // Converts between positions from 1 and offsets from 0, ignoring case. For 'b' in 'abcb' from
    // 3, the search begins at offset 2, finds offset 3 and returns 4. A miss is -1, which becomes
    // 0.
    sqlite3_result_int64(ctx, text.indexOf(find, start - 1, Qt::CaseInsensitive) + 1);
}

// Answers 1 or 0 and not NULL: a NULL or a blob is simply not numeric. Blanks around a text are
// allowed, so ' 12 ' gives 1 and '12a' gives 0.
void IsNumericFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    if (type != SQLITE_TEXT)
        return sqlite3_result_int(ctx, 0);
    bool ok = false;
    const QString text = TextOf(argv[0]).trimmed();
    text.toDouble(&ok);
    sqlite3_result_int(ctx, ok && !text.isEmpty() ? 1 : 0);
}

// --- + and conversions ------------------------------------------------------------------------

bool NumberOf(sqlite3_value* v, sqlite3_int64& whole, double& real, bool& isReal)
{
    // On success isReal says which of whole and real holds the number; the other one must not be
    // used. NULL has no case here, so callers have to deal with it first.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        whole = sqlite3_value_int64(v);
        isReal = false;
        return true;
    case SQLITE_FLOAT:
        real = sqlite3_value_double(v);
        isReal = true;
        return true;
    default: {
        const QString text = TextOf(v).trimmed();
        bool ok = false;
        // The whole number is tried first so that long digit strings keep every digit, which a
        // double could not promise. '1.5', or a number too large for 64 bits, falls through to the
        // real. An empty text fails both, unlike in TextNumber, where it is 0.
        whole = text.toLongLong(&ok);
        if (ok) {
            isReal = false;
            return true;
        }
        real = text.toDouble(&ok);
        isReal = true;
        return ok;
    }
    }
}

// a + b of the client's dialect: two texts are joined, anything else is added as numbers.
void PlusFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    // The types are looked at before any value is read as text. Two texts are joined, so '1' + '2'
    // gives '12', while '1' + 2 is an addition and gives 3.
    const auto isText = [](sqlite3_value* v) {
        return sqlite3_value_type(v) == SQLITE_TEXT || sqlite3_value_type(v) == SQLITE_BLOB;
    };
    if (isText(argv[0]) && isText(argv[1]))
        return ResultText(ctx, TextOf(argv[0]) + TextOf(argv[1]));
    sqlite3_int64 wholes[2] = {0, 0};
    double reals[2] = {0, 0};
    bool isReal[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        // A text that holds no number fails the statement: 'a' + 1 is an error, not 1.
        if (!NumberOf(argv[i], wholes[i], reals[i], isReal[i]))
            return ResultError(ctx, QStringLiteral("Conversion failed when converting the value '%1' to a number.")
                                        .arg(TextOf(argv[i])));
    }
    sqlite3_int64 sum = 0;
    // Stays in integers as long as both sides are whole and the sum fits in 64 bits. On overflow
    // it goes on below as a real: 9223372036854775807 + 1 gives about 9.22e18.
    if (!isReal[0] && !isReal[1] && !__builtin_add_overflow(wholes[0], wholes[1], &sum))
        return sqlite3_result_int64(ctx, sum);
    const double a = isReal[0] ? reals[0] : double(wholes[0]);
    const double b = isReal[1] ? reals[1] : double(wholes[1]);
    sqlite3_result_double(ctx, a + b);
}

// sqlsrv_text(value, length, fixed): CAST/CONVERT to a character type. length -1 = unbounded;
// fixed pads with blanks to the length (char, nchar).
void TextFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString text = DisplayText(argv[0]);
    // CONVERT's style writes a date in its form; other values are written as they are.
    if (argc > 3 && !IsNull(argv[3]) && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // A text that does not read as a date keeps its form, even when a style was given.
        if (const auto date = ParseSqlDateTime(text))
            text = SqlDateTimeStyleText(*date, sqlite3_value_int(argv[3]));
    }
    // The length counts UTF-16 units, not bytes of a code page.
    const qsizetype length = sqlite3_value_int64(argv[1]);
    if (length >= 0) {
        // Cutting comes first, then padding, so a fixed type ends up with exactly the length:
        // 'abc' gives 'abc  ' for 5 and 'ab' for 2. Without fixed, a shorter text stays short.
        text.truncate(length);
        if (sqlite3_value_int(argv[2]) != 0)
            text = text.leftJustified(length, u' ');
    }
    ResultText(ctx, text);
}

// sqlsrv_round(value, scale): CAST to decimal(p, s) and money, rounding the decimal form the value
// was written in (2.675 gives 2.68).
void RoundFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    sqlite3_int64 whole = 0;
    double real = 0;
    bool isReal = false;
    if (!NumberOf(argv[0], whole, real, isReal))
        return ResultError(ctx, QStringLiteral("Error converting '%1' to a number.").arg(TextOf(argv[0])));
    // The result is a real even for a whole number, and a text is accepted if NumberOf can read
    // it.
    sqlite3_result_double(ctx, RoundToDecimals(isReal ? real : double(whole), sqlite3_value_int(argv[1])));
}

// --- strict conversions -----------------------------------------------------------------------

void ConversionFailed(sqlite3_context* ctx, sqlite3_value* v, const char* type)
{
    // Both places are filled by one arg call on purpose: a second call would also replace a "%2"
    // that happened to stand in the client's value.
    ResultError(ctx, QStringLiteral("Conversion failed when converting the value '%1' to data type %2.")
                         .arg(DisplayText(v), QLatin1String(type)));
}

// The number a text holds, blanks around it allowed; an empty text is 0, as the dialect reads it.
std::optional<double> TextNumber(const QString& raw, bool wholeOnly)
{
    const QString text = raw.trimmed();
    // Tested before parsing, since Qt would refuse an empty text. A text of blanks lands here too,
    // because it has been trimmed.
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    if (wholeOnly) {
        const qlonglong whole = text.toLongLong(&ok);
        return ok ? std::optional<double>(double(whole)) : std::nullopt;
    }
    const double value = text.toDouble(&ok);
    // Qt also parses words such as "inf" and "nan"; the finite test turns them into a failed
    // conversion.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// CAST(x AS int): a real is cut towards zero, a text must hold a whole number.
void IntFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        return sqlite3_result_value(ctx, argv[0]);
    case SQLITE_FLOAT: {
        // Cuts towards zero for both signs: 2.9 gives 2 and -2.9 gives -2.
        const double value = std::trunc(sqlite3_value_double(argv[0]));
        // Casting a double outside the 64-bit range is undefined, so the value is held just under
        // 2^63, which is about 9.223e18. The negated comparison also catches NaN, for which every
        // comparison is false.
        if (!(std::fabs(value) < 9.2e18))
            return ConversionFailed(ctx, argv[0], "int");
        return sqlite3_result_int64(ctx, sqlite3_int64(value));
    }
    case SQLITE_TEXT: {
        const QString text = TextOf(argv[0]).trimmed();
        // ok starts out true for an empty text, which then gives 0 without being parsed. '42'
        // converts; '2.5' is not a whole number and fails the statement, although the real 2.5 is
        // accepted above.
        bool ok = text.isEmpty();
        const qlonglong value = ok ? 0 : text.toLongLong(&ok);
        if (!ok)
            return ConversionFailed(ctx, argv[0], "int");
        return sqlite3_result_int64(ctx, value);
    }
    default:
        return ConversionFailed(ctx, argv[0], "int");
    }
}

void FloatFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    case SQLITE_TEXT:
        // A text that holds no number falls through to the same error as a blob.
        if (const auto value = TextNumber(TextOf(argv[0]), false))
            return sqlite3_result_double(ctx, *value);
        [[fallthrough]];
    default:
        return ConversionFailed(ctx, argv[0], "float");
    }
}

void BitFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Anything but zero is 1, so 0.5 and -1 both give 1.
        return sqlite3_result_int(ctx, sqlite3_value_double(argv[0]) != 0);
    case SQLITE_TEXT: {
        // The words true and false are tried before the number. After that '' gives 0, '2' gives
        // 1, and any other word fails the statement.
        const QString text = TextOf(argv[0]).trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, 1);
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, 0);
        if (const auto value = TextNumber(text, false))
            return sqlite3_result_int(ctx, *value != 0);
        [[fallthrough]];
    }
    default:
        return ConversionFailed(ctx, argv[0], "bit");
    }
}

// A value as a date: a date text, or a number of days since 1900-01-01 (as the dialect reads one).
std::optional<SqlDateTime> DateOf(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // The days are turned into milliseconds so that a fraction becomes a time of day: 1.5 is
        // 129600000 ms, which is 1900-01-02 12:00.
        const double days = sqlite3_value_double(v);
        // Leaves roughly 8200 years on either side of 1900 and keeps the product below far inside
        // 64 bits. Written as a negation so that NaN is refused as well.
        if (!(std::fabs(days) < 3e6))
            return std::nullopt;
        SqlDateTime start{QDate(1900, 1, 1), QTime(0, 0), false};
        return SqlDateAdd(SqlDatePart::Millisecond, qint64(std::llround(days * 86400000.0)), start);
    }
    if (type != SQLITE_TEXT)
        return std::nullopt;
    // The view points into SQLite's own buffer, which spares a copy for each row; it must not be
    // kept after this call.
    return ParseSqlDateTime(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                             size_t(sqlite3_value_bytes(v))));
}

void ResultDate(sqlite3_context* ctx, const SqlDateTime& value)
{
    // The buffer must hold at least kSqlDateTimeTextSize bytes, as WriteSqlDateTime expects. It
    // lives on the stack, so SQLite has to copy it, and the returned length makes a closing zero
    // unnecessary.
    char text[kSqlDateTimeTextSize];
    sqlite3_result_text(ctx, text, int(WriteSqlDateTime(value, text)), SQLITE_TRANSIENT);
}

// Reads a date argument, or fails the statement; false when the result is already set.
bool TakeDate(sqlite3_context* ctx, sqlite3_value* v, SqlDateTime& date)
{
    // NULL gives NULL, while a value that is present but unreadable fails the statement. The
    // output is written just on success.
    if (IsNull(v)) {
        sqlite3_result_null(ctx);
        return false;
    }
    const std::optional<SqlDateTime> value = DateOf(v);
    if (!value) {
        ResultError(ctx, QStringLiteral("Conversion failed when converting date and/or time from character string '%1'.")
                             .arg(DisplayText(v)));
        return false;
    }
    date = *value;
    return true;
}

// sqlsrv_datetime(value, kind): CAST/CONVERT to datetime ('datetime'), date or time.
void DateTimeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlDateTime value;
    if (!TakeDate(ctx, argv[0], value))
        return;
    const QString kind = TextOf(argv[1]);
    // A time is written in full with milliseconds, and a date that came without a time gives
    // 00:00:00.000.
    if (kind == u"time")
        return ResultText(ctx, value.Time.toString(QStringLiteral("HH:mm:ss.zzz")));
    // Clearing HasTime is enough to drop the time from the written text. Any other kind leaves the
    // value in the form it was read in.
    if (kind == u"date")
        value.HasTime = false;
    ResultDate(ctx, value);
}

// --- dates --------------------------------------------------------------------------------------

SqlDatePart PartOf(sqlite3_value* v)
{
    // The part comes as a text value holding a name that SqlDatePartName produces, not one of the
    // dialect's short forms.
    return SqlDatePartFromName(TextOf(v));
}

void DateAddFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlDateTime value;
    // A NULL amount has to be caught here, because SQLite would read it as 0 and the date would
    // come back unchanged. The amount is read as an integer, so 1.9 adds 1.
    if (IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    if (TakeDate(ctx, argv[2], value))
        ResultDate(ctx, SqlDateAdd(PartOf(argv[0]), sqlite3_value_int64(argv[1]), value));
}

void DateDiffFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlDateTime from;
    SqlDateTime to;
    // The && matters: when the first date has already set NULL or an error, the second one is not
    // looked at and cannot replace that result.
    if (TakeDate(ctx, argv[1], from) && TakeDate(ctx, argv[2], to))
        sqlite3_result_int64(ctx, SqlDateDiff(PartOf(argv[0]), from, to));
}

void DatePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlDateTime value;
    if (TakeDate(ctx, argv[1], value))
        sqlite3_result_int(ctx, SqlDatePartValue(PartOf(argv[0]), value));
}

void DateNameFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlDateTime value;
    if (TakeDate(ctx, argv[1], value))
        ResultText(ctx, SqlDateName(PartOf(argv[0]), value));
}

// YEAR, MONTH and DAY are this one body with the part fixed at compile time, which leaves a plain
// function pointer for the table.
template <SqlDatePart Part>
void DatePartOfFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqlDateTime value;
    if (TakeDate(ctx, argv[0], value))
        sqlite3_result_int(ctx, SqlDatePartValue(Part, value));
}

void IsDateFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Does not fail and does not return NULL, so it can test a text before a conversion. Numbers
    // give 0 here, although DateOf accepts them as days.
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && ParseSqlDateTime(TextOf(argv[0])) ? 1 : 0);
}

// --- texts --------------------------------------------------------------------------------------

// Texts the dialect builds are varchar: REPLICATE and SPACE give at most this many characters.
constexpr qint64 kMaxBuiltText = 8000;

void ReplicateFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A negative count gives NULL, while a count of 0 gives an empty text.
    if (IsNull(argv[0]) || IsNull(argv[1]) || sqlite3_value_int64(argv[1]) < 0)
        return sqlite3_result_null(ctx);
    const QString unit = DisplayText(argv[0]);
    const qint64 count = sqlite3_value_int64(argv[1]);
    // Must come before the division by the unit's size below.
    if (unit.isEmpty())
        return ResultText(ctx, QString());
    // Repeats no more often than needed to pass the limit, so a huge count takes little memory.
    // For 'abc' and 10000 that is 8000 / 3 + 1 = 2667 times, or 8001 characters, which left then
    // cuts to 8000.
    ResultText(ctx, unit.repeated(qsizetype(qMin<qint64>(count, kMaxBuiltText / unit.size() + 1))).left(kMaxBuiltText));
}

void SpaceFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || sqlite3_value_int64(argv[0]) < 0)
        return sqlite3_result_null(ctx);
    // The count is capped before the text is built, so a huge count cannot ask for huge memory.
    ResultText(ctx, QString(qsizetype(qMin<qint64>(sqlite3_value_int64(argv[0]), kMaxBuiltText)), u' '));
}

// STUFF(text, start, length, insert): length characters from start replaced by insert.
void StuffFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]) || IsNull(argv[2]))
        return sqlite3_result_null(ctx);
    const QString text = DisplayText(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    // The start must lie on an existing character, so an empty text gives NULL for any start.
    if (start < 1 || start > text.size() || length < 0)
        return sqlite3_result_null(ctx);
    // A NULL insert does not make the result NULL; the characters are just removed.
    const QString insert = IsNull(argv[3]) ? QString() : DisplayText(argv[3]);
    // STUFF('abcdef', 2, 3, 'xy') joins 'a', 'xy' and the rest from offset 4, 'ef', into 'axyef'.
    // The minimum keeps the offset within the text when the length reaches past the end, which
    // leaves an empty rest.
    ResultText(ctx, text.left(start - 1) + insert + text.mid(qsizetype(qMin<qint64>(start - 1 + length, text.size()))));
}

// STR(number [, length [, decimals]]): right-aligned, rounded; stars when it does not fit.
void StrFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1])) || (argc > 2 && IsNull(argv[2])))
        return sqlite3_result_null(ctx);
    // Texts go through TextNumber so that a bad one is an error; SQLite's own conversion would
    // quietly read it as 0.
    const auto number = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? TextNumber(TextOf(argv[0]), false)
                                                                    : std::optional<double>(sqlite3_value_double(argv[0]));
    if (!number)
        return ConversionFailed(ctx, argv[0], "float");
    // Without further arguments the result is 10 characters wide and has no decimals.
    const qint64 length = argc > 1 ? sqlite3_value_int64(argv[1]) : 10;
    const int decimals = int(std::clamp<sqlite3_int64>(argc > 2 ? sqlite3_value_int64(argv[2]) : 0, 0, 16));
    if (length <= 0 || length > kMaxBuiltText)
        return sqlite3_result_null(ctx);
    QString text = QString::number(RoundToDecimals(*number, decimals), 'f', decimals);
    if (text.size() > length) {
        const qsizetype point = text.indexOf(u'.');
        // The digits before the point cannot be dropped without changing the number, so stars fill
        // the width: 1234.5 in a width of 3 gives '***'.
        if (point < 0 || point > length)
            return ResultText(ctx, QString(qsizetype(length), u'*'));
        // Gives up decimals to fit, rounding the original number again rather than cutting the
        // text. 123.456 with width 5 and 3 decimals is 7 characters; the point is at 3, so 5 - 3 -
        // 1 = 1 decimal is left and the text is '123.5'.
        text = QString::number(RoundToDecimals(*number, int(qMax<qint64>(0, length - point - 1))), 'f',
                               int(qMax<qint64>(0, length - point - 1)));
        if (text.endsWith(u'.'))
            text.chop(1);
        text.truncate(length);
    }
    ResultText(ctx, text.rightJustified(qsizetype(length), u' '));
}

// The client's code page: GBK.
QByteArray GbkBytes(const QString& text)
{
    QByteArray out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Where the system has no GBK converter the UTF-8 bytes stand in, so lengths are then counted
    // in UTF-8.
    if (cd == iconv_t(-1))
        return text.toUtf8();
    QByteArray in = text.toUtf8();
    // A character takes at most two bytes in GBK and at least one in UTF-8, so twice the input is
    // enough room, question marks included.
    out.resize(in.size() * 2 + 4);
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        // iconv moves src and dst past whatever it converted, even when it stops at a character it
        // cannot write. The loop can therefore step over that character and go on from there.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A character GBK does not have takes the question mark the code page would write.
        const int skip = (static_cast<unsigned char>(*src) >= 0xF0) ? 4 : (static_cast<unsigned char>(*src) >= 0xE0) ? 3 : 2;
        // The first byte of the UTF-8 sequence tells how long it is, so the whole character is
        // skipped and gives one question mark: an emoji starting with 0xF0 is 4 bytes. The minimum
        // keeps the step inside the input.
        src += qMin<size_t>(size_t(skip), srcLeft);
        srcLeft -= qMin<size_t>(size_t(skip), srcLeft);
        *dst++ = '?';
        --dstLeft;
    }
    iconv_close(cd);
    // dstLeft is the part of the buffer that was not written; without it the bytes are exactly the
    // converted text.
    out.truncate(out.size() - qsizetype(dstLeft));
    return out;
}

void DataLengthFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_value_int64(argv[0]);
        // Tells int from bigint by the value, since SQLite has one integer type: 5 takes 4 bytes
        // and 3000000000 takes 8.
        return sqlite3_result_int(ctx, v >= INT32_MIN && v <= INT32_MAX ? 4 : 8);
    }
    case SQLITE_FLOAT:
        return sqlite3_result_int(ctx, 8);
    case SQLITE_BLOB:
        return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    default:
        // Counts the bytes the text has in the client's code page, trailing blanks included: '中a'
        // is 2 + 1 = 3, where LEN gives 2.
        sqlite3_result_int64(ctx, GbkBytes(TextOf(argv[0])).size());
    }
}

void AsciiFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString text = DisplayText(argv[0]);
    if (text.isEmpty())
        return sqlite3_result_null(ctx);
    // Gives the first byte of the first character in GBK, for '中' the lead byte 214. A surrogate
    // pair is taken whole, because half of one could not be converted.
    sqlite3_result_int(ctx, static_cast<unsigned char>(GbkBytes(text.left(text[0].isHighSurrogate() ? 2 : 1)).at(0)));
}

void CharFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const qint64 code = sqlite3_value_int64(argv[0]);
    // Up to 127 a byte is a character by itself. In GBK a higher byte can be the first half of a
    // pair, so those codes give NULL.
    if (IsNull(argv[0]) || code < 0 || code > 127)
        return sqlite3_result_null(ctx);
    ResultText(ctx, QString(QChar(char16_t(code))));
}

void UnicodeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString text = IsNull(argv[0]) ? QString() : DisplayText(argv[0]);
    if (text.isEmpty())
        return sqlite3_result_null(ctx);
    // toUcs4 joins a surrogate pair, so a character outside the basic plane gives its full code
    // point and not its first half.
    sqlite3_result_int64(ctx, text.toUcs4().value(0));
}

void NCharFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const qint64 code = sqlite3_value_int64(argv[0]);
    // The range 0xD800 to 0xDFFF holds surrogates, which are no characters by themselves and have
    // no valid UTF-8 form.
    if (IsNull(argv[0]) || code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return sqlite3_result_null(ctx);
    const char32_t c = char32_t(code);
    ResultText(ctx, QString::fromUcs4(&c, 1));
}

// PATINDEX(pattern, text): where the first match of a LIKE pattern begins, 0 when none does.
void PatIndexFunction(sqlite3_context* ctx, int, sqlite3_value** argv);

// --- numbers ------------------------------------------------------------------------------------

// A numeric argument; a text must hold a number. False when the result is already set.
bool TakeNumber(sqlite3_context* ctx, sqlite3_value* v, double& number, bool& whole)
{
    // whole tells the caller whether the argument was an integer, so that ResultNumber can give
    // back the same type.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return false;
    case SQLITE_INTEGER:
        whole = true;
        number = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        whole = false;
        number = sqlite3_value_double(v);
        return true;
    default: {
        const auto value = sqlite3_value_type(v) == SQLITE_TEXT ? TextNumber(TextOf(v), false) : std::nullopt;
        if (!value) {
            ConversionFailed(ctx, v, "float");
            return false;
        }
        // A number read from a text counts as real even without decimals, so FLOOR('5') is the
        // real 5.
        whole = false;
        number = *value;
        return true;
    }
    }
}

void ResultNumber(sqlite3_context* ctx, double value, bool whole)
{
    // A whole argument gives a whole result unless it would not fit in 64 bits, where the cast
    // would be undefined; it then goes out as a real.
    if (whole && std::fabs(value) < 9.2e18)
        sqlite3_result_int64(ctx, sqlite3_int64(value));
    else
        sqlite3_result_double(ctx, value);
}

// ROUND(number, digits [, cut]): half away from zero on the decimal form; digits may be negative;
// a cut other than 0 drops the digits instead.
void SqlRoundFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double number = 0;
    bool whole = false;
    if (!TakeNumber(ctx, argv[0], number, whole))
        return;
    // The clamp keeps the powers of ten below finite and the conversion to int in range.
    const int digits = argc > 1 ? int(std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[1]), -30, 30)) : 0;
    const bool cut = argc > 2 && sqlite3_value_int64(argv[2]) != 0;
    // A whole number has no decimals to round, and returning the argument itself keeps large
    // values exact, which the double in number might not.
    if (whole && digits >= 0)
        return sqlite3_result_value(ctx, argv[0]);
    // Negative digits are handled by dividing first and multiplying back at the end. ROUND(1250,
    // -2) has a scale of 100: 12.5 rounds to 13 and gives 1300. With digits of 0 or more the scale
    // is 1.
    const double scale = std::pow(10.0, -std::min(digits, 0));
    const double scaled = number / scale;
    const int kept = std::max(digits, 0);
    double result;
    if (cut) {
        const double factor = std::pow(10.0, kept);
        // Rounding to six places before the cut repairs binary error: 0.29 * 100 is
        // 28.999999999999996, which would be cut to 28 instead of 29.
        result = std::trunc(RoundToDecimals(scaled * factor, 6)) / factor;
    } else {
        result = RoundToDecimals(scaled, kept);
    }
    ResultNumber(ctx, result * scale, whole);
}

// Wraps a double function so that its result keeps the argument's type: FLOOR(5) stays an integer,
// while FLOOR(5.7) is the real 5.
template <double (*Op)(double)>
void WholeKeepingFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double number = 0;
    bool whole = false;
    if (TakeNumber(ctx, argv[0], number, whole))
        ResultNumber(ctx, Op(number), whole);
}

double Sign(double x)
{
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}

void PowerFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double base = 0;
    double exponent = 0;
    bool whole = false;
    bool exponentWhole = false;
    // The || stops at the first argument that fails, so a result that is already set is not
    // replaced by the second one's.
    if (!TakeNumber(ctx, argv[0], base, whole) || !TakeNumber(ctx, argv[1], exponent, exponentWhole))
        return;
    const double result = std::pow(base, exponent);
    // Catches a division by zero as in POWER(0, -1), overflow, and a root of a negative number,
    // which pow reports as NaN.
    if (!std::isfinite(result))
        return sqlite3_result_error(ctx, "An invalid floating point operation occurred.", -1);
    // The base alone decides the type, as with an int base in the dialect: POWER(2, 0.5) is cut
    // from 1.414 to 1 and POWER(2, -1) gives 0, while POWER(2.0, 0.5) keeps its decimals.
    ResultNumber(ctx, whole ? std::trunc(result) : result, whole);
}

void SquareFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double number = 0;
    bool whole = false;
    // The result is a real even for an integer argument, so whole is read but has no effect:
    // SQUARE(3) is 9.0.
    if (TakeNumber(ctx, argv[0], number, whole))
        sqlite3_result_double(ctx, number * number);
}

void SqrtFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double number = 0;
    bool whole = false;
    if (!TakeNumber(ctx, argv[0], number, whole))
        return;
    // Without this test sqrt would return NaN, which SQLite turns into NULL, and the error would
    // go unnoticed.
    if (number < 0)
        return sqlite3_result_error(ctx, "An invalid floating point operation occurred.", -1);
    sqlite3_result_double(ctx, std::sqrt(number));
}

// --- LIKE -------------------------------------------------------------------------------------

struct PatternElement {
    // One step of a compiled LIKE pattern: "%" is AnyRun, "_" is AnyOne, "[...]" is Set and the
    // rest is Literal. Char has a meaning for Literal, Negated and Ranges for Set.
    enum Kind { AnyRun, AnyOne, Literal, Set } ElementKind = Literal;
    QChar Char;
    bool Negated = false;
    // Both ends are included and already case-folded; a single character is a range from itself to
    // itself.
    QList<std::pair<QChar, QChar>> Ranges;
};

using Pattern = std::vector<PatternElement>;

// Pattern and text must both pass through here, since that is what makes the comparison ignore
// case.
QChar Folded(QChar c)
{
    return c.toCaseFolded();
}

// A [set] starting at i (the "["); returns false when it is not closed (then "[" is literal).
bool ParseSet(const QString& p, qsizetype& i, PatternElement& element)
{
    // Works on j and moves i just on success, so that the caller can read the "[" again as an
    // ordinary character.
    qsizetype j = i + 1;
    element.ElementKind = PatternElement::Set;
    if (j < p.size() && p[j] == u'^') {
        element.Negated = true;
        ++j;
    }
    bool first = true;
    // A "]" right after "[" or "[^" is a member and does not close the set: "[]a]" holds "]" and
    // "a".
    while (j < p.size() && (p[j] != u']' || first)) {
        const QChar low = Folded(p[j]);
        // A "-" forms a range just when a character other than "]" follows it: "[a-c]" is one
        // range, while "[a-]" holds "a" and "-".
        if (j + 2 < p.size() && p[j + 1] == u'-' && p[j + 2] != u']') {
            element.Ranges << std::pair{low, Folded(p[j + 2])};
            j += 3;
        } else {
            element.Ranges << std::pair{low, low};
            ++j;
        }
        first = false;
    }
    if (j >= p.size())
        return false;
    i = j + 1;
    return true;
}

Pattern CompilePattern(const QString& p, QChar escape)
{
    Pattern pattern;
    qsizetype i = 0;
    while (i < p.size()) {
        PatternElement e;
        const QChar c = p[i];
        // The escape is tested first so that it can take away the meaning of "%", "_" and "[":
        // with "!" as the escape, "10!%" is three literals. An escape at the very end has nothing
        // to act on and is read like any other character. A null escape means there is none.
        if (!escape.isNull() && c == escape && i + 1 < p.size()) {
            e.Char = Folded(p[i + 1]);
            i += 2;
        } else if (c == u'%') {
            e.ElementKind = PatternElement::AnyRun;
            ++i;
        } else if (c == u'_') {
            e.ElementKind = PatternElement::AnyOne;
            ++i;
        } else if (c == u'[' && ParseSet(p, i, e)) {
        } else {
            // An unclosed set has left its kind and ranges in e, so it starts afresh before the
            // "[" becomes a literal.
            e = PatternElement();
            e.Char = Folded(c);
            ++i;
        }
        pattern.push_back(e);
    }
    return pattern;
}

// Expects c to be folded already, as the pattern's characters are. AnyRun gives false because
// MatchPattern deals with it before coming here.
bool MatchesOne(const PatternElement& e, QChar c)
{
    switch (e.ElementKind) {
    case PatternElement::AnyOne:
        return true;
    case PatternElement::Literal:
        return e.Char == c;
    case PatternElement::Set: {
        bool inside = false;
        for (const auto& [low, high] : e.Ranges)
            inside = inside || (c >= low && c <= high);
        // Being inside counts for a plain set and being outside for a negated one.
        return inside != e.Negated;
    }
    default:
        return false;
    }
}

bool MatchPattern(const Pattern& pattern, const QString& text)
{
    // Walks both strings and remembers just the last "%" and where its run ends. On a mismatch
    // that run takes one more character and matching resumes after the "%". For "a%bc" and
    // "abxbc", "b" matches at 1 but "c" fails on "x"; the run grows to "b", then to "bx", and "bc"
    // matches at 3. Earlier "%" need no second try, as a longer run there could not help, so no
    // recursion is needed.
    size_t p = 0;
    qsizetype s = 0;
    size_t starP = std::string::npos;
    qsizetype starS = 0;
    while (s < text.size()) {
        if (p < pattern.size() && pattern[p].ElementKind == PatternElement::AnyRun) {
            starP = p++;
            starS = s;
        } else if (p < pattern.size() && MatchesOne(pattern[p], Folded(text[s]))) {
            ++p;
            ++s;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    // The text is used up, so what is left of the pattern may consist of nothing but "%", which
    // matches an empty run.
    while (p < pattern.size() && pattern[p].ElementKind == PatternElement::AnyRun)
        ++p;
    return p == pattern.size();
}

// like(pattern, text [, escape]): what "text LIKE pattern [ESCAPE escape]" calls.
void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // SQLite passes the pattern first and the text second, the reverse of how LIKE is written. A
    // NULL in any place gives NULL.
    if (IsNull(argv[0]) || IsNull(argv[1]) || (argc > 2 && IsNull(argv[2])))
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc > 2) {
        const QString e = TextOf(argv[2]);
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e[0];
    }
    // SQLite keeps this data between the calls of one statement while the pattern argument is
    // constant, so the pattern is compiled once and not for each row.
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        pattern = new Pattern(CompilePattern(DisplayText(argv[0]), escape));
        sqlite3_set_auxdata(ctx, 0, pattern, [](void* p) { delete static_cast<Pattern*>(p); });
        // SQLite owns the pattern from the call above and may delete it right there when memory is
        // short. It is therefore fetched again instead of using the old pointer.
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern)
            return sqlite3_result_error_nomem(ctx);
    }
    sqlite3_result_int(ctx, MatchPattern(*pattern, DisplayText(argv[1])) ? 1 : 0);
}

void PatIndexFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    QString pattern = DisplayText(argv[0]);
    const QString text = DisplayText(argv[1]);
    // The position is wanted, so a leading "%" is taken off and each start is tried in turn. For
    // '%b_%' in 'abcb' the rest 'b_%' fails at offset 0 and matches at offset 1, giving 2. Without
    // the "%" the match has to begin at the first character.
    const bool anywhere = pattern.startsWith(u'%');
    if (anywhere)
        pattern.remove(0, 1);
    const Pattern compiled = CompilePattern(pattern, QChar());
    for (qsizetype start = 0; start <= (anywhere ? text.size() : 0); ++start) {
        if (MatchPattern(compiled, text.mid(start)))
            return sqlite3_result_int64(ctx, start + 1);
    }
    sqlite3_result_int(ctx, 0);
}

// --- sysobjects -------------------------------------------------------------------------------

QString QuoteSchema(const char* schema)
{
    // A schema name cannot be bound as a parameter, so it is quoted as an identifier with inner
    // quotes doubled.
    return u'"' + QString::fromUtf8(schema).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The type of the object named `name` ("table", "view", ...) in the first database of the
// connection that has one (main first), with its name as stored; empty when there is none.
std::pair<QString, QString> FindObject(sqlite3* db, const QString& name, const QString& onlySchema)
{
    for (int i = 0;; ++i) {
        // SQLite numbers its databases main, temp, then the attached ones, and returns null past
        // the last, which ends the search.
        const char* schema = sqlite3_db_name(db, i);
        if (!schema)
            return {};
        if (!onlySchema.isEmpty() && onlySchema.compare(QString::fromUtf8(schema), Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray sql = QStringLiteral("SELECT type, name FROM %1.sqlite_master WHERE name = ?1 COLLATE NOCASE "
                                              "AND substr(name, 1, 7) <> 'sqlite_' LIMIT 1")
                                   .arg(QuoteSchema(schema))
                                   .toUtf8();
        sqlite3_stmt* stmt = nullptr;
        // A database whose schema cannot be read is passed over, and the search goes on with the
        // next.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            continue;
        }
        const QByteArray key = name.toUtf8();
        // The name comes from the client and is bound, so it does not become part of the SQL.
        sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        std::pair<QString, QString> found;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            found = {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))),
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))};
        }
        // Both columns are copied before this point, because their pointers end with the
        // statement.
        sqlite3_finalize(stmt);
        if (!found.first.isEmpty())
            return found;
    }
}

// "[dbo].[X]", "Master.dbo.X", "X" -> the parts, brackets and quotes removed.
QStringList NameParts(const QString& name)
{
    QStringList parts;
    QString part;
    // The sign that ends the current quoting, null outside of it. Inside brackets or quotes a dot
    // belongs to the name, so "[a.b].c" gives "a.b" and "c".
    QChar close;
    for (const QChar c : name) {
        if (!close.isNull()) {
            if (c == close)
                close = QChar();
            else
                part += c;
        } else if (c == u'[') {
            close = u']';
        } else if (c == u'"') {
            close = u'"';
        } else if (c == u'.') {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    // Added even when empty, so the list has at least one part and the caller may take the last
    // without a check. "tempdb..#t" gives "tempdb", "" and "#t".
    parts << part;
    return parts;
}

// OBJECT_ID(name [, type]): the object's id (its name in lower case, as sysobjects lists it) or
// null when the connection has no such object.
void ObjectIdFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (IsNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QStringList parts = NameParts(TextOf(argv[0]).trimmed());
    // Temporary tables (#t, tempdb..#t) are in the session's temporary schema.
    const bool temporary = parts.back().startsWith(u'#');
    // Just a name of three or more parts names a database; in "dbo.X" the owner is ignored and all
    // databases are searched.
    const QString schema = temporary ? QStringLiteral("temp") : parts.size() >= 3 ? parts.front() : QString();
    auto [type, name] = FindObject(sqlite3_context_db_handle(ctx), parts.back(), schema);
    // A database name that SQLite does not know by that name, or that lacks the object, leads to a
    // second search through all of them. Temporary names do not get this second try.
    if (type.isEmpty() && !schema.isEmpty() && !temporary)
        std::tie(type, name) = FindObject(sqlite3_context_db_handle(ctx), parts.back(), QString());
    if (type.isEmpty())
        return sqlite3_result_null(ctx);
    if (argc > 1 && !IsNull(argv[1])) {
        const QString wanted = TextOf(argv[1]).trimmed().toUpper();
        // SQLite's schema has no objects for other type codes, such as one for procedures, so
        // those give NULL.
        const bool matches = (wanted == "U" && type == "table") || (wanted == "V" && type == "view") ||
                             (wanted == "TR" && type == "trigger");
        if (!matches)
            return sqlite3_result_null(ctx);
    }
    ResultText(ctx, name.toLower());
}

void ObjectPropertyFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (IsNull(argv[0]) || IsNull(argv[1]))
        return sqlite3_result_null(ctx);
    // The id that OBJECT_ID gives is a name in lower case; FindObject ignores case, so it leads
    // back to the object.
    const QString type = FindObject(sqlite3_context_db_handle(ctx), TextOf(argv[0]), QString()).first;
    if (type.isEmpty())
        return sqlite3_result_null(ctx);
    const QString property = TextOf(argv[1]).trimmed().toLower();
    if (property == "isusertable" || property == "istable")
        return sqlite3_result_int(ctx, type == "table");
    if (property == "isview")
        return sqlite3_result_int(ctx, type == "view");
    if (property == "istrigger")
        return sqlite3_result_int(ctx, type == "trigger");
    if (property == "isindexed" || property == "isprocedure" || property == "isscalarfunction")
        return sqlite3_result_int(ctx, 0);
    // A property that is not known gives NULL, which keeps it apart from a known one that is
    // false.
    sqlite3_result_null(ctx);
}

// --- registered functions ---------------------------------------------------------------------

struct ExtraFunction {
    QString Name;
    int ArgCount;
    SqlScalarFunction Function;
};

// Guards ExtraFunctions. Both are statics inside functions, so they are created on first use and
// can serve registrations that run while other statics are still being set up.
QMutex& ExtraMutex()
{
    static QMutex mutex;
    return mutex;
}

// A list, so that the pointers handed to SQLite stay valid while entries are added.
std::list<ExtraFunction>& ExtraFunctions()
{
    static std::list<ExtraFunction> functions;
    return functions;
}

void CallExtraFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // The pointer that RegisterSqlServerFunctions gave to SQLite, an entry of ExtraFunctions.
    const auto* extra = static_cast<const ExtraFunction*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << VariantOf(argv[i]);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    // An exception must not travel through SQLite's C code, so it ends here and becomes the error
    // of the statement. The authorizer pause lives inside the block and has ended by then.
    try {
        // The function is the server's own code: its statements are not the client's text.
        const ClientSqlAuthorizerPause serverCode(db);
        ResultVariant(ctx, extra->Function(db, args));
    } catch (const std::exception& e) {
        ResultError(ctx, QString::fromUtf8(e.what()));
    }
}

struct BuiltIn {
    const char* Name;
    int ArgCount;
    void (*Function)(sqlite3_context*, int, sqlite3_value**);
    // Lets SQLite compute a call with constant arguments once per statement. It must be false for
    // a function whose answer can change between calls.
    bool Deterministic;
};

// SQLite picks a function by name and number of arguments, so one with optional arguments needs a
// row for each count it accepts and looks at argc itself. The "like" rows replace SQLite's own
// function and thereby change the LIKE operator.
const BuiltIn kBuiltIns[] = {
    {"LEN", 1, LenFunction, true},
    {"sqlsrv_left", 2, LeftFunction, true},
    {"sqlsrv_right", 2, RightFunction, true},
    {"GETDATE", 0, GetDateFunction, false},
    {"CHARINDEX", 2, CharIndexFunction, true},
    {"CHARINDEX", 3, CharIndexFunction, true},
    {"ISNUMERIC", 1, IsNumericFunction, true},
    {"sqlsrv_plus", 2, PlusFunction, true},
    {"sqlsrv_text", 3, TextFunction, true},
    {"sqlsrv_text", 4, TextFunction, true},
    {"sqlsrv_int", 1, IntFunction, true},
    {"sqlsrv_float", 1, FloatFunction, true},
    {"sqlsrv_bit", 1, BitFunction, true},
    {"sqlsrv_datetime", 2, DateTimeFunction, true},
    {"DATEADD", 3, DateAddFunction, true},
    {"DATEDIFF", 3, DateDiffFunction, true},
    {"DATEPART", 2, DatePartFunction, true},
    {"DATENAME", 2, DateNameFunction, true},
    {"YEAR", 1, DatePartOfFunction<SqlDatePart::Year>, true},
    {"MONTH", 1, DatePartOfFunction<SqlDatePart::Month>, true},
    {"DAY", 1, DatePartOfFunction<SqlDatePart::Day>, true},
    {"ISDATE", 1, IsDateFunction, true},
    {"STR", 1, StrFunction, true},
    {"STR", 2, StrFunction, true},
    {"STR", 3, StrFunction, true},
    {"REPLICATE", 2, ReplicateFunction, true},
    {"SPACE", 1, SpaceFunction, true},
    {"STUFF", 4, StuffFunction, true},
    {"PATINDEX", 2, PatIndexFunction, true},
    {"DATALENGTH", 1, DataLengthFunction, true},
    {"ASCII", 1, AsciiFunction, true},
    {"CHAR", 1, CharFunction, true},
    {"UNICODE", 1, UnicodeFunction, true},
    {"NCHAR", 1, NCharFunction, true},
    {"ROUND", 1, SqlRoundFunction, true},
    {"ROUND", 2, SqlRoundFunction, true},
    {"ROUND", 3, SqlRoundFunction, true},
    {"FLOOR", 1, WholeKeepingFunction<std::floor>, true},
    {"CEILING", 1, WholeKeepingFunction<std::ceil>, true},
    {"SIGN", 1, WholeKeepingFunction<Sign>, true},
    {"POWER", 2, PowerFunction, true},
    {"SQUARE", 1, SquareFunction, true},
    {"SQRT", 1, SqrtFunction, true},
    {"sqlsrv_round", 2, RoundFunction, true},
    {"like", 2, LikeFunction, true},
    {"like", 3, LikeFunction, true},
    // Constant within one statement (the schema cannot change while it runs), so SQLite may
    // evaluate it once instead of for every row of sysobjects.
    {"OBJECT_ID", 1, ObjectIdFunction, true},
    {"OBJECT_ID", 2, ObjectIdFunction, true},
    {"OBJECTPROPERTY", 2, ObjectPropertyFunction, false},
};

}  // namespace

QString SqlNumberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0");  // also for -0
    // Uses the fewest digits that read back as the same double, without an exponent: 0.1 gives
    // "0.1" and 1e20 gives a 1 with twenty zeros.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

void RegisterSqlFunction(const QString& name, int argCount, SqlScalarFunction function)
{
    QMutexLocker lock(&ExtraMutex());
    for (ExtraFunction& extra : ExtraFunctions()) {
        if (extra.ArgCount == argCount && extra.Name.compare(name, Qt::CaseInsensitive) == 0) {
            // Replaces the function inside its entry. The address stays the same, so connections
            // already set up call the new function from then on.
            extra.Function = std::move(function);
            return;
        }
    }
    ExtraFunctions().push_back({name, argCount, std::move(function)});
}

bool RegisterSqlServerFunctions(sqlite3* db)
{
    InstallClientSqlAuthorizer(db);
    bool ok = true;
    for (const BuiltIn& f : kBuiltIns) {
        const int flags = SQLITE_UTF8 | (f.Deterministic ? SQLITE_DETERMINISTIC : 0);
        // "&& ok" comes last so that the remaining functions are still registered after one has
        // failed; the result is true when all succeeded.
        ok = sqlite3_create_function_v2(db, f.Name, f.ArgCount, flags, nullptr, f.Function, nullptr, nullptr,
                                        nullptr) == SQLITE_OK && ok;
    }
    QMutexLocker lock(&ExtraMutex());
    // These come after the built-ins, so an added function with the same name and argument count
    // takes the place of a built-in one on this connection.
    for (ExtraFunction& extra : ExtraFunctions()) {
        // SQLite keeps the address of the entry but does not own it, hence no destructor; the
        // entry must outlive the connection. The name is copied by SQLite, so the temporary bytes
        // are enough.
        ok = sqlite3_create_function_v2(db, extra.Name.toUtf8().constData(), extra.ArgCount, SQLITE_UTF8, &extra,
                                        CallExtraFunction, nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }
    return ok;
}
