/*
 * Tests typing into an edit that shows an amount in digit boxes, and the painting of amounts by
 * the money style. The fixture shows one edit with the boxes switched on; a test loads an amount
 * through Start, sends keys, and reads back the text and the cursor place. The cursor counts boxes
 * from the right, so with two decimals 1 is the last decimal, 2 the first and 3 the units. The
 * drawing test at the end needs no edit and compares whole images.
 */
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/ExEdit.h"
#include "controls/MoneyStyle.h"

namespace {
class MoneyEditTest : public ::testing::Test {
protected:
    // The edit must be visible and its window active before the tests begin, since Start depends
    // on real focus changes.
    void SetUp() override
    {
        edit.resize(200, 24);
        edit.Currency()->SetDrawCurrency(true);
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        QApplication::processEvents();
    }
    // Setting the focus on a widget that already has it sends no focus event, so the focus is
    // taken away first. Without that the cursor would stay where the last test step left it.
    void Start(const QString& amount)
    {
        edit.setText(amount);
        edit.clearFocus();
        edit.setFocus();  // the cursor goes to the units place
        QApplication::processEvents();
    }
    void Type(const QString& t) { QTest::keyClicks(&edit, t); }
    TExEdit edit;
};
}  // namespace

TEST_F(MoneyEditTest, DigitsGoWhereTheCursorIs)
{
    Start(QStringLiteral("123.45"));
    EXPECT_EQ(edit.CursorPos(), 3);
    // At the units place a digit is inserted: 123 becomes 1236. Among the decimals it overwrites:
    // the 9 typed at the end turns .45 into .49, and the 7 typed after the point turns .49 into
    // .79 at most in its first place, then the cursor moves one box right.
    Type(QStringLiteral("6"));
    EXPECT_EQ(edit.text(), QStringLiteral("1236.45"));
    QTest::keyClick(&edit, Qt::Key_End);
    Type(QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("1236.49"));
    Type(QStringLiteral("."));
    EXPECT_EQ(edit.CursorPos(), 2);
    Type(QStringLiteral("7"));
    EXPECT_EQ(edit.text(), QStringLiteral("1236.74"));
    EXPECT_EQ(edit.CursorPos(), 1);
    QTest::keyClick(&edit, Qt::Key_Home);
    // Home goes to the empty box before the first digit: four whole digits and two decimals make
    // 6, so the cursor stands at 7.
    EXPECT_EQ(edit.CursorPos(), 7);
    Type(QStringLiteral("8"));
    EXPECT_EQ(edit.text(), QStringLiteral("81236.74"));
}

TEST_F(MoneyEditTest, DeleteAndBackspace)
{
    // With only one whole digit there is nothing to the left of the cursor, so Backspace takes the
    // units digit itself and a 0 remains.
    Start(QStringLiteral("5.00"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("0.00"));
    Start(QStringLiteral("5.25"));
    QTest::keyClick(&edit, Qt::Key_Right);  // first decimal
    EXPECT_EQ(edit.CursorPos(), 2);
    // Deleting a decimal pulls the next one up and fills the end with a zero: .25 becomes .50.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("5.50"));
    Start(QStringLiteral("123.45"));
    QTest::keyClick(&edit, Qt::Key_Delete);  // the units digit
    EXPECT_EQ(edit.text(), QStringLiteral("12.45"));
    QTest::keyClick(&edit, Qt::Key_Backspace);  // the digit left of the cursor
    EXPECT_EQ(edit.text(), QStringLiteral("2.45"));
}

TEST_F(MoneyEditTest, MinusMakesTheAmountNegativeUntilTheNextDigit)
{
    Start(QStringLiteral("12.00"));
    Type(QStringLiteral("-"));
    EXPECT_EQ(edit.text(), QStringLiteral("-12.00"));
    // The comma operator runs LoadDigits first, so Negative is read after the digits have been
    // taken from the text.
    EXPECT_TRUE((edit.LoadDigits(), edit.Negative()));
    Type(QStringLiteral("3"));
    EXPECT_EQ(edit.text(), QStringLiteral("123.00"));
}

TEST_F(MoneyEditTest, HugeAmountsAndLettersAreRefused)
{
    // The limit applies to the amount before the key: thirteen nines still accept one more digit,
    // and the resulting fourteen digits accept none.
    Start(QStringLiteral("9999999999999.00"));
    Type(QStringLiteral("1"));
    EXPECT_EQ(edit.text(), QStringLiteral("99999999999991.00"));
    Type(QStringLiteral("2"));  // beyond thirteen nines: refused
    EXPECT_EQ(edit.text(), QStringLiteral("99999999999991.00"));
    Start(QStringLiteral("12.00"));
    Type(QStringLiteral("ab,"));
    EXPECT_EQ(edit.text(), QStringLiteral("12.00"));
}

TEST_F(MoneyEditTest, DigitsOptionRefusesValuesOutsideOneToFour)
{
    // A refused value leaves the last accepted one in force, here 3 and below 4.
    edit.Currency()->SetDigits(3);
    edit.Currency()->SetDigits(0);
    edit.Currency()->SetDigits(5);
    EXPECT_EQ(edit.Currency()->Digits(), 3);
    TMoneyStyle style;
    style.SetDigits(4);
    style.SetDigits(0);
    style.SetDigits(5);
    EXPECT_EQ(style.Digits(), 4);
}

TEST_F(MoneyEditTest, BoxesAreDrawnWithTheDecimalLineAndAClickMovesTheCursor)
{
    Start(QStringLiteral("12.34"));
    edit.Currency()->SetDecimalColor(QColor(0, 0, 255));
    QImage img(edit.size(), QImage::Format_RGB32);
    edit.render(&img);
    const int box = edit.BoxWidth();
    // The decimal line runs along the left side of the two decimal boxes. With boxes 10 pixels
    // wide in this 200 pixel edit, that is x = 180.
    EXPECT_EQ(img.pixelColor(edit.width() - 2 * box, edit.height() / 2), QColor(0, 0, 255));
    // The point is the middle of the fourth box from the right, the tens place, so the cursor must
    // land on 4.
    QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit.width() - 3 * box - box / 2, 10));
    EXPECT_EQ(edit.CursorPos(), 4);
    EXPECT_TRUE(edit.CursorTimer()->isActive());
    EXPECT_EQ(edit.CursorTimer()->interval(), 220);
    // The cursor timer runs only while the edit has the focus.
    edit.clearFocus();
    EXPECT_FALSE(edit.CursorTimer()->isActive());
}

TEST(MoneyStyle, AmountsThatRoundToZeroDrawLikeZero)
{
    TMoneyStyle style;
    style.SetMinusColor(QColor(255, 0, 0));
    style.MeasureFonts();
    const QRect cell(0, 0, 160, 22);
    // Every image starts from the same white ground and black pen, so two of them differ only by
    // what the value draws.
    const auto draw = [&](const char* value) {
        QImage img(cell.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::black);
        style.DrawMoney(p, QString::fromLatin1(value), cell, false, Qt::white);
        return img;
    };
    const QImage zero = draw("0");
    EXPECT_NE(draw("-0.01"), zero);  // a real amount does show
    // All three are smaller than 0.00005 in size, so they round to zero even with four decimals.
    for (const char* tiny : {"-0.00001", "0.00004", "-0.000049"}) {
        SCOPED_TRACE(tiny);
        EXPECT_EQ(draw(tiny), zero);  // no digits, no minus colour
    }
}
