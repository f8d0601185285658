// The bank balance reconciliation statement window against the in-process server: the default
// account and date, the rows of both sides, the balance judged from the last row, a refused call
// that judges nothing, and the cut-off before the cashier's start.
#include "CashierFixture.h"

#include "cashier/BankBalanceAdjust.h"
#include "controls/ExEdit.h"

#include <QDateEdit>
#include <QLabel>

namespace {

class BankBalanceAdjustTest : public CashierTest {
protected:
    void TearDown() override
    {
        // The windows go first, because the base TearDown resets the data module and the voucher
        // book behind them.
        CloseWindows<TfrmBankBalanceAdjust>();
        CashierTest::TearDown();
    }

    TfrmBankBalanceAdjust* Open()
    {
        ShowBankBalanceAdjust(409);
        // The window is looked up among the top-level widgets after the entry function returns.
        // Null means none opened, which the test of the refused entry expects.
        return OpenWindow<TfrmBankBalanceAdjust>();
    }

    void SetOpenings(double journal, double statement)
    {
        // The enabled flag is lowered while the two openings are written and must be raised again,
        // since the window refuses to open while it is "0".
        WriteSystemValue(Book->Db(), "RPInitOver", "0");
        Books().SetOpening(1, Bank, journal);
        Books().SetOpening(2, Bank, statement);
        WriteSystemValue(Book->Db(), "RPInitOver", "1");
    }
};

TEST_F(BankBalanceAdjustTest, ShowsBothSidesAndJudgesTheLastRow)
{
    SetOpenings(1000, 1000);
    AddLine(1, Book->DateOf(3, 2), 300, 0, "存入现金");
    // Dated after the cut-off of the 15th, so the 80 stays out of both the rows and the balance:
    // 1000 + 300 = 1300.
    AddLine(1, Book->DateOf(3, 20), 0, 80, "晚于截止日");
    AddLine(2, Book->DateOf(3, 5), 0, 12.5, "利息");
    TfrmBankBalanceAdjust* window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "银行存款余额调节表");
    EXPECT_EQ(window->edtSubject->text(), "1002 - " + window->Subjects.GetName(0));
    EXPECT_EQ(window->dtpEndDate->date(), QDate::fromString(Book->DateOf(3, 15), Qt::ISODate));
    TStringExGrid& grid = *window->MainGrid;
    EXPECT_EQ(RowTexts(grid, 0), (QStringList{"行号", "企业", "企业金额", "银行", "银行金额"}));
    EXPECT_EQ(RowTexts(grid, 1), (QStringList{"1", "银行日记账余额", "1300", "银行对账单余额", "1012.5"}));
    // Each side adds what only the other side has booked: 1300 + 12.5 and 1012.5 + 300 both come
    // to 1312.5.
    EXPECT_EQ(RowTexts(grid, 2), (QStringList{"2", "加：银收企未收 " + Book->DateOf(3, 5) + " 利息", "12.5",
                                              "加：企收银未收 " + Book->DateOf(3, 2) + " 存入现金", "300"}));
    EXPECT_EQ(RowTexts(grid, 3), (QStringList{"3", "调节后余额", "1312.5", "调节后余额", "1312.5"}));
    EXPECT_EQ(grid.RowCount(), 30);
    EXPECT_TRUE(window->labEQ->isVisibleTo(window));
    EXPECT_FALSE(window->labNotEQ->isVisibleTo(window));

    // A fen apart no longer balances.
    SetOpenings(1000, 1000.01);
    // The new openings are only in the database, so the window has to load again. The bank side is
    // now 1000.01 + 12.5 + 300 = 1312.51 against 1312.5.
    window->ShowStatement();
    EXPECT_EQ(grid.Cells(4, 3), "1312.51");
    EXPECT_FALSE(window->labEQ->isVisibleTo(window));
    EXPECT_TRUE(window->labNotEQ->isVisibleTo(window));
}

TEST_F(BankBalanceAdjustTest, ARefusedStatementIsSaidAndJudgesNothing)
{
    SetOpenings(500, 400);
    TfrmBankBalanceAdjust* window = Open();
    ASSERT_TRUE(window);
    // Openings of 500 and 400 without any lines do not balance, so one label is already showing
    // and the test can tell that the refusal leaves it alone.
    ASSERT_TRUE(window->labNotEQ->isVisibleTo(window));
    const QStringList before = RowTexts(*window->MainGrid, 2);
    // The server no longer knows the cashier's start: it refuses the statement.
    WriteSystemValue(Book->Db(), "RPOpenMonth", "");
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    // Changing the date is enough to ask the server again. Moving it by one day makes sure that
    // the value really changes.
    window->dtpEndDate->setDate(window->dtpEndDate->date().addDays(1));
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_TRUE(modal.Shown()[0].Text.startsWith("不可预料的错误，错误代码: "));
    EXPECT_EQ(RowTexts(*window->MainGrid, 2), before);
    EXPECT_TRUE(window->labNotEQ->isVisibleTo(window));
    EXPECT_FALSE(window->labEQ->isVisibleTo(window));
}

TEST_F(BankBalanceAdjustTest, ACutOffBeforeTheStartIsRefusedAndReset)
{
    WriteSystemValue(Book->Db(), "RPOpenMonth", "2");
    TfrmBankBalanceAdjust* window = Open();
    ASSERT_TRUE(window);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    window->dtpEndDate->setDate(QDate::fromString(Book->DateOf(1, 20), Qt::ISODate));
    // Setting a date from code moves no focus, so the leave handler is called by hand. Both steps
    // together may bring up one message only.
    window->dtpEndDateExit();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "截至日期不能小于出纳启用日期(" + Book->DateOf(2, 1) + ")！");
    EXPECT_EQ(modal.Shown()[0].Icon, "stop");
    EXPECT_EQ(window->dtpEndDate->date(), QDate::fromString(Book->DateOf(3, 15), Qt::ISODate));
}

TEST_F(BankBalanceAdjustTest, OpensOnTheStartMonthsFirstDayWhenItFollowsTheLoginDate)
{
    WriteSystemValue(Book->Db(), "RPOpenMonth", "4");
    TfrmBankBalanceAdjust* window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->dtpEndDate->date(), QDate::fromString(Book->DateOf(4, 1), Qt::ISODate));
    // No openings or lines were added here, so the two sides are equal and count as balanced.
    EXPECT_TRUE(window->labEQ->isVisibleTo(window));
}

TEST_F(BankBalanceAdjustTest, IsRefusedWhileTheCashierBooksAreNotEnabled)
{
    WriteSystemValue(Book->Db(), "RPInitOver", "0");
    ScopedResponder modal;
    // The answer is queued before opening, because the message comes up while the entry function
    // is still running.
    modal.AnswerMessage("myok");
    EXPECT_FALSE(Open());
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "出纳还未启用，不能使用该模块！");
    EXPECT_EQ(modal.Shown()[0].Caption, "错误");
}

}  // namespace
