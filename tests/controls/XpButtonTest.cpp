/*
 * Checks how the buttons paint themselves and how they count clicks. Each state, such as disabled,
 * default, hot or pressed, is brought about by real or hand-made events, then the widget is
 * rendered into an image and single pixels are compared with exact colours. The sample points fit
 * a button of 80 by 24 pixels, so a change of size or frame moves what they hit.
 */
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/XpButton.h"

namespace {
QImage Render(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    w.render(&img);
    return img;
}
}  // namespace

TEST(XpButton, DisabledShowsOnlyTheLightFillGreyOutlineAndCaption)
{
    TXpButton b(QStringLiteral("确定"));
    b.resize(80, 24);
    b.setEnabled(false);
    const QImage img = Render(b);
    EXPECT_EQ(img.pixelColor(6, 3), QColor(245, 244, 234));
    EXPECT_EQ(img.pixelColor(40, 0), QColor(201, 199, 186));
    // Where the letters fall depends on the font, so the inside of the button is searched for one
    // pixel of the exact grey instead of testing a fixed point.
    bool captionGrey = false;
    for (int x = 10; x < 70; ++x)
        for (int y = 4; y < 20; ++y)
            captionGrey = captionGrey || img.pixelColor(x, y) == QColor(161, 161, 146);
    EXPECT_TRUE(captionGrey);
}

TEST(XpButton, HotFocusAndPlainFaces)
{
    QDialog d;
    auto* plain = new TXpButton(QStringLiteral("A"), &d);
    // A default button needs a dialog around it, hence the QDialog as parent.
    auto* def = new TXpBitBtn(QStringLiteral("B"), &d);
    plain->setGeometry(0, 0, 80, 24);
    def->setGeometry(0, 30, 80, 24);
    def->setDefault(true);
    d.show();
    const QImage p = Render(*plain);
    EXPECT_EQ(p.pixelColor(40, 0), QColor(0, 60, 116));
    // The face darkens downwards: the blue part is lower near the bottom edge than near the top.
    EXPECT_LT(p.pixelColor(5, 21).blue(), p.pixelColor(5, 2).blue());
    const QImage q = Render(*def);
    EXPECT_EQ(q.pixelColor(5, 1), QColor(206, 231, 255));  // the default's blue frame

    // The events are made by hand so that the hot state does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), plain->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(plain, &enter);
    EXPECT_TRUE(plain->IsHot());
    EXPECT_EQ(Render(*plain).pixelColor(5, 1), QColor(255, 240, 207));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plain, &leave);
    EXPECT_FALSE(plain->IsHot());
    EXPECT_NE(Render(*plain).pixelColor(5, 1), QColor(255, 240, 207));
}

TEST(XpButton, PressedFaceAndDoubleClickCountsTwice)
{
    TXpButton b(QStringLiteral("按"));
    b.resize(80, 24);
    b.show();
    QSignalSpy clicked(&b, &QPushButton::clicked);
    QTest::mousePress(&b, Qt::LeftButton);
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(Render(b).pixelColor(20, 5), QColor(227, 227, 219));
    QTest::mouseRelease(&b, Qt::LeftButton);
    EXPECT_FALSE(b.IsPressed());
    EXPECT_EQ(clicked.count(), 1);
    clicked.clear();
    // What a double click delivers: press, release, double-click, release.
    const QPointF at(20, 10);
    const QPointF global = b.mapToGlobal(at);
    // A plain double click gives two presses, and both must count, so the spy expects 2. On a
    // release the set of held buttons is empty because the button is already up.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, global, Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &e);
    }
    EXPECT_EQ(clicked.count(), 2);
}
