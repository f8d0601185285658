/*
 * Checks the rules a grid column applies to its own settings, mostly on a free-standing TGridCol.
 * Setters correct or refuse inconsistent values without raising errors, so each test calls a
 * setter and reads the result back through the getters. Setting the kind of data rewrites
 * alignment, decimals and width. One test reaches the column through a grid, because the grid can
 * override the decimals.
 */
#include <gtest/gtest.h>

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"

TEST(GridCol, CaptionRulesKeepTheThreeTextsConsistent)
{
    TGridCol c;
    c.SetCaption(QStringLiteral("借方|金额"));
    EXPECT_EQ(c.Caption1(), QStringLiteral("借方"));
    EXPECT_EQ(c.Caption2(), QStringLiteral("金额"));
    // The split is at the first bar only, so later bars stay in the lower text: "a|b|c" gives "a"
    // and "b|c".
    c.SetCaption(QStringLiteral("a|b|c"));
    EXPECT_EQ(c.Caption1(), QStringLiteral("a"));
    EXPECT_EQ(c.Caption2(), QStringLiteral("b|c"));
    c.SetCaption(QStringLiteral("摘要"));
    EXPECT_TRUE(c.Caption1().isEmpty());
    EXPECT_EQ(c.Caption2(), QStringLiteral("摘要"));

    // A blank upper text counts as none, so the joined caption has no bar until line "上" is set
    // below.
    c.SetCaption1(QStringLiteral(" "));
    EXPECT_EQ(c.Caption(), QStringLiteral("摘要"));
    c.SetCaption2(QStringLiteral("科目"));
    EXPECT_EQ(c.Caption(), QStringLiteral("科目"));
    c.SetCaption1(QStringLiteral("上"));
    EXPECT_EQ(c.Caption(), QStringLiteral("上|科目"));
}

TEST(GridCol, CaptionIsCutTo255BytesWithoutSplittingACharacter)
{
    TGridCol c;
    // The limit counts two bytes for this character: 127 of them take 254 bytes, and a 128th would
    // need byte 256.
    c.SetCaption(QString(200, QChar(0x4E2D)));  // 400 bytes
    EXPECT_EQ(c.Caption().size(), 127);
}

TEST(GridCol, DataKindSetsAlignmentDecimalsAndWidth)
{
    struct Case {
        TDataTypePro kind;
        TAlignment align;
        int dec;
        int width;
    };
    const Case cases[] = {{dpDecimal, taRightJustify, 4, 15}, {dpQuantity, taRightJustify, 4, 15},
                          {dpPrice, taRightJustify, 4, 15},   {dpDiscount, taRightJustify, 4, 15},
                          {dpCurrency, taRightJustify, 2, 15}, {dpTaxRate, taRightJustify, 2, 15}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.kind));
        TGridCol c;
        c.SetDataTypePro(k.kind);
        EXPECT_EQ(c.Alignment, k.align);
        EXPECT_EQ(c.DataDec(), k.dec);
        EXPECT_EQ(c.DataWidth(), k.width);
    }
    TGridCol code;
    code.SetEditMask(QStringLiteral("999"));
    code.SetDataTypePro(dpCode);
    EXPECT_TRUE(code.EditMask().isEmpty());
    EXPECT_EQ(code.DataType, TFieldType::ftString);
    // The code kind both drops a mask set earlier and refuses one set later.
    code.SetEditMask(QStringLiteral("999"));
    EXPECT_TRUE(code.EditMask().isEmpty());

    TGridCol order;
    order.SetDataTypePro(dpOrderNo);
    order.SetReadOnly(false);
    EXPECT_TRUE(order.ReadOnly());
}

TEST(GridCol, DecimalsAndWidthRefuseInconsistentValues)
{
    TGridCol c;
    c.SetDataTypePro(dpQuantity);
    // Twenty decimals cannot fit in a width of 15, and the result is 0, not the nearest value that
    // fits.
    c.SetDataDec(20);
    EXPECT_EQ(c.DataDec(), 0);
    c.SetDataDec(4);
    // The width gives way to the decimals: with 4 of them, 3 is raised to 6.
    c.SetDataWidth(3);
    EXPECT_EQ(c.DataWidth(), 6);
    TGridCol text;
    text.SetDataDec(3);  // a text column has no decimals
    EXPECT_EQ(text.DataDec(), 0);
}

TEST(GridCol, ControlTypeCurrencyMakesAMoneyColumn)
{
    TGridCol c;
    c.SetControlType(ctCurrency);
    EXPECT_EQ(c.DataTypePro(), dpCurrency);
    EXPECT_EQ(c.Alignment, taRightJustify);
    EXPECT_EQ(c.DataDec(), 2);
    EXPECT_EQ(c.DataWidth(), 15);
}

TEST(GridCol, GridDecimalOverridesAreReadThroughTheColumn)
{
    TStringExGrid g;
    TGridCol* c = g.GridCols()->Items(1);
    EXPECT_EQ(c->DataDec(), 0);
    c->SetDataTypePro(dpCurrency);
    EXPECT_EQ(c->DataDec(), 2);
    g.SetDecimalSUM(3);
    EXPECT_EQ(c->DataDec(), 3);
    // A negative value removes the override, and the column's own 2 decimals show again.
    g.SetDecimalSUM(-1);
    EXPECT_EQ(c->DataDec(), 2);
}

TEST(GridCol, FieldNamesReplaceSeparatorsAndDashes)
{
    TGridCol c;
    c.SetCaption(QStringLiteral("本期;发生-额|借方"));
    EXPECT_EQ(c.CaptionAsFieldName(QStringLiteral("_")), QStringLiteral("本期_发生_额"));
    EXPECT_EQ(c.PrintFieldName(QStringLiteral("_")), QStringLiteral("借方"));
    // Without this flag only the lower text is used. With it both texts are joined by the
    // argument, which also replaces the semicolon, while the dash becomes an underscore whatever
    // the argument is.
    c.GetUniteHeader = true;
    EXPECT_EQ(c.PrintFieldName(QStringLiteral("")), QStringLiteral("本期发生_额借方"));
}
