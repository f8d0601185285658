/*
 * Exercises the edit box's typed values, its date and time readers, its key filter, and its button
 * and focus behaviour. Values enter either as whole text, which is then read with RefreshValue, or
 * as single key presses, which are filtered by the edit type first. Dates are doubles counting
 * days from 30 December 1899, and times are fractions of a day. Tests that depend on the focus
 * show and activate a window and process the pending events before they look at the result.
 */
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <cmath>

#include "controls/ExEdit.h"

namespace {
// Day 0 is 30 December 1899. The fraction holds the time and is cut off: 45293.75 gives 2 January
// 2024.
QDate DateOf(double days) { return QDate(1899, 12, 30).addDays(qint64(std::floor(days))); }

// Sets the text as the user would and leaves the box, which reads the value.
void Enter(TExEdit& e, const QString& text)
{
    e.setText(text);
    e.RefreshValue();
}
}  // namespace

TEST(ExEdit, IntegerAndFloatReading)
{
    TExEdit e;
    e.SetEditType(etInteger);
    // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Text that is no number
    // reads as 0.
    const std::pair<const char*, int> ints[] = {{"12.5", 12}, {"13.5", 14}, {"1e3", 1000}, {"abc", 0},
                                                {" 42 ", 42}, {"-7", -7}};
    for (const auto& [text, value] : ints) {
        SCOPED_TRACE(text);
        Enter(e, QString::fromLatin1(text));
        EXPECT_EQ(e.AsInteger(), value);
    }
    e.SetEditType(etFloat);
    // setText passes the key filter by, so the comma reaches the reader, which rejects the whole
    // text and gives 0 rather than 1.5 or 15.
    Enter(e, QStringLiteral("1,5"));
    EXPECT_EQ(e.AsFloat(), 0);
    Enter(e, QStringLiteral(" 2.5e1 "));
    EXPECT_EQ(e.AsFloat(), 25);
    EXPECT_EQ(e.text(), QStringLiteral("25"));
}

TEST(ExEdit, TypedCharactersAreFilteredByType)
{
    TExEdit e;
    e.show();
    e.setFocus();
    e.SetEditType(etFloat);
    e.clear();
    // Key presses are filtered one by one: the comma and the x are dropped and "15" remains. The
    // box is cleared after each change of type, as the old text would otherwise stay in front of
    // the new.
    QTest::keyClicks(&e, QStringLiteral("1,5x"));
    EXPECT_EQ(e.text(), QStringLiteral("15"));
    e.SetEditType(etInteger);
    e.clear();
    QTest::keyClicks(&e, QStringLiteral("-1a2.3"));
    EXPECT_EQ(e.text(), QStringLiteral("-123"));
    e.SetEditType(etTime);
    e.clear();
    QTest::keyClicks(&e, QStringLiteral("7:30 pmx"));
    EXPECT_EQ(e.text(), QStringLiteral("7:30 pm"));
}

TEST(ExEdit, DisplayFormatAppliesOnlyWithoutTheFocus)
{
    QWidget w;
    auto* e = new TExEdit(&w);
    auto* other = new TExEdit(&w);
    w.show();
    w.activateWindow();
    // The second box takes the focus so that the first can be formatted; the focus change is
    // complete only after the events are processed.
    other->setFocus();
    QApplication::processEvents();
    e->Currency()->SetDigits(4);
    e->SetAsFloat(3);
    EXPECT_EQ(e->text(), QStringLiteral("3"));
    e->SetFormat(QStringLiteral("0.00"));
    EXPECT_EQ(e->text(), QStringLiteral("3.00"));
    e->setFocus();
    QApplication::processEvents();
    // The remaining steps mean nothing if the platform did not give the box the focus, so the test
    // stops here in that case.
    ASSERT_TRUE(e->hasFocus());
    e->SetAsFloat(3);
    EXPECT_EQ(e->text(), QStringLiteral("3"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(e->text(), QStringLiteral("3.00"));
    EXPECT_DOUBLE_EQ(e->AsFloat(), 3);
}

TEST(ExEdit, DateReaderFollowsYearMonthDayOrder)
{
    const QDate today = QDate::currentDate();
    struct Case {
        const char* text;
        QDate expected;
    };
    // "3/25" has two parts: 3 is the year 2003, and 25, which cannot be a month, is a day in the
    // current month. In "2024-13-05" the 13 cannot be a month either, so month and day change
    // places. A month given by name may stand in a different position.
    const Case cases[] = {
        {"2024-03-15", QDate(2024, 3, 15)},
        {"3/25", QDate(2003, today.month(), 25)},
        {"2024-13-05", QDate(2024, 5, 13)},
        {"15 March 2024", QDate(2024, 3, 15)},
        {"2024 三月 9", QDate(2024, 3, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 0;
        ASSERT_TRUE(TCustomExEdit::ReadDateText(QString::fromUtf8(c.text), v));
        EXPECT_EQ(DateOf(v), c.expected);
    }
    double v = 0;
    // Neither 13 nor 25 can be a month. The text is still accepted, with January as the month.
    ASSERT_TRUE(TCustomExEdit::ReadDateText(QStringLiteral("2024-13-25"), v));
    EXPECT_EQ(DateOf(v).month(), 1);
    EXPECT_FALSE(TCustomExEdit::ReadDateText(QStringLiteral("2023-02-29"), v));

    TExEdit e;
    e.SetAsDate(double(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 2))));
    EXPECT_EQ(e.text(), QStringLiteral("2024-01-02"));
    Enter(e, QStringLiteral("2023-02-29"));  // impossible: the value stays
    EXPECT_EQ(DateOf(e.AsDate()), QDate(2024, 1, 2));
    // An emptied box has the value 0 but shows today's date, so the text alone does not tell
    // whether a date is set.
    Enter(e, QString());
    EXPECT_EQ(e.AsDate(), 0);
    EXPECT_EQ(e.text(), today.toString(QStringLiteral("yyyy-MM-dd")));
}

TEST(ExEdit, TimeReaderHandlesMarkersAndOverflow)
{
    struct Case {
        const char* text;
        int h, m, s;
    };
    // Hour 25 wraps to 1, while minute 70 becomes 0 instead of carrying over. 12 PM stays 12, 12
    // AM becomes 0, and a bare "p" is enough for the afternoon: 9 + 12 = 21.
    const Case cases[] = {{"7:30 PM", 19, 30, 0}, {"25:70", 1, 0, 0}, {"12:15 PM", 12, 15, 0},
                          {"12:15 AM", 0, 15, 0}, {"8:05:09", 8, 5, 9}, {"9 p", 21, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        ASSERT_TRUE(TCustomExEdit::ReadTimeText(QString::fromLatin1(c.text), v));
        // The fraction of a day is rarely exact in a double, so the seconds are rounded rather
        // than cut off.
        const int secs = int(std::lround(v * 86400));
        EXPECT_EQ(secs, c.h * 3600 + c.m * 60 + c.s);
    }
}

TEST(ExEdit, ShortcutClicksTheButtonEvenWhenHidden)
{
    TExEdit e;
    int clicks = 0;
    e.OnButtonClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &e);
        ++clicks;
    };
    e.show();
    // F4 does nothing until it is set as the shortcut. It then works while the button is still
    // hidden; the mouse click needs the button shown.
    QTest::keyClick(&e, Qt::Key_F4);
    EXPECT_EQ(clicks, 0);
    e.Button()->ShortCutKey = QKeySequence(Qt::Key_F4);
    QTest::keyClick(&e, Qt::Key_F4);
    EXPECT_EQ(clicks, 1);
    e.Button()->SetVisible(true);
    QTest::mouseClick(e.InnerButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST(ExEdit, GlyphModeAndUnderlineLook)
{
    TExEdit e;
    e.Button()->SetGlyphMode(bmDETAIL);
    EXPECT_EQ(e.Button()->GlyphName(), QStringLiteral("EDIT_SEARCH"));
    e.Button()->SetGlyphMode(bmDOWN);
    EXPECT_EQ(e.Button()->GlyphName(), QStringLiteral("EDIT_DOWN"));

    QWidget w;
    w.setAutoFillBackground(true);
    QPalette pal = w.palette();
    // The parent gets a known background, the colour the underlined box must take as its Base when
    // it loses the focus. With the focus it uses FocusColor.
    pal.setColor(w.backgroundRole(), QApplication::palette().color(QPalette::Button));
    w.setPalette(pal);
    auto* box = new TExEdit(&w);
    auto* other = new TExEdit(&w);
    box->SetShowDownLine(true);
    w.show();
    w.activateWindow();
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->palette().color(QPalette::Base), box->FocusColor());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
}

TEST(ExEdit, EnterReachesTheDialogsDefaultButton)
{
    QDialog d;
    auto* e = new TExEdit(&d);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(e);
    layout->addWidget(ok);
    ok->setDefault(true);
    int clicked = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicked; });
    d.show();
    d.activateWindow();
    e->setFocus();
    QApplication::processEvents();
    // QDialog clicks its default button when Return reaches it, so the box must pass the key on.
    // If it kept the key, clicked would stay 0.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(clicked, 1);
}
