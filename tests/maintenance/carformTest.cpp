// The desk calendar by its keys, and the about box with the splash picture.
#include "support/ModalResponder.h"

#include "maintenance/carform.h"
#include "maintenance/frmAbout.h"
#include "shell/LoginFace.h"
#include "shell/ClientSettings.h"
#include "shell/Identity.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// Shows the calendar and waits until it is the active window, because the tests send real keys and
// move the focus. If activation fails, the assertion in SetUp keeps the test body from running.
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.show();
        QApplication::setActiveWindow(&Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    // Empties the box first, then sends the text key by key, so the calendar reacts to each prefix
    // and not just to the finished text. An empty text only clears the box.
    void TypeInto(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(box->lineEdit(), text);
    }
    Tcarform Window;
};

TEST_F(CalendarTest, ItOpensOnTodayWithWeeksFromMondayAndAClock)
{
    const QDate today = QDate::currentDate();
    EXPECT_EQ(Window.windowTitle(), "电子日历");
    EXPECT_EQ(Window.car->selectedDate(), today);
    EXPECT_EQ(Window.car->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(Window.comyear->currentText(), QString::number(today.year()));
    EXPECT_EQ(Window.commonth->currentText(), QString::number(today.month()));
    EXPECT_EQ(Window.lblDay->text(), QString::number(today.day()));
    // The year list is fixed at eleven entries from 1995 and does not move with the date; the box
    // can be typed into, so its current text is checked separately.
    EXPECT_EQ(Window.comyear->itemText(0), "1995");
    EXPECT_EQ(Window.comyear->count(), 11);
    EXPECT_EQ(Window.commonth->count(), 12);
    EXPECT_EQ(Window.Timer1->interval(), 1000);
    // The handler is called directly, so the test need not wait a second for the first tick.
    Window.Timer1Timer();
    EXPECT_TRUE(QRegularExpression("^当前时间: \\d\\d:\\d\\d:\\d\\d$").match(Window.pnlTime->text()).hasMatch())
        << Window.pnlTime->text().toStdString();
}

TEST_F(CalendarTest, EveryShortDigitTextTypedMovesTheCalendarAtOnce)
{
    TypeInto(Window.comyear, QString());
    // Each pair is a key and the year expected after it. 2, 20, 201 and 2010 are taken at once,
    // even as years of one to three digits; the fifth key makes 20101, which is too long and
    // leaves 2010.
    const QList<QPair<QChar, int>> keys{{u'2', 2}, {u'0', 20}, {u'1', 201}, {u'0', 2010}, {u'1', 2010}};
    for (const auto& [key, year] : keys) {
        SCOPED_TRACE(year);
        QTest::keyClick(Window.comyear->lineEdit(), key.toLatin1());
        EXPECT_EQ(Window.car->selectedDate().year(), year);
        // The selected date and the page on display are separate states of the calendar, and both
        // have to move.
        EXPECT_EQ(Window.car->yearShown(), year);
    }
    EXPECT_EQ(Window.comyear->currentText(), "20101") << "the typed text stays as typed";

    TypeInto(Window.commonth, "1");
    EXPECT_EQ(Window.car->selectedDate().month(), 1);
    const QDate before = Window.car->selectedDate();
    // The box holds "1" already, so this key makes it "13".
    QTest::keyClick(Window.commonth->lineEdit(), '3');
    EXPECT_EQ(Window.car->selectedDate(), before) << "no thirteenth month";
    TypeInto(Window.commonth, "a");
    EXPECT_EQ(Window.car->selectedDate(), before) << "a letter changes nothing";

    // A day chosen in the calendar moves the boxes and the label.
    Window.car->setSelectedDate(QDate(2004, 2, 29));
    EXPECT_EQ(Window.comyear->currentText(), "2004");
    EXPECT_EQ(Window.commonth->currentText(), "2");
    EXPECT_EQ(Window.lblDay->text(), "29");

    Window.speedbutton2->click();
    EXPECT_EQ(Window.car->selectedDate(), QDate::currentDate());
    EXPECT_EQ(Window.comyear->currentText(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(Window.commonth->currentText(), QString::number(QDate::currentDate().month()));
}

// The key goes to whichever child has the focus, so all three have to pass Esc on to the window.
// Closing only hides the window, a member of the fixture, and it is shown again for each target.
TEST_F(CalendarTest, EscInTheCalendarOrEitherBoxCloses)
{
    for (QWidget* target : {static_cast<QWidget*>(Window.car), static_cast<QWidget*>(Window.comyear->lineEdit()),
                            static_cast<QWidget*>(Window.commonth->lineEdit())}) {
        SCOPED_TRACE(target->objectName().toStdString());
        Window.show();
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(Window.isVisible());
    }
}

// The picture is looked for beside the program under the program's base name, so an empty file
// QuillCW stands in for the program and InitIdentity runs after its path is set.
TEST(AboutBox, HasTheSplashPicturesSizeAndAClickClosesIt)
{
    QTemporaryDir folder;
    QFile program(folder.filePath("QuillCW"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    // An unusual size makes sure that the box takes its measure from the picture and not from a
    // default. Only sizes are compared, since JPG does not keep pixels exactly.
    QImage picture(321, 187, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(folder.filePath("QuillCW.jpg"), "JPG"));
    SetExeFileName(program.fileName());
    InitIdentity();

    TfrmAbout box;
    EXPECT_EQ(box.windowTitle(), "关于信息");
    EXPECT_EQ(box.size(), QSize(321, 187));
    EXPECT_EQ(box.Image1->pixmap().size(), QSize(321, 187));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::mouseClick(box.Image1, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());

    // Without the picture the box shows the splash as it appears, not an empty window.
    QFile::remove(folder.filePath("QuillCW.jpg"));
    TfrmAbout plain;
    const TfrmLoginFace splash;
    EXPECT_EQ(plain.size(), splash.size());
    EXPECT_FALSE(plain.Image1->pixmap().isNull());

    // The program name is global to the process, so it is reset before the temporary folder
    // disappears and other tests run.
    SetExeFileName(QString());
    InitIdentity();
}

}  // namespace
