/*
 * Checks the conversion functions for numbers, dates, texts and streams, largely with tables of
 * input and expected result run in a loop, where SCOPED_TRACE names the failing row. The functions
 * are called directly, with no window or server behind them. Unusable input is expected to give a
 * neutral value such as 0, an empty text or the current day. The last test swaps the installed
 * notice sink and has to put it back before it ends.
 */
#include "shell/core/Conversions.h"
#include "shell/core/Notice.h"

#include <QBuffer>
#include <QDate>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Day number of the current date counted from 1899-12-30, the same count DateStrToInt uses: that
// day is 0 and 2024-03-01 is 45352.
int Today()
{
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

TEST(Conversions, StrToIntSafe)
{
    // Leading spaces are skipped and digits are read up to the first other character, so "12元"
    // gives 12. A sign or a tab in front gives 0, and so does a value past the int range:
    // 2147483648 becomes 0, not the maximum.
    const std::pair<QString, int> cases[] = {
        {"  42abc", 42}, {"-12", 0}, {"", 0}, {"   ", 0}, {"12345678901", 0}, {"2147483647", 2147483647},
        {"2147483648", 0}, {"12元", 12}, {"abc", 0}, {"+5", 0}, {"007", 7}, {"\t5", 0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StrToIntSafe(text), expected);
    }
}

TEST(Conversions, StrToFloatSafe)
{
    struct Case {
        int kind;
        QString text;
        double expected;
    };
    // Halves round away from zero as written in decimal: "1.005" gives 1.01 although the nearest
    // double lies just below it. A comma ends the number, so "1,234.5" is 1. A bare exponent
    // letter is dropped ("1E" is 1), but one followed by only a sign spoils the whole text ("1e+"
    // is 0).
    const Case cases[] = {
        {3, "  12.345元", 12.35}, {3, "1,234.5", 1}, {3, "-", 0}, {3, "1.5E3", 1500},
        {3, "E5", 0}, {3, "-.5", -0.5}, {3, "1.2.3", 1.2}, {3, "", 0}, {3, "  ", 0},
        {3, "+5", 0}, {3, "1E999", 0}, {3, "1e+", 0}, {3, "1E", 1}, {1, "2.123456", 2.1235},
        {6, "0.00005", 0.0001}, {4, "-2.675", -2.68}, {3, "1.005", 1.01}, {99, "3.14159", 3.1416},
        {3, "9.995", 10}, {3, "-0.004", 0}, {3, "１２", 0}, {1, ".", 0}, {3, "5.", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " kind " + std::to_string(c.kind));
        EXPECT_DOUBLE_EQ(StrToFloatSafe(c.kind, c.text), c.expected);
    }
}

TEST(Conversions, RoundByKindWritesTheShortestForm)
{
    struct Case {
        int kind;
        double value;
        const char* expected;
    };
    // Trailing zeros go, a carry may lengthen the number (99.999 becomes "100"), a value rounded
    // to nothing loses its minus sign, and large values are written out without an exponent.
    const Case cases[] = {
        {1, 2.5, "2.5"}, {3, 7, "7"}, {3, 12.345, "12.35"}, {3, -0.001, "0"}, {1, 0.00004, "0"},
        {3, 99.999, "100"}, {1, 1.23456, "1.2346"}, {3, -1234567.891, "-1234567.89"},
        {3, 0.1 + 0.2, "0.3"}, {3, 1e20, "100000000000000000000"},
        {3, std::numeric_limits<double>::quiet_NaN(), "0"},
        // Kinds 3, 4 and 5 keep two decimals, every other kind four.
        {2, 1.23456, "1.2346"}, {4, 1.23456, "1.23"}, {5, 1.23456, "1.23"}, {6, 1.23456, "1.2346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(RoundByKind(c.kind, c.value), QString::fromLatin1(c.expected));
    }
}

TEST(Conversions, SmallNumberHelpers)
{
    EXPECT_EQ(FloatIntPart(12.99), 12);
    // A negative value gives 0, not its truncated part -3.
    EXPECT_EQ(FloatIntPart(-3.5), 0);
    EXPECT_EQ(MaxOf(3, -4), 3);
    EXPECT_EQ(RatioText(0, 5), "");
    // The second argument is divided by the first, 1 / 3 here, which is why a first argument of 0
    // gives an empty text above.
    EXPECT_EQ(RatioText(3, 1), "0.33");
    EXPECT_TRUE(IsTextOne(" 1"));
    EXPECT_FALSE(IsTextOne("-1"));
    EXPECT_EQ(GetInOutColumn('I', 3), 5);
    EXPECT_EQ(GetInOutColumn('I', 5), 4);
    EXPECT_EQ(GetInOutColumn('O', 4), 5);
    EXPECT_EQ(GetInOutColumn('O', 1), 0);
    EXPECT_EQ(GetInOutColumn('O', 7), 0);
    EXPECT_EQ(GetInOutColumn('X', 0), 0);
}

TEST(Conversions, IncNumberTextKeepsTheWidth)
{
    // Only the digits at the end are counted up, with their leading zeros kept; the text grows
    // when they overflow, as "999" does, and gets a "1" when it has none.
    const std::pair<QString, QString> cases[] = {
        {"0099", "0100"}, {"999", "1000"}, {"5", "6"}, {"9", "10"}, {"0000", "0001"},
        {"", "1"}, {"A09", "A10"}, {"NO", "NO1"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(IncNumberText(text), expected);
    }
}

TEST(Conversions, DatesReadAsYearMonthDay)
{
    // The first day of the count also gives 0, so this result alone does not tell a refusal from
    // 1899-12-30.
    EXPECT_EQ(DateStrToInt("1899-12-30", false), 0);
    EXPECT_EQ(DateStrToInt("2024-03-01", false), 45352);
    EXPECT_EQ(DateFromText("2024-3-1", false), 45352);
    // The flag chooses what an unreadable date becomes: 0 when false, the current day when true. A
    // sign inside a part is refused as well.
    for (const QString bad : {"2024-02-30", "", "  ", "2024/03/01", "abc", "2024-03", "2024-+3-01"}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(DateStrToInt(bad, false), 0);
        EXPECT_EQ(DateStrToInt(bad, true), Today());
    }
    EXPECT_EQ(PrevDayText("2024-03-01"), "2024-02-29");
    EXPECT_EQ(PrevDayText("2024-01-01"), "2023-12-31");
    EXPECT_EQ(PrevDayText("  "), "");
    // Text that is no date counts as today, so the result is yesterday, whereas blank text stays
    // empty.
    EXPECT_EQ(PrevDayText("nonsense"), QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"));
    EXPECT_EQ(ZeroPad2(9), "09");
    EXPECT_EQ(ZeroPad2(10), "10");
}

TEST(Conversions, TextHelpers)
{
    EXPECT_TRUE(IsBlankStr(""));
    EXPECT_TRUE(IsBlankStr("   "));
    // Only spaces count as blank; a tab makes the text non-blank.
    EXPECT_FALSE(IsBlankStr(" \t"));
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_TRUE(TextToBool("True"));
    EXPECT_FALSE(TextToBool("true"));
    EXPECT_EQ(YesNoText(1), "是");
    EXPECT_EQ(YesNoText2(2), "否");
    EXPECT_EQ(DirectionText("D"), "借");
    EXPECT_EQ(DirectionText("l"), "贷");
    EXPECT_EQ(DirectionText(""), "贷");
    EXPECT_EQ(RepeatText("ab", 3), "ababab");
    EXPECT_EQ(RepeatText("ab", 0), "");
    EXPECT_EQ(RepeatText("ab", -2), "");
    // The text is trimmed before it is padded, and text already longer than the width is not cut.
    EXPECT_EQ(PadLeftText(" 12 ", "0", 5), "00012");
    EXPECT_EQ(PadLeftText("123456", "0", 5), "123456");
    EXPECT_EQ(PadLeftText("现金", "*", 6), "**现金"); // widths count GBK bytes
    // Items count from 1 and blank ones are passed over: "a;;b" has "b" as its second item, and
    // "a; ;b;" has no third.
    EXPECT_EQ(GetDelimitedItem("a;;b", 2, ';'), "b");
    EXPECT_EQ(GetDelimitedItem("a; ;b;", 3, ';'), "");
    EXPECT_EQ(GetDelimitedItem("  ", 1, ';'), "");
    EXPECT_EQ(GetDelimitedItem("a;b", 0, ';'), "");
    EXPECT_EQ(GetPinYinCode("现金 日记账"), "XJRJZ");
    EXPECT_EQ(GetPinYinCode("abc 银行"), "ABCYH");
}

TEST(Conversions, BalanceDirectionText)
{
    struct Case {
        const char* dir;
        int what;
        double quantity, amount;
        const char* expected;
    };
    // A negative balance turns the direction round and is then shown without its sign. The amount
    // decides whether there is a balance at all: with 0.001 the quantity 3 is not shown either.
    const Case cases[] = {
        {"l", 0, 0, -0.000004, "平"}, {"d", 1, 0, 0.004, ""}, {"d", 2, 3, 0.001, ""},
        {"d", 0, 0, 10, "借"}, {"D", 0, 0, -10, "贷"}, {"l", 0, 0, 10, "贷"}, {"l", 0, 0, -10, "借"},
        {"d", 1, 0, 12.345, "12.35"}, {"d", 1, 0, -12.3, "12.3"}, {"l", 2, -2.5, -1, "2.5"},
        {"d", 2, 1.23456, 1, "1.2346"}, {"d", 3, 1, 1, ""}, {"d", -1, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " " + std::to_string(c.what) + " " + std::to_string(c.amount));
        EXPECT_EQ(BalanceDirectionText(c.dir, c.what, c.quantity, c.amount), QString::fromUtf8(c.expected));
    }
}

TEST(Conversions, InsertLineBreaksCutsAtTheComputedWidth)
{
    const QString hundred(100, u'x');
    const QString broken = InsertLineBreaks(hundred);
    const QStringList pieces = broken.split(u'\r');
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0], "    " + QString(34, u'x')); // 38 bytes: 104 div 3 + 4
    EXPECT_EQ(pieces[1].size(), 38);
    EXPECT_EQ(pieces[2].size(), 104 - 76);

    EXPECT_EQ(InsertLineBreaks("short"), "    short"); // width 30, no piece of 30 bytes
    // With the 4 blanks this is exactly 30 bytes, one full width, so a break follows even though
    // no text is left.
    EXPECT_EQ(InsertLineBreaks(QString(26, u'y')), "    " + QString(26, u'y') + "\r");
}

TEST(Conversions, InsertLineBreaksNeverSplitsAChineseCharacter)
{
    // 4 blanks, "a" and 60 two-byte characters are 125 bytes; the width of 46 bytes ends in
    // the middle of a character.
    const QString text = QStringLiteral("a") + QString(60, QChar(u'账'));
    const QString broken = InsertLineBreaks(text);
    // U+FFFD is what decoding half of a two-byte character leaves behind, so a piece holding it
    // was cut inside one.
    for (const QString& piece : broken.split(u'\r'))
        EXPECT_FALSE(piece.contains(QChar(0xFFFD)));
    EXPECT_EQ(QString(broken).remove(u'\r'), "    " + text);
    EXPECT_LE(broken.count(u'\r'), 2);
}

TEST(Conversions, VariantToStreamLeavesThePositionAtTheStart)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The 25 old bytes leave the position at their end. Without truncation the size would stay
    // above 3, and without the rewind readAll would return nothing.
    stream.write("a much longer old content");
    VariantToStream(QVariant(QByteArray("abc")), stream);
    EXPECT_EQ(stream.size(), 3);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(stream.readAll(), QByteArray("abc"));
}

} // namespace

TEST(Conversions, RefusalsReachTheNoticeSinkWithoutAnyWindow)
{
    QStringList notices;
    const TNoticeSink previous = SetNoticeSink([&](const QString& caption, const QString& text) {
        notices << caption + "|" + text;
    });
    EXPECT_EQ(FillString("No.", 0, "0"), "");
    EXPECT_EQ(InsertLineBreaks(" "), "");
    // The sink holds a reference to the local list, so the previous one must be back before this
    // test returns.
    SetNoticeSink(previous);
    EXPECT_EQ(notices, QStringList({"提示|填充次数不能小于一次！",
                                    "提示|    要要插入回车符的字符串不能是\r空字符或空值！"}));
}
