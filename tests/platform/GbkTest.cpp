/*
 * Checks the conversion between QString and GBK bytes in both directions, together with the
 * functions that count the encoded bytes and cut a text to a byte limit. Known pairs fix the byte
 * values, and a sweep over the basic plane looks for characters lost on the way there and back.
 * The remaining tests pin down bad input, where U+FFFD must appear instead of a question mark.
 */
#include "platform/Gbk.h"

#include <gtest/gtest.h>
#include "support/QtPrinters.h"

#include <set>

namespace {

// Takes int because a value such as 0xD6 does not fit a signed char and would be rejected as
// narrowing in a braced list of char.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

QString Ucs4(char32_t cp)
{
    return QString::fromUcs4(&cp, 1);
}

}  // namespace

TEST(Gbk, EncodesKnownCharacters)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {u"abc 123"_qs, "abc 123"},
        {u"中文"_qs, Bytes({0xD6, 0xD0, 0xCE, 0xC4})},
        {u"凭证输出,V2005"_qs, Bytes({0xC6, 0xBE, 0xD6, 0xA4, 0xCA, 0xE4, 0xB3, 0xF6}) + ",V2005"},
        {u"€"_qs, Bytes({0x80})},                          // code page 936 keeps the euro at 0x80
        {u"¥"_qs, Bytes({0x81, 0x30, 0x84, 0x36})},         // not in GBK: four-byte form
        {Ucs4(0x20000), Bytes({0x95, 0x32, 0x82, 0x36})},   // outside the basic plane
        {Ucs4(0x10FFFF), Bytes({0xE3, 0x32, 0x9A, 0x35})},
        {u"\uE000"_qs, Bytes({0xAA, 0xA1})},                 // user-defined area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Hex text keeps a mismatch readable in the failure output.
        EXPECT_EQ(ToGbk(c.text).toHex(' '), c.bytes.toHex(' '));
        EXPECT_EQ(FromGbk(c.bytes), c.text);
        EXPECT_EQ(GbkByteLength(c.text), c.bytes.size());
    }
}

// The only exceptions: 24 private-use code points that once stood in for characters GB18030 now
// encodes properly; they have no form of their own any more.
static bool IsRetiredPrivateUse(char32_t cp)
{
    static const std::set<char32_t> retired = {0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792,
                                            0xE793, 0xE794, 0xE795, 0xE796, 0xE816, 0xE817,
                                            0xE818, 0xE81E, 0xE826, 0xE82B, 0xE82C, 0xE831,
                                            0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864};
    return retired.count(cp) != 0;
}

TEST(Gbk, EveryCharacterSurvivesTheRoundTrip)
{
    QString all;
    for (char32_t cp = 1; cp < 0x10000; ++cp) {
        if ((cp < 0xD800 || cp > 0xDFFF) && !IsRetiredPrivateUse(cp))
            all += QChar(char16_t(cp));
    }
    // Beyond the basic plane a few samples must do; each takes two QChars in the text.
    for (char32_t cp : {0x10000u, 0x1F600u, 0x2A6D6u, 0x10FFFFu})
        all += Ucs4(cp);

    const QByteArray bytes = ToGbk(all);
    // No multi-byte form contains 0x3F: the second byte of a pair starts at 0x40, and the
    // four-byte form uses 0x30 to 0x39 for its digits. A second question mark would therefore mean
    // a lost character.
    EXPECT_EQ(bytes.count('?'), 1);  // only the question mark itself
    EXPECT_EQ(GbkByteLength(all), bytes.size());
    const QString back = FromGbk(bytes);
    // Must end the test on a mismatch, since the loop indexes both strings with one counter.
    ASSERT_EQ(back.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (back[i] != all[i]) {
            ADD_FAILURE() << "U+" << std::hex << int(all[i].unicode()) << " came back as U+"
                          << int(back[i].unicode());
            break;
        }
    }
}

TEST(Gbk, RetiredPrivateUseBecomesReplacementNotQuestionMark)
{
    EXPECT_EQ(FromGbk(ToGbk(u"a\uE78Db"_qs)), u"a\uFFFDb"_qs);
}

TEST(Gbk, LoneSurrogateIsWrittenAsReplacementNotQuestionMark)
{
    const QString text = u"a"_qs + QChar(0xD800) + u"b"_qs;
    EXPECT_EQ(FromGbk(ToGbk(text)), u"a\uFFFDb"_qs);
    // One byte each for a and b, and four for U+FFFD, which has no two-byte form.
    EXPECT_EQ(GbkByteLength(text), 6);
}

TEST(Gbk, UndecodableBytesBecomeReplacementCharacters)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // ASCII bytes inside a broken sequence are kept: 0x81 0x30 0x84 becomes U+FFFD, the digit 0
    // and another U+FFFD. A complete four-byte sequence with no character behind it becomes a
    // single U+FFFD instead.
    const Case cases[] = {
        {"lead byte at the end", Bytes({'a', 0xD6}), u"a\uFFFD"_qs},
        {"byte 0xFF", Bytes({0xFF, 'a'}), u"\uFFFDa"_qs},
        {"lead byte before ASCII keeps the ASCII", Bytes({0xD6, ' ', 0xD6, 0xD0}), u"\uFFFD 中"_qs},
        {"lead byte before 0x7F", Bytes({0xD6, 0x7F}), u"\uFFFD\x7F"_qs},
        {"cut four-byte form", Bytes({0x81, 0x30, 0x84}), u"\uFFFD0\uFFFD"_qs},
        {"four-byte form with a bad third byte", Bytes({0x81, 0x30, 0x20, 0x36}), u"\uFFFD0 6"_qs},
        {"unassigned four-byte form", Bytes({0x84, 0x31, 0xA5, 0x30}), u"\uFFFD"_qs},
        {"four-byte form beyond U+10FFFF", Bytes({0xE3, 0x32, 0x9A, 0x36}), u"\uFFFD"_qs},
        {"lead byte before 0xFF", Bytes({0xD6, 0xFF, 'z'}), u"\uFFFDz"_qs},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FromGbk(c.bytes), c.text);
    }
}

TEST(Gbk, LeftNeverSplitsACharacter)
{
    const QString pair = Ucs4(0x20000);
    struct Case {
        QString text;
        int maxBytes;
        QString left;
    };
    // In a中文 the characters take 1, 2 and 2 bytes, so a limit of 2 still gives a, and 3 admits 中.
    // The character outside the basic plane needs 4 bytes and two QChars; at 3 it is dropped
    // whole, not cut to one surrogate.
    const Case cases[] = {
        {u"a中文"_qs, 0, QString()},
        {u"a中文"_qs, 1, u"a"_qs},
        {u"a中文"_qs, 2, u"a"_qs},
        {u"a中文"_qs, 3, u"a中"_qs},
        {u"a中文"_qs, 5, u"a中文"_qs},
        {u"a中文"_qs, 50, u"a中文"_qs},
        {u"a中文"_qs, -1, QString()},
        {pair + u"x"_qs, 3, QString()},
        {pair + u"x"_qs, 4, pair},
        {u"¥1"_qs, 4, u"¥"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.maxBytes));
        EXPECT_EQ(GbkLeft(c.text, c.maxBytes), c.left);
    }
}
