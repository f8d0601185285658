/*
 * Opens the date and text-entry dialogs through their blocking functions and operates them from
 * inside. Handlers are registered on a responder before the call, because the call returns only
 * once a handler has closed the dialog. They take effect in the order they were added, so the
 * first call meets the first handler and the second call the second. The results are then checked
 * through the return value and the reference arguments.
 */
#include "support/ModalResponder.h"
#include "support/QtPrinters.h"

#include "shell/DateDialogs.h"
#include "shell/EditInputBox.h"
#include "shell/SelectDate.h"
#include "shell/SelectDateWindow.h"
#include "shell/Services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

TEST(IsBadDateTextTest, ReadsYearMonthAndDayByPosition)
{
    // Separators are not compared, so slashes pass, and a time after the tenth character does no
    // harm. A one-digit month or day is refused because it breaks the fixed positions. 1900 is no
    // leap year, but 2000, divisible by 400, is.
    const QList<QPair<QString, bool>> cases{
        {"2024-02-29", false}, {"2000-02-29", false}, {"2023-02-29", true}, {"1900-02-29", true},
        {"2024-1-05", true},   {"2024/01/05", false}, {"0000-01-01", true}, {"", true},
        {"2024-13-01", true},  {"2024-04-31", true},  {"2024-12-31", false}, {"2024-01-5", true},
        {"2024-10-01 08:00", false},
    };
    for (const auto& [text, bad] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(IsBadDateText(text), bad);
    }
}

class DateRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The remembered range outlives a dialog, so it is dropped before and after each test to
        // keep the tests independent of their order.
        ForgetDefaultDateRange();
        Services().Setup.CurrentPeriodDates = [](QString& start, QString& end) {
            start = "2024-03-01";
            end = "2024-03-31";
            return true;
        };
    }
    void TearDown() override
    {
        Services().Setup.CurrentPeriodDates = nullptr;
        ForgetDefaultDateRange();
    }
};

TEST_F(DateRangeTest, ProposesThePeriodAndRemembersATickedRange)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectDateWindow>([](TfrmSelectDateWindow& d) {
             EXPECT_EQ(d.windowTitle(), "查询日期");
             EXPECT_EQ(d.DateTime1->date(), QDate(2024, 3, 1));
             EXPECT_EQ(d.DateTime2->date(), QDate(2024, 3, 31));
             EXPECT_FALSE(d.CheckBox1->isChecked());
             d.DateTime1->setDate(QDate(2024, 1, 10));
             d.CheckBox1->setChecked(true);
             d.OK_Button->click();
         })
        .OnDialogOf<TfrmSelectDateWindow>([](TfrmSelectDateWindow& d) {
            // The ticked range of the first call now wins over the period the callback still
            // offers: 10 January instead of 1 March.
            EXPECT_TRUE(d.CheckBox1->isChecked());
            EXPECT_EQ(d.DateTime1->date(), QDate(2024, 1, 10));
            QTest::keyClick(d.DateTime2, Qt::Key_Escape);
        });
    QString start, end;
    EXPECT_TRUE(SelectDateRange("查询日期", start, end));
    EXPECT_EQ(start, "2024-01-10");
    EXPECT_EQ(end, "2024-03-31");
    EXPECT_FALSE(SelectDateRange("查询日期", start, end));
    EXPECT_EQ(start, "2024-01-10");  // the dates come back also when cancelled
}

TEST(SelectYearMonthTest, TodayIsProposedAndTheYearCanBeLocked)
{
    ScopedResponder modal;
    modal.OnDialogOf<TdlgSelectDate>([](TdlgSelectDate& d) {
             EXPECT_EQ(d.udYear->value(), qBound(1990, QDate::currentDate().year(), 2050));
             EXPECT_TRUE(d.udYear->isEnabled());
             d.udYear->setValue(2021);
             // The index counts from 0, so 10 is November and comes back as month 11.
             d.cbMonth->setCurrentIndex(10);
             d.OKBtn->click();
         })
        .OnDialogOf<TdlgSelectDate>([](TdlgSelectDate& d) {
            EXPECT_FALSE(d.udYear->isEnabled());
            d.CancelBtn->click();
        });
    quint16 year = 0, month = 0;
    ASSERT_TRUE(SelectYearMonth(year, month));
    EXPECT_EQ(year, 2021);
    EXPECT_EQ(month, 11);
    year = kLockedYear;
    EXPECT_FALSE(SelectYearMonth(year, month));
    // Cancelling still writes the month: the 11 from the first call is replaced by the current
    // month.
    EXPECT_EQ(month, QDate::currentDate().month());
}

TEST(EditInputBoxTest, ModesConfirmationAndEscape)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmEditInputBox>([](TfrmEditInputBox& d) {
             EXPECT_FALSE(d.cancel_button->isVisibleTo(&d));
             EXPECT_EQ(d.Edit1->echoMode(), QLineEdit::Password);
             d.Edit1->setText("新名称");
             // Mode 1 hides the cancel button, and Escape there accepts the text: the call returns
             // 0 and hands back the new name.
             QTest::keyClick(d.Edit1, Qt::Key_Escape);
         })
        .OnDialogOf<TfrmEditInputBox>([](TfrmEditInputBox& d) {
            EXPECT_TRUE(d.cancel_button->isVisibleTo(&d));
            EXPECT_EQ(d.Label1->text(), "名称：");
            QTest::keyClick(d.Edit1, Qt::Key_Return);
        });
    QString text = "旧";
    EXPECT_EQ(EditInputBox(1, "改名", "名称：", text, true), 0);
    EXPECT_EQ(text, "新名称");
    EXPECT_EQ(EditInputBox(2, "改名", "名称：", text, false), 1);
}

}  // namespace
