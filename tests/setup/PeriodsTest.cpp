/*
 * Checks accounting periods from three sides: the functions that turn a period into dates and a
 * date into a period, the server call that keeps the rows, and the dialog that edits them. The
 * tests start from calendar months of 2024 in AAAAAGH, changed by Sql where a case needs it. The
 * dialog tests work on a grid filled from those rows. An edit there changes only the grid until
 * bbYesClick stores it, whereas bbAutCreateClick writes to the table at once.
 */
#include "SetupFixture.h"
#include "support/QtPrinters.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/SystemValues.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// 2024 is a leap year, so the tests expect period 2 to end on the 29th.
class PeriodsTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        SetCalendarPeriods(2024);
    }
};

TEST_F(PeriodsTest, PeriodDatesFollowTheNextStartDate)
{
    // The strings start out filled so that the loop can prove that a failed call empties them.
    QString start = "x", end = "y";
    for (int bad : {0, -1, 13}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(GetPeriodDates(bad, start, end));
        EXPECT_TRUE(start.isEmpty() && end.isEmpty());
    }
    ASSERT_TRUE(GetPeriodDates(2, start, end));
    EXPECT_EQ(start, "2024-02-01");
    EXPECT_EQ(end, "2024-02-29");
    ASSERT_TRUE(GetPeriodDates(12, start, end));
    EXPECT_EQ(end, "2024-12-31");

    // A stored end date that differs from the day before the next start plays no part.
    Sql("UPDATE AAAAAGH SET EndDate = '2024-03-20' WHERE Period = 3");
    // Period 4 still starts on 1 April, so period 3 ends on 31 March whatever its own row says.
    ASSERT_TRUE(GetPeriodDates(3, start, end));
    EXPECT_EQ(end, "2024-03-31");

    // Every call reads the server afresh.
    Sql("UPDATE AAAAAGH SET StartDate = '2024-02-05' WHERE Period = 2");
    // Only the start of period 2 was moved, to 5 February, and that alone stretches period 1 to 4
    // February.
    ASSERT_TRUE(GetPeriodDates(1, start, end));
    EXPECT_EQ(end, "2024-02-04");
}

TEST_F(PeriodsTest, PeriodOfDateFindsTheHalfOpenRange)
{
    // 0 stands for no period. It is the answer for days just outside the year, for an empty text
    // and for 30 February, which is no date.
    const QList<QPair<QString, int>> cases{
        {"2024-01-01", 1}, {"2023-12-31", 0}, {"2024-12-31", 12}, {"2025-01-01", 0},
        {"", 0},           {"2024-2-30", 0},  {"2024-02-29", 2},  {"2024-07-15", 7},
    };
    for (const auto& [date, period] : cases) {
        SCOPED_TRACE(date.toStdString());
        EXPECT_EQ(PeriodOfDate(date), period);
    }
}

TEST_F(PeriodsTest, CurrentPeriodDatesFollowTheSystemValue)
{
    ASSERT_TRUE(SetSysValue("period", "4", ""));
    QString start, end;
    EXPECT_TRUE(CurrentPeriodDates(start, end));
    EXPECT_EQ(start, "2024-04-01");
    EXPECT_EQ(end, "2024-04-30");
    // Period 0 fails here as well, but unlike GetPeriodDates this function does not empty the
    // dates: both come back as the same single day.
    ASSERT_TRUE(SetSysValue("period", "0", ""));
    EXPECT_FALSE(CurrentPeriodDates(start, end));
    EXPECT_EQ(start, "2024-03-15");
    EXPECT_EQ(end, "2024-03-15");
}

TEST_F(PeriodsTest, MissingRowsBecomeCalendarMonthsOfTheLoginYear)
{
    Sql("DELETE FROM AAAAAGH");
    EXPECT_TRUE(OpenPeriodSetup());
    auto rows = Sql("SELECT Period, StartDate, EndDate FROM AAAAAGH ORDER BY Period");
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows[1][1].toString(), "2024-02-01");
    EXPECT_EQ(rows[1][2].toString(), "2024-02-29");

    // One empty start date is repaired alone; rows with valid start dates stay as they are.
    SetCalendarPeriods(2023);
    Sql("UPDATE AAAAAGH SET StartDate = '' WHERE Period = 5");
    Sql("UPDATE AAAAAGH SET EndDate = '' WHERE Period = 6");
    OpenPeriodSetup();
    rows = Sql("SELECT StartDate, EndDate FROM AAAAAGH ORDER BY Period");
    EXPECT_EQ(rows[4][0].toString(), "2024-05-01");
    EXPECT_EQ(rows[4][1].toString(), "2024-05-31");
    EXPECT_EQ(rows[3][0].toString(), "2023-04-01");
    EXPECT_EQ(rows[5][1].toString(), "");
}

TEST_F(PeriodsTest, ServerStatusesOfThePeriodRows)
{
    // The last argument carries the status back. With "S" it is the number of rows found, where
    // period 0 asks for all of them, or -1 if there are none. A negative status after "U" means
    // that nothing was stored.
    auto call = [&](int p, const QString& s, const QString& e, const QString& op) {
        QVariantList args{p, s, e, op, 0};
        DataModule1->GetServer()->Call(5054, args);
        return args[4].toInt();
    };
    EXPECT_EQ(call(0, "", "", "S"), 12);
    EXPECT_EQ(call(3, "", "", "S"), 1);
    // A row whose start follows its end, or a date that is no date, is not stored.
    EXPECT_LT(call(3, "2024-03-10", "2024-03-01", "U"), 0);
    EXPECT_LT(call(3, "2024-02-30", "2024-03-31", "U"), 0);
    EXPECT_EQ(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 3").toString(), "2024-03-01");
    // Period 0 deletes all the rows, so the "I" call below has to create the row of period 7 anew.
    call(0, "", "", "D");
    EXPECT_EQ(call(0, "", "", "S"), -1);
    EXPECT_EQ(call(7, "", "", "S"), -1);
    call(7, "", "", "I");
    EXPECT_EQ(call(7, "", "", "S"), 1);
}

TEST_F(PeriodsTest, AccountYearIsTheYearOfPeriodSevenAsGetPeriodDatesGivesIt)
{
    EXPECT_EQ(GetAccountYear(), 2024);
    Sql("UPDATE AAAAAGH SET StartDate = '2025-07-01' WHERE Period = 7");
    EXPECT_EQ(GetAccountYear(), 2025);
    Sql("UPDATE AAAAAGH SET StartDate = '' WHERE Period = 7");  // a blank start date is today
    EXPECT_EQ(GetAccountYear(), QDate::currentDate().year());
}

// The period dialog, prepared as ShowPeriodSetup prepares it.
class PeriodDialogTest : public PeriodsTest {
protected:
    // The cache is cleared first so that no dates from an earlier test are used. The rows must
    // exist before the grid is filled from them, hence the order of the last two calls.
    void SetUp() override
    {
        PeriodsTest::SetUp();
        ClearPeriodCache();
        Window = std::make_unique<TfrmAccCustomMonth>();
        Window->PrepareWindow();
        Window->EnsurePeriodRows();
        Window->FillPeriodGrid();
    }
    // Puts text into a cell, makes it current and runs the check of the current cell.
    bool Edit(int col, int row, const QString& text)
    {
        Window->GridMain->SetCol(col);
        Window->GridMain->SetRow(row);
        Window->GridMain->SetCells(col, row, text);
        return Window->CheckCurrentCell();
    }
    QString Cell(int col, int row) { return Window->GridMain->Cells(col, row); }
    std::unique_ptr<TfrmAccCustomMonth> Window;
};

TEST_F(PeriodDialogTest, DayCountsAreCheckedAndCarriedForward)
{
    EXPECT_EQ(Cell(3, 2), "29");
    EXPECT_TRUE(Edit(3, 3, "1"));
    EXPECT_EQ(Cell(2, 3), "2024-03-01");  // a one-day period
    EXPECT_EQ(Cell(1, 4), "2024-03-02");
    // The one-day edit was never stored, so filling the grid again drops it and April starts on
    // the 1st once more.
    Window->FillPeriodGrid();
    for (const QString& bad : {QString("0"), QString("")}) {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EXPECT_FALSE(Edit(3, 4, bad));
        EXPECT_EQ(modal.Shown()[0].Text, "请输入正确的天数。");
        EXPECT_EQ(modal.Shown()[0].Caption, "错误");
    }
    // The leading digits count and the rest is dropped. Ten days from 1 April end on the 10th, so
    // May begins on the 11th and its 31 days run to 11 May.
    EXPECT_TRUE(Edit(3, 4, "10abc"));
    EXPECT_EQ(Cell(3, 4), "10");
    EXPECT_EQ(Cell(2, 4), "2024-04-10");
    EXPECT_EQ(Cell(1, 5), "2024-04-11");
    EXPECT_EQ(Cell(2, 5), "2024-05-11");  // May keeps its 31 days
}

TEST_F(PeriodDialogTest, AnEndDateMovesEveryLaterPeriod)
{
    // March grows by two days to 33. The later periods keep their lengths and move by those two
    // days, so the twelfth ends on 2 January of the next year.
    EXPECT_TRUE(Edit(2, 3, "2024-04-02"));
    EXPECT_EQ(Cell(3, 3), "33");
    EXPECT_EQ(Cell(1, 4), "2024-04-03");
    EXPECT_EQ(Cell(2, 4), "2024-05-02");
    EXPECT_EQ(Cell(3, 4), "30");
    EXPECT_EQ(Cell(1, 12), "2024-12-03");
    EXPECT_EQ(Cell(2, 12), "2025-01-02");

    // An end date before its start is put back without a message; the move is refused.
    EXPECT_FALSE(Edit(2, 6, "2024-01-01"));
    // The end is worked out again from the start and the day count, start + days - 1, which is
    // also how the expected value is built.
    EXPECT_EQ(Cell(2, 6), QDate::fromString(Cell(1, 6), "yyyy-MM-dd").addDays(Cell(3, 6).toInt() - 1)
                              .toString("yyyy-MM-dd"));
}

TEST_F(PeriodDialogTest, TheFirstStartDateChangesOnlyTheFirstPeriod)
{
    // The end of 31 January stays, so the day count drops to 27 and the second period does not
    // move.
    EXPECT_TRUE(Edit(1, 1, "2024-01-05"));
    EXPECT_EQ(Cell(3, 1), "27");
    EXPECT_EQ(Cell(1, 2), "2024-02-01");
    // A first period that would start after its own end is refused.
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    EXPECT_FALSE(Edit(1, 1, "2024-02-15"));
    EXPECT_EQ(modal.Shown()[0].Text, "请输入正确的日期。");
}

TEST_F(PeriodDialogTest, SavingStoresTheGridAndTheStartingPeriod)
{
    // The list counts from 0, so index 2 is period 3, which is what both system values hold after
    // saving.
    Window->cbx1->setCurrentIndex(2);
    ASSERT_TRUE(Edit(2, 1, "2024-01-30"));
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    Window->bbYesClick();
    EXPECT_EQ(modal.Shown()[0].Text, "你确定要保存所有的更改？");
    EXPECT_TRUE(Window->Changed());
    EXPECT_EQ(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 2").toString(), "2024-01-31");
    EXPECT_EQ(GetSysValue("period"), "3");
    EXPECT_EQ(GetSysValue("OpenPeriod"), "3");
    // The new date is also visible through PeriodStartDate, so values remembered from before the
    // save are no longer used.
    EXPECT_EQ(PeriodStartDate(2), "2024-01-31");
}

TEST_F(PeriodDialogTest, ARefusedPeriodIsNamedAndNothingIsReportedSaved)
{
    Window->cbx1->setCurrentIndex(2);
    ASSERT_TRUE(Edit(2, 1, "2024-01-30"));
    Sql("DELETE FROM AAAAAGH WHERE Period = 5");  // the server can no longer store period 5
    ScopedResponder modal;
    // Two answers are needed: one for the question before saving and one for the failure message.
    modal.AnswerMessage("myok");
    modal.AnswerMessage("myok");
    Window->bbYesClick();
    ASSERT_EQ(modal.Shown().size(), 2);
    // The periods are stored one by one in order, without being undone on failure. Periods 1 to 4
    // are already changed when the fifth is refused, and 5 to 12 keep their old dates.
    EXPECT_EQ(modal.Shown()[1].Text,
              "数据库未能查询到符合条件的记录！\n第5期的日期未能保存，第5期至第12期仍是原来的日期。");
    EXPECT_FALSE(Window->Changed());
    EXPECT_EQ(Window->result(), 0);  // still open
    EXPECT_EQ(Cell(2, 1), "2024-01-30");
    EXPECT_NE(GetSysValue("OpenPeriod"), "3");
    EXPECT_EQ(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 2").toString(), "2024-01-31");  // stored before it
}

TEST_F(PeriodDialogTest, AStartedAccountSetOnlyShowsItsPeriods)
{
    Fixture.WriteSetValue("INIOVER", "1");
    // SetUp had prepared the window before the flag was written, so it is prepared again to take
    // the started state into account.
    Window->PrepareWindow();
    for (QWidget* w : std::initializer_list<QWidget*>{Window->bbYes, Window->bbAutCreate, Window->cbx1,
                                                      Window->GridMain})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(Window->bbExit->isEnabled());
}

TEST_F(PeriodDialogTest, GenerateReplacesTheRowsAtOnce)
{
    Sql("UPDATE AAAAAGH SET StartDate = '2023-01-01' WHERE Period = 1");
    // No responder is set up, because generating asks no question. Both the table and the grid
    // must show the new date straight away.
    Window->bbAutCreateClick();
    EXPECT_EQ(Value("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString(), "2024-01-01");
    EXPECT_EQ(Cell(1, 1), "2024-01-01");
}

}  // namespace
