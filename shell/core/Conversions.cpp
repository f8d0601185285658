/*
 * Converts between text, numbers, dates and the fixed words shown in books and forms. Numbers are
 * rounded on their decimal text: RoundedText writes the digits, RoundDecimalText rounds them in
 * place, and both StrToFloatSafe and RoundByKind rest on this pair. How many decimals a kind gets
 * comes from one shared table that SetNumberDecimals replaces, so results change for later calls.
 * Bad input mostly gives 0, empty text or a stated fallback instead of an exception. Dates are
 * whole day counts from 1899-12-30.
 */
#include "shell/core/Conversions.h"

#include "platform/PinYin.h"
#include "platform/Gbk.h"
#include "shell/core/Notice.h"

#include <QBuffer>
#include <QDate>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Room for any double in fixed notation (the largest has 309 digits before the point).
constexpr int kFixedBufferSize = 400;

// QChar::isDigit would also accept digits of other scripts, which the arithmetic on u'0' below
// cannot handle.
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Rounds the decimal text of a number (fixed notation, optional "-") to the given decimals,
// half away from zero, in place; returns the new end. Working on the shortest decimal text
// rounds what the user sees: 12.345 becomes 12.35 although its binary value lies just below.
char* RoundDecimalText(char* begin, char* end, int decimals)
{
    // Without a point, or with no more decimals than wanted, there is nothing to round and the
    // text keeps its length.
    char* point = std::find(begin, end, '.');
    if (point == end || end - point - 1 <= decimals)
        return end;
    const bool up = point[decimals + 1] >= '5';
    // The last digit that stays. With 0 decimals it is the one before the point, and the point
    // itself is cut off.
    char* last = decimals > 0 ? point + decimals : point - 1;
    char* newEnd = decimals > 0 ? point + decimals + 1 : point;
    if (!up)
        return newEnd;
    char* digitsBegin = (*begin == '-') ? begin + 1 : begin;
    // Carries leftwards: 9.99 to one decimal turns both kept nines into zeros, runs past the first
    // digit and becomes 10.0. The buffer needs room for that one extra character.
    for (char* p = last;; --p) {
        if (p < digitsBegin) {
            // The carry left the first digit: put a 1 in front.
            std::memmove(digitsBegin + 1, digitsBegin, size_t(newEnd - digitsBegin));
            *digitsBegin = '1';
            return newEnd + 1;
        }
        if (*p == '.')
            continue;
        if (*p == '9') {
            *p = '0';
            continue;
        }
        ++*p;
        return newEnd;
    }
}

// The value rounded to the decimals as the shortest decimal text, without trailing zeros or a
// trailing point; "-0" never appears.
int RoundedText(double value, int decimals, char* out)
{
    // Infinity and not-a-number have no digits to round and are written as "0".
    if (!std::isfinite(value)) {
        out[0] = '0';
        return 1;
    }
    // Fixed notation without a precision gives the shortest text that reads back as the same
    // value. The end is held back so that a carried digit still fits.
    const auto result = std::to_chars(out, out + kFixedBufferSize - 2, value,
                                      std::chars_format::fixed);
    char* end = RoundDecimalText(out, result.ptr, decimals);
    // Zeros may be stripped only behind a point; without this test 100 would shrink to 1.
    if (std::find(out, end, '.') != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    // -0.001 at two decimals is cut to "-0.00", stripped to "-0" and ends here as "0".
    if (end - out == 2 && out[0] == '-' && out[1] == '0') {
        out[0] = '0';
        end = out + 1;
    }
    return int(end - out);
}

double RoundToKind(int kind, double value)
{
    char text[kFixedBufferSize];
    // Goes through text and back so that the number equals the one RoundByKind displays.
    const int length = RoundedText(value, DecimalsOfKind(kind), text);
    double rounded = 0;
    std::from_chars(text, text + length, rounded);
    return rounded;
}

// The number that StrToFloatSafe reads from the start of the text, as ASCII; false when none.
bool TakeNumber(const QString& text, char* out, int capacity, int& length)
{
    // Copies the longest leading part that looks like a number and stops at the first character
    // that does not fit: "12.5kg" gives "12.5", and "1,234" gives "1". Only blanks may stand
    // before it, and a plus sign is not accepted.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();
    while (p < end && *p == u' ')
        ++p;
    length = 0;
    if (p < end && *p == u'-')
        out[length++] = '-';
    const int signLength = length;
    bool seenPoint = false;
    // One pass can write two characters, an exponent letter and what follows it, hence the 2 kept
    // free.
    for (p += signLength; p < end && length < capacity - 2; ++p) {
        const char16_t c = *p;
        if (IsAsciiDigit(c)) {
            out[length++] = char(c);
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            out[length++] = '.';
        } else if ((c == u'E' || c == u'e') && p + 1 < end
                   && (p[1] == u'+' || p[1] == u'-' || IsAsciiDigit(p[1]))) {
            out[length++] = char(c);
            out[length++] = char(*++p);
        } else {
            break;
        }
    }
    if (length == signLength)
        return false;
    // An exponent without digits before it, such as "E5", is no number.
    return out[signLength] != 'E' && out[signLength] != 'e';
}

} // namespace

namespace {

struct TNumberDecimals {
    // Decimals of the kinds 1 to 5, in this order, until SetNumberDecimals replaces them.
    int Decimals[5] = {4, 4, 2, 2, 2};
    double Tolerance = 0.00001;
};

TNumberDecimals& NumberDecimals()
{
    static TNumberDecimals decimals;
    return decimals;
}

}  // namespace

int DecimalsOfKind(int kind)
{
    // Kind 6 shares the setting of kind 1. A kind outside 1 to 6 gets 4 decimals.
    if (kind == 6)
        kind = 1;
    return kind >= 1 && kind <= 5 ? NumberDecimals().Decimals[kind - 1] : 4;
}

double AmountTolerance() { return NumberDecimals().Tolerance; }

// The array reference makes the compiler insist on exactly five entries.
void SetNumberDecimals(const int (&decimals)[5], double tolerance)
{
    TNumberDecimals& store = NumberDecimals();
    std::copy(std::begin(decimals), std::end(decimals), std::begin(store.Decimals));
    store.Tolerance = tolerance;
}

int StrToIntSafe(const QString& text)
{
    // Skips leading blanks and reads digits up to the first other character: " 12a" gives 12. A
    // sign is not a digit, so "-5" gives 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    qint64 value = 0;
    const qsizetype first = i;
    for (; i < text.size() && IsAsciiDigit(text.at(i).unicode()); ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        // Tested after each digit, while the 64-bit value cannot yet have overflowed. A number
        // above the 32-bit range gives 0, not the largest int.
        if (value > std::numeric_limits<qint32>::max())
            return 0;
    }
    return i == first ? 0 : int(value);
}

double StrToFloatSafe(int kind, const QString& text)
{
    char number[512];
    int length = 0;
    if (!TakeNumber(text, number, int(sizeof number), length))
        return 0;
    double value = 0;
    const auto result = std::from_chars(number, number + length, value);
    // The copied text must be consumed to its end: "1e5e3" passes TakeNumber, but reading stops at
    // the second e, so the result is 0. A value too large for a double also gives 0.
    if (result.ec != std::errc() || result.ptr != number + length)
        return 0;
    return RoundToKind(kind, value);
}

QString RoundByKind(int kind, double value)
{
    char text[kFixedBufferSize];
    // Trailing zeros are dropped and no exponent is used: 2.50 at two decimals gives "2.5".
    const int length = RoundedText(value, DecimalsOfKind(kind), text);
    return QString::fromLatin1(text, length);
}

int FloatIntPart(double value)
{
    char text[kFixedBufferSize];
    // The text is cut at the point and not rounded, so 12.7 gives 12. A whole part above the int
    // range gives 0, as in StrToIntSafe.
    const auto result = std::to_chars(text, text + kFixedBufferSize, value,
                                      std::chars_format::fixed);
    return StrToIntSafe(QString::fromLatin1(text, int(result.ptr - text)));
}

int MaxOf(int a, int b)
{
    return a > b ? a : b;
}

QString RatioText(double divisor, double dividend)
{
    // The divisor is the first argument: RatioText(4, 1) gives "0.25" with two decimals for kind
    // 3.
    if (divisor == 0)
        return QString();
    return RoundByKind(3, dividend / divisor);
}

QString IncNumberText(const QString& text)
{
    // Only the digits at the end count; a text without any gets a 1 appended.
    QString result = text;
    qsizetype i = result.size() - 1;
    // Works from the right: a digit below 9 is raised and ends the loop, a 9 becomes 0 and carries
    // on. "A098" gives "A099".
    for (; i >= 0 && IsAsciiDigit(result.at(i).unicode()); --i) {
        if (result.at(i) != u'9') {
            result[i] = QChar(result.at(i).unicode() + 1);
            return result;
        }
        result[i] = u'0';
    }
    // Reached when every digit at the end was a 9, or there was none. The 1 goes before the zeros,
    // so "A99" gives "A100"; empty text gives "1".
    result.insert(i + 1, u'1');
    return result;
}

bool IsTextOne(const QString& text)
{
    return StrToIntSafe(text) == 1;
}

int DateStrToInt(const QString& text, bool todayWhenEmpty)
{
    // Day 0 of the count, so 1900-01-01 is 2. DateIntToStr must use the same day.
    static const QDate origin(1899, 12, 30);
    const int fallback = todayWhenEmpty ? int(origin.daysTo(QDate::currentDate())) : 0;
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() != 3)
        return fallback;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QString& part = parts.at(i);
        values[i] = part.toInt(&ok);
        // toInt alone would accept blanks or a plus sign around the digits; the first character
        // must be a digit as well.
        if (!ok || part.isEmpty() || !IsAsciiDigit(part.at(0).unicode()))
            return fallback;
    }
    const QDate date(values[0], values[1], values[2]);
    // Three numbers that form no calendar date, such as 2023-02-30, give the fallback too.
    return date.isValid() ? int(origin.daysTo(date)) : fallback;
}

int DateFromText(const QString& text, bool todayWhenEmpty)
{
    return DateStrToInt(text, todayWhenEmpty);
}

QString PrevDayText(const QString& dateText)
{
    if (IsBlankStr(dateText))
        return QString();
    // Goes through the day count, so month ends and leap years come out right: 2024-03-01 gives
    // 2024-02-29. Text that is not blank but no date counts as today and gives yesterday.
    return DateIntToStr(DateStrToInt(dateText, true) - 1);
}

QString DateIntToStr(int day)
{
    return QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
}

QString ZeroPad2(int n)
{
    return n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

bool IsBlankStr(const QString& text)
{
    // Only the space counts as blank; a tab does not. Empty text is blank.
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

QString BoolToText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool TextToBool(const QString& text)
{
    return text == QStringLiteral("True");
}

QString YesNoText(int n)
{
    return n == 1 ? QStringLiteral("是") : QStringLiteral("否");
}

QString YesNoText2(int n)
{
    return YesNoText(n);
}

bool IsDebitDirection(const QString& dir)
{
    return dir == QStringLiteral("d") || dir == QStringLiteral("D");
}

QString DirectionText(const QString& dir)
{
    return IsDebitDirection(dir) ? QStringLiteral("借") : QStringLiteral("贷");
}

QString BalanceDirectionText(const QString& dir, int what, double quantity, double amount)
{
    // Rounded as it would be displayed, so an amount that shows as 0, such as 0.004 at two
    // decimals, counts as balanced.
    const double rounded = StrToFloatSafe(3, RoundByKind(3, amount));
    if (what < 0 || what > 2)
        return QString();
    // A balanced account gets its own word for the direction, and empty text for amount and
    // quantity.
    if (std::fabs(rounded) < AmountTolerance())
        return what == 0 ? QStringLiteral("平") : QString();
    const bool debit = IsDebitDirection(dir);
    const bool positive = rounded > 0;
    switch (what) {
    case 0:
        // A negative amount turns the side over: a debit account with -5 is shown as credit, and
        // the cases below then give the amount as "5".
        return (debit == positive) ? QStringLiteral("借") : QStringLiteral("贷");
    case 1:
        return RoundByKind(3, positive ? amount : -amount);
    default:
        // The sign follows the amount, not the quantity: with a negative amount, a quantity of -2
        // shows as "2" and one of 2 as "-2".
        return RoundByKind(1, positive ? quantity : -quantity);
    }
}

QString RepeatText(const QString& text, int count)
{
    return count <= 0 ? QString() : text.repeated(count);
}

QString PadLeftText(const QString& text, const QString& fill, int width)
{
    const QString trimmed = text.trimmed();
    // Width counts GBK bytes, where a Chinese character takes two: one such character padded to 6
    // gets four fills. The fill should be a single one-byte character, or the result becomes
    // wider. Longer text is not cut.
    const int missing = width - GbkByteLength(trimmed);
    return missing > 0 ? RepeatText(fill, missing) + trimmed : trimmed;
}

QString FillString(const QString& prefix, int count, const QString& text)
{
    if (count < 1) {
        ShowNotice(QStringLiteral("提示"), QStringLiteral("填充次数不能小于一次！"));
        return QString();
    }
    return prefix + text.repeated(count);
}

QString InsertLineBreaks(const QString& text)
{
    if (IsBlankStr(text)) {
        ShowNotice(QStringLiteral("提示"), QStringLiteral("    要要插入回车符的字符串不能是\r空字符或空值！"));
        return QString();
    }
    const QString s = QStringLiteral("    ") + text;
    const int length = GbkByteLength(s);
    // At least 30 and otherwise even. 104 bytes give 34 + 4 = 38 and two breaks; 113 give 41,
    // raised to 42. As the width exceeds a third of the length, there are at most two breaks.
    int width = length / 3 + 4;
    if (width <= 30)
        width = 30;
    else if (width % 2 == 1)
        ++width;
    // Pieces are cut at character boundaries: a two-byte character that would straddle the cut
    // starts the next piece instead of being split in half.
    QString result;
    QStringView rest(s);
    for (int piece = 0; piece < length / width; ++piece) {
        const QString head = GbkLeft(rest, width);
        result += head + QChar(u'\r');
        // Moves on by characters while the width counts bytes. What the shortened pieces leave
        // over ends up in the last line.
        rest = rest.mid(head.size());
    }
    return result + rest.toString();
}

QString GetDelimitedItem(const QString& text, int index, QChar delim)
{
    if (IsBlankStr(text) || index < 1)
        return QString();
    int counted = 0;
    for (const QString& item : text.split(delim)) {
        // Blank items are not counted, so item 2 of "a,,b" is "b". The index starts at 1, and one
        // past the last item gives empty text.
        if (IsBlankStr(item))
            continue;
        if (++counted == index)
            return item;
    }
    return QString();
}

QString GetPinYinCode(const QString& text)
{
    return StrToPinYin(text).toUpper().remove(u' ');
}

int GetInOutColumn(QChar kind, int index)
{
    static const int inColumns[] = {1, 2, 3, 5, 6, 4};         // index 0..5
    static const int outColumns[] = {0, 0, 1, 2, 5, 3, 4};     // index 0..6, 0 and 1 unused
    // The letter is case-sensitive. 'I' with index 3 gives 5 and 'O' with index 4 gives 5; 0 means
    // there is no column.
    if (kind == u'I' && index >= 0 && index <= 5)
        return inColumns[index];
    if (kind == u'O' && index >= 2 && index <= 6)
        return outColumns[index];
    return 0;
}

void VariantToStream(const QVariant& bytes, QBuffer& stream)
{
    const QByteArray data = bytes.toByteArray();
    if (!stream.isOpen())
        stream.open(QIODevice::ReadWrite);
    // Cuts off what a longer earlier content would leave behind the new bytes. A stream that is
    // already open keeps its mode and must be writable.
    stream.buffer().resize(data.size());
    stream.seek(0);
    stream.write(data);
    // Back to the start, so that the next reader begins with the first byte.
    stream.seek(0);
}
