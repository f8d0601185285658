#include <gtest/gtest.h>

#include <QList>

#include "vouchers/core/MoneyDigits.h"

namespace {
// Plays keys on the digits: digits, ".", "-", "<" Backspace, ">" Delete, "H" Home, "E" End,
// "L" Left, "R" Right; any other character is a key the cell swallows.
void Play(TMoneyDigits& m, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
        case '.': m.TypePoint(); break;
        case '-': m.TypeMinus(); break;
        case '<': m.Backspace(); break;
        case '>': m.Delete(); break;
        case 'H': m.Home(); break;
        case 'E': m.End(); break;
        case 'L': m.Left(); break;
        case 'R': m.Right(); break;
        default: m.TypeDigit(QChar::fromLatin1(*k));
        }
    }
}
}  // namespace

TEST(MoneyDigits, KeysEditTheAmountDigitByDigit)
{
    const struct {
        const char* start;
        const char* keys;
        const char* caption;
        int cursor;
    } cases[] = {
        {"0", "", "0.00", 3},
        {"0", "123", "123.00", 3},
        {"0", "123.45", "123.45", 1},
        {"0", "56", "56.00", 3},
        {"0", "12.3.4", "12.34", 1},        // a second decimal point is refused
        {"0", "1a2x", "12.00", 3},          // letters are swallowed
        {"12.34", "E<", "12.40", 2},        // Backspace under 分
        {"12.34", "L>", "2.34", 3},         // Delete under 十
        {"12.34", "<", "2.34", 3},          // Backspace under 元: the 十 digit goes
        {"5", "<", "5.00", 3},              // nothing left of the cursor
        {"5", ">", "0.00", 3},              // a single integer digit becomes 0
        {"5.25", "R>", "5.50", 2},
        {"5.25", "E>", "5.20", 1},
        {"12.34", "-", "-12.34", 3},
        {"-12.34", "-", "12.34", 3},
        {"-12.34", "9", "-129.34", 3},      // the sign stays while typing
        {"0", "-", "0.00", 3},              // zero stays positive
        {"123", "H", "123.00", 6},
        {"123", "LLLLLL", "123.00", 6},
        {"123", "RRRRRR", "123.00", 1},
        {"9999999999.99", "H1", "1999999999.99", 12},  // twelve digits: overwrite
        {"999999999.99", "H1", "1999999999.99", 12},   // eleven: insert the twelfth
        {"9999999999.99", "LLLLL>", "999999999.99", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " | " + c.keys);
        TMoneyDigits m;
        ASSERT_TRUE(m.SetCaption(QString::fromLatin1(c.start)));
        m.ResetCursor();
        Play(m, c.keys);
        EXPECT_EQ(m.Caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(m.CursorPos(), c.cursor);
    }
}

TEST(MoneyDigits, AmountsTheBoxesCannotHoldAreRefused)
{
    TMoneyDigits m;
    m.SetValue(12.5);
    EXPECT_FALSE(m.SetValue(12000000000.0));
    EXPECT_FALSE(m.SetValue(-9999999999.996));  // rounds to 10 000 000 000.00
    EXPECT_FALSE(m.SetValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(m.Caption(), QStringLiteral("12.50"));
    EXPECT_FALSE(m.Negative());
    EXPECT_TRUE(m.SetValue(-9999999999.99));
    EXPECT_EQ(m.Digits(), QStringLiteral("999999999999"));
    EXPECT_TRUE(m.Negative());
    EXPECT_TRUE(m.SetValue(0.004));
    EXPECT_EQ(m.Caption(), QStringLiteral("0.00"));
}

TEST(MoneyDigits, ARefusedChangeLeavesAmountDigitsAndSign)
{
    TMoneyDigits m;
    m.SetValue(-12.34);
    QList<double> asked;
    m.CanChange = [&](double v) {
        asked << v;
        return false;
    };
    m.ResetCursor();
    Play(m, "5-<>");
    m.SetNegative(false);
    EXPECT_EQ(m.Caption(), QStringLiteral("-12.34"));
    EXPECT_TRUE(m.Negative());
    EXPECT_EQ(asked, (QList<double>{-125.34, 12.34, -2.34, -1.34, 12.34}));
}
