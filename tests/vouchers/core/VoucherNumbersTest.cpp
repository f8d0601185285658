/*
 * Checks the conversions between voucher numbers and their texts. Reading turns unusable text into
 * 0 or a given default, and writing rounds to a number of decimals and drops trailing zeros,
 * except where fixed decimals are asked for.
 */
#include <gtest/gtest.h>

#include "vouchers/core/VoucherNumbers.h"

TEST(VoucherNumbers, TextsReadAsNumbers)
{
    // Spaces are dropped wherever they stand, but the rest must be a number as a whole: "12abc"
    // gives 0, not 12. "1e999" overflows a double and also gives 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},        {"   ", 0},     {"abc", 0},     {"12abc", 0},  {"1 2.5", 12.5},
        {"1 234.5", 1234.5}, {"-3.25", -3.25}, {"1e3", 1000}, {"1e999", 0}, {"1.2.3", 0}, {"1,234", 0}, {"+5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(VoucherStrToFloat(QString::fromUtf8(c.text)), c.value);
    }
    EXPECT_DOUBLE_EQ(VoucherStrToFloatDef(QStringLiteral("x"), 7), 7);
    EXPECT_DOUBLE_EQ(VoucherStrToFloatDef(QStringLiteral("6.5"), 7), 6.5);
}

TEST(VoucherNumbers, NumbersWrittenAsShortestTexts)
{
    // Halves round away from zero by their decimal value: -2.675 is stored slightly closer to
    // zero, yet must give -2.68. A result of zero loses its minus sign, as -0.004 shows.
    const struct {
        double value;
        const char *two, *four, *five, *shortest;
    } cases[] = {
        {12.345, "12.35", "12.345", "12.345", "12.345"},
        {12.5, "12.5", "12.5", "12.5", "12.5"},
        {3, "3", "3", "3", "3"},
        {0, "0", "0", "0", "0"},
        {-0.004, "0", "-0.004", "-0.004", "-0.004"},
        {-2.675, "-2.68", "-2.675", "-2.675", "-2.675"},
        {0.000012345, "0", "0", "0.00001", "0.000012345"},
        {6.123456, "6.12", "6.1235", "6.12346", "6.123456"},
        {9999999999999.99, "9999999999999.99", "9999999999999.99", "9999999999999.99",
         "9999999999999.99"},
        {1e15, "1000000000000000", "1000000000000000", "1000000000000000", "1000000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(VoucherFloatToStr2(c.value), QString::fromUtf8(c.two));
        EXPECT_EQ(VoucherFloatToStr4(c.value), QString::fromUtf8(c.four));
        EXPECT_EQ(VoucherFloatToStr5(c.value), QString::fromUtf8(c.five));
        EXPECT_EQ(ShortestNumberText(c.value), QString::fromUtf8(c.shortest));
    }
    // The sign is left out here, so a caller has to show it separately.
    EXPECT_EQ(FixedDecimalText(-12.3, 2), QStringLiteral("12.30"));
    EXPECT_EQ(FixedDecimalText(0, 2), QStringLiteral("0.00"));
    EXPECT_DOUBLE_EQ(VoucherRoundTo(12.345, 2), 12.35);
}
