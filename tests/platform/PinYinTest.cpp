/*
 * Checks how Chinese text becomes the initial letters of its pinyin. CodeTableLetter gives one
 * letter for each character from U+4E00 to U+9FA5, and FindPolyphone gives the letters of the
 * characters listed with their readings. CharToPinYin takes the first polyphone letter if there is
 * one and the code table letter otherwise. StrToPinYin converts a whole text, and
 * StrToPinYinVariants returns further lines for the other readings.
 */
#include "platform/PinYin.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(PinYin, CodeTableHoldsTheKnownLetters)
{
    const QString chars = QStringLiteral("一丁七万二人会计凭证借贷银现金行长账");
    // Each letter belongs to the character at the same index above, so both strings must keep the
    // same length and order.
    const QString letters = QStringLiteral("YDQWERHJPZJDYXJHZZ");
    for (qsizetype i = 0; i < chars.size(); ++i) {
        SCOPED_TRACE(chars.mid(i, 1).toStdString());
        EXPECT_EQ(CodeTableLetter(chars.at(i)), letters.at(i));
    }
}

TEST(PinYin, CodeTableCoversTheWholeRangeWithCapitals)
{
    std::map<char16_t, int> counts;
    for (char16_t u = 0x4E00; u <= 0x9FA5; ++u)
        ++counts[CodeTableLetter(QChar(u)).unicode()];
    int total = 0;
    for (auto [letter, count] : counts) {
        EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << int(letter);
        EXPECT_NE(letter, u'I');
        EXPECT_NE(letter, u'V');
        total += count;
    }
    // 0x9FA5 - 0x4E00 + 1 = 20902, one letter for each character in the range.
    EXPECT_EQ(total, 20902);
    EXPECT_EQ(counts[u'O'], 34);
}

TEST(PinYin, PolyphoneTableHoldsTheKnownEntries)
{
    const std::map<QString, QString> known = {
        {"重", "ZC"}, {"长", "CZ"}, {"行", "HX"}, {"会", "HK"}, {"乐", "LY"}, {"单", "DCS"},
        {"参", "SC"}, {"调", "TD"}, {"伽", "JQG"}, {"呵", "KHA"}, {"啊", "A"}};
    for (const auto& [ch, letters] : known) {
        SCOPED_TRACE(ch.toStdString());
        QString readings;
        ASSERT_TRUE(FindPolyphone(ch.at(0), readings));
        EXPECT_EQ(readings, letters);
    }
    // A failed lookup must leave the output argument alone, so this text has to survive both
    // calls.
    QString readings = "unchanged";
    EXPECT_FALSE(FindPolyphone(QChar(u'现'), readings));
    EXPECT_FALSE(FindPolyphone(QChar(u'A'), readings));
    EXPECT_EQ(readings, "unchanged");
}

TEST(PinYin, PolyphoneTableHasTheStatedShape)
{
    std::map<int, int> byLength;
    for (char16_t u = 0x4E00; u <= 0x9FA5; ++u) {
        QString readings;
        if (FindPolyphone(QChar(u), readings))
            ++byLength[int(readings.size())];
    }
    EXPECT_EQ(byLength[1], 11);
    EXPECT_EQ(byLength[2], 351);
    EXPECT_EQ(byLength[3], 13);
    // The lookups above have already created the keys 1, 2 and 3, so a size of 3 proves that no
    // entry has any other length.
    EXPECT_EQ(byLength.size(), 3u);
}

TEST(PinYin, CharToPinYinPrefersThePolyphoneReading)
{
    EXPECT_EQ(CharToPinYin(QChar(u'长')), "C");
    // The two tables disagree on this character: the polyphone entry is CZ and the code table says
    // Z. The C above shows which one wins.
    EXPECT_EQ(CodeTableLetter(QChar(u'长')), QChar('Z'));
    EXPECT_EQ(CharToPinYin(QChar(u'现')), "X");
}

TEST(PinYin, CharactersOutsideTheRangePassUnchanged)
{
    // A full-width digit, a letter, an extension-A character and the first one past the range.
    for (char16_t u : {char16_t(0xFF11), char16_t(u'a'), char16_t(0x3400), char16_t(0x9FA6),
                       char16_t(0x4DFF)}) {
        SCOPED_TRACE(int(u));
        EXPECT_EQ(CharToPinYin(QChar(u)), QString(QChar(u)));
        EXPECT_EQ(CodeTableLetter(QChar(u)), QChar(u));
        EXPECT_EQ(StrToPinYin(QString(QChar(u))), QString(QChar(u)));
    }
    // Both ends of the range are converted, while their outer neighbours 0x4DFF and 0x9FA6 passed
    // through unchanged above.
    EXPECT_EQ(CodeTableLetter(QChar(0x4E00)), QChar('Y'));
    EXPECT_NE(CodeTableLetter(QChar(0x9FA5)), QChar(0x9FA5));
}

TEST(PinYin, StrToPinYinOfTexts)
{
    // Text made only of blanks gives an empty result, but blanks around a character are kept.
    const std::pair<QString, QString> cases[] = {
        {"现金日记账", "XJRJZ"}, {"A001 银行", "A001 YH"}, {"长期借款", "CQJK"},
        {"会计凭证", "HJPZ"}, {"", ""}, {"   ", ""}, {" 现 ", " X "},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(StrToPinYin(text), expected);
    }
}

TEST(PinYin, VariantsKeepEarlierReplacements)
{
    // The first line uses the code table letters, ZH. The other reading of the first character
    // adds CH, and the second character then changes that latest line, giving CX and not ZX.
    EXPECT_EQ(StrToPinYinVariants("长行"), QStringList({"ZH", "CH", "CX"}));
    // 单 has D in the code table, so only C and S add lines; the digit passes through.
    EXPECT_EQ(StrToPinYinVariants("单1"), QStringList({"D1", "C1", "S1"}));
    EXPECT_EQ(StrToPinYinVariants("现金"), QStringList({"XJ"}));
    // Blank text gives no lines at all, not one empty line.
    EXPECT_TRUE(StrToPinYinVariants("  ").isEmpty());
}

} // namespace
