/*
 * Tests the money cell and the unit header by sending keys and by reading pixels of the rendered
 * widgets. The fixture gives each test a fresh cell that already has the focus, since the typed
 * keys and the cursor line depend on it. Drawing checks render into an image, locate the twelve
 * boxes by rounding twelfths of the width, and look for the darkest pixel inside a box to learn
 * whether a digit is there and in what colour.
 */
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

#include "controls/Colors.h"
#include "vouchers/KivVCHHeader.h"
#include "vouchers/KivVoucherEdit.h"

namespace {
class MoneyCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cell.show();
        cell.activateWindow();
        // The focus takes effect only in an active window; if activation fails, the assertion
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cell));
        cell.setFocus();
    }
    void Type(const QString& keys) { QTest::keyClicks(&cell, keys); }
    static QImage Render(QWidget& w)
    {
        QImage img(w.size(), QImage::Format_RGB32);
        w.render(&img);
        return img;
    }
    static int BoxX(const QWidget& w, int i) { return int(std::lround(i * w.width() / 12.0)); }
    // Colour of the digit in box `box` counted from the right (1 分): the darkest pixel above
    // the cursor line.
    static QColor DigitColour(const QImage& img, const TKivVoucherEdit& w, int box)
    {
        QColor darkest = Qt::white;
        // The margins keep box lines, frame and cursor line out of the search. At width 120, box 1
        // is searched from x = 112 to 118.
        for (int x = BoxX(w, 12 - box) + 2; x < BoxX(w, 13 - box) - 1; ++x)
            for (int y = 3; y < w.CursorRect().top() - 1; ++y)
                if (qGray(img.pixel(x, y)) < qGray(darkest.rgb()))
                    darkest = img.pixelColor(x, y);
        return darkest;
    }
    TKivVoucherEdit cell;
};
}  // namespace

TEST_F(MoneyCellTest, TypedKeysReachTheAmountAndEveryChangeIsOfferedFirst)
{
    Type(QStringLiteral("123"));
    EXPECT_EQ(cell.Caption(), QStringLiteral("123.00"));
    Type(QStringLiteral(".45"));
    EXPECT_EQ(cell.Caption(), QStringLiteral("123.45"));
    QTest::keyClick(&cell, Qt::Key_Home);
    // Home gives 6, the length of "123.45"; after one step to the right, Delete takes away the 1.
    EXPECT_EQ(cell.CursorPos(), 6);
    QTest::keyClick(&cell, Qt::Key_Right);
    QTest::keyClick(&cell, Qt::Key_Delete);
    EXPECT_EQ(cell.Caption(), QStringLiteral("23.45"));

    // Letters, a pasted text and a refused change leave the amount as it was.
    Type(QStringLiteral("abc"));
    // The text holds digits on purpose: a paste taken in character by character would change the
    // amount.
    QApplication::clipboard()->setText(QStringLiteral("9\t8\n7"));
    QTest::keyClick(&cell, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell.Caption(), QStringLiteral("23.45"));
    // From here each change is refused, the sign included, which is why RedWord stays false after
    // the "-".
    cell.OnChange = [](QObject*, double, bool& can) { can = false; };
    Type(QStringLiteral("9-"));
    QTest::keyClick(&cell, Qt::Key_Backspace);
    EXPECT_EQ(cell.Caption(), QStringLiteral("23.45"));
    EXPECT_FALSE(cell.RedWord());
}

TEST_F(MoneyCellTest, ReadOnlyCellsOnlyMoveTheCursor)
{
    cell.SetValue(12.34);
    int equal = 0, space = 0;
    cell.OnEqualKey = [&](QObject*) { ++equal; };
    cell.OnSpaceKey = [&](QObject*) { ++space; };
    cell.SetReadOnly(true);
    Type(QStringLiteral("5-= "));
    QTest::keyClick(&cell, Qt::Key_Backspace);
    QTest::keyClick(&cell, Qt::Key_Delete);
    EXPECT_EQ(cell.Caption(), QStringLiteral("12.34"));
    // Neither count can go below 0, so a sum of 0 proves that neither handler ran.
    EXPECT_EQ(equal + space, 0);
    QTest::keyClick(&cell, Qt::Key_Left);
    EXPECT_EQ(cell.CursorPos(), 4);
    // The same keys on a writable cell call each handler once, so the zero above is due to the
    // read-only state.
    cell.SetReadOnly(false);
    Type(QStringLiteral("= "));
    EXPECT_EQ(equal, 1);
    EXPECT_EQ(space, 1);
}

TEST_F(MoneyCellTest, NavigationKeysGoToTheOwnerBeforeTheCell)
{
    QList<int> keys;
    cell.OnControlKeyDown = [&](TChildKeyMessage& m) {
        keys << m.CharCode;
        EXPECT_EQ(m.Sender, &cell);
        // Result 1 tells the cell that the owner has used the key.
        m.Result = 1;
    };
    for (int k : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left})
        QTest::keyClick(&cell, Qt::Key(k));
    // Left is sent too but is missing from the list: it goes to the cell itself and moves the
    // cursor.
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Tab, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down}));
    EXPECT_TRUE(cell.hasFocus());  // Tab was consumed, the focus stayed
    EXPECT_EQ(cell.CursorPos(), 4);
}

TEST_F(MoneyCellTest, DigitBoxesNegativeAmountsAndTheCursor)
{
    // Width 120 makes each box 10 pixels wide, so the box lines fall on whole tens.
    cell.resize(120, 42);
    cell.SetValue(1234.56);
    const QImage img = Render(cell);
    const int mid = cell.height() / 2;
    // Box lines: the thousands lines grey, the line before the decimals red, the others cyan.
    EXPECT_EQ(img.pixelColor(BoxX(cell, 1), mid), BgrColor(0x808080));
    EXPECT_EQ(img.pixelColor(BoxX(cell, 4), mid), BgrColor(0x808080));
    EXPECT_EQ(img.pixelColor(BoxX(cell, 7), mid), BgrColor(0x808080));
    EXPECT_EQ(img.pixelColor(BoxX(cell, 10), mid), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(BoxX(cell, 9), mid), BgrColor(0xCECE00));
    EXPECT_EQ(img.pixelColor(0, mid), QColor(Qt::black));  // the frame
    // Six digits in the six right boxes, nothing left of them, drawn black.
    for (int box = 1; box <= 6; ++box)
        EXPECT_LT(qGray(DigitColour(img, cell, box).rgb()), 60) << box;
    EXPECT_EQ(DigitColour(img, cell, 7), QColor(Qt::white));
    // The underline under the 元 box.
    const QRect under = cell.CursorRect();
    EXPECT_GT(under.left(), BoxX(cell, 9));
    EXPECT_LT(under.right(), BoxX(cell, 10));
    EXPECT_EQ(img.pixelColor(under.center()), QColor(Qt::black));

    // The sign takes no box of its own: the same six boxes hold the digits, now in red.
    Type(QStringLiteral("-"));
    EXPECT_EQ(cell.Caption(), QStringLiteral("-1234.56"));
    const QImage red = Render(cell);
    for (int box = 1; box <= 6; ++box) {
        const QColor c = DigitColour(red, cell, box);
        EXPECT_TRUE(c.red() > 200 && c.green() < 80 && c.blue() < 80) << box << " " << c.name().toStdString();
    }

    // Without the focus a zero amount shows empty boxes; with NeedDrawZero it shows 0.00.
    cell.SetValue(0);
    cell.clearFocus();
    // Box 3 is where the 0 before the decimals of 0.00 would stand.
    EXPECT_EQ(DigitColour(Render(cell), cell, 3), QColor(Qt::white));
    cell.SetNeedDrawZero(true);
    EXPECT_LT(qGray(DigitColour(Render(cell), cell, 3).rgb()), 60);
}

TEST(MoneyHeader, ShowsTheTwelveUnitsUnderTheBoxLines)
{
    TKivVCHHeader header;
    header.resize(110, 21);
    EXPECT_EQ(TKivVCHHeader::kUnits, QStringLiteral("十亿千百十万千百十元角分"));
    QImage img(header.size(), QImage::Format_RGB32);
    header.render(&img);
    auto x = [&](int i) { return int(std::lround(i * 110 / 12.0)); };
    EXPECT_EQ(img.pixelColor(x(10), 10), QColor(Qt::red));  // 元 | 角
    EXPECT_EQ(img.pixelColor(x(1), 10), BgrColor(0x808080));
    EXPECT_EQ(img.pixelColor(x(2), 10), BgrColor(0xCECE00));
    for (int box = 0; box < 12; ++box) {
        int dark = 0;
        // Starts after one line and ends before the next, because the lines would count as dark
        // themselves: the cyan has a grey value of 135, the red 87.
        for (int px = x(box) + 1; px < x(box + 1); ++px)
            for (int py = 2; py < 19; ++py)
                dark += qGray(img.pixel(px, py)) < 160;
        EXPECT_GT(dark, 2) << "no unit character in box " << box;
    }
    // A font name that cannot be found is not kept.
    header.SetFontName(QStringLiteral("没有这种字体"));
    EXPECT_EQ(header.FontName(), QStringLiteral("宋体"));
}
