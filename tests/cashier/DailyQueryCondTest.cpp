// The journal condition dialog and the voucher pick against the server: the conditions the
// dialog stores with and without the advanced panel, the period bounds and date checks, the
// amount boxes; the pick's list, its counter-accounts and the period it returns.
#include "CashierFixture.h"

#include "cashier/DailyQueryCond.h"
#include "cashier/VoucherSelect.h"
#include "controls/ExEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class DailyQueryCondTest : public CashierTest {
protected:
    // Confirms the dialog of the kind over the conditions after act; the conditions stored.
    TDailyQueryCond Confirm(int kind, TDailyQueryCond conditions, std::function<void(TfrmDailyQueryCond&)> act)
    {
        // The answer has to be armed before the call below, because SelectDailyQueryCond does not
        // return until the dialog is closed. act works on the open dialog first, then the click on
        // OK confirms what it left there.
        modal.OnDialogOf<TfrmDailyQueryCond>([act](TfrmDailyQueryCond& dialog) {
            act(dialog);
            dialog.btnOk->click();
        });
        // The conditions are rewritten in place. The parameter is a copy, so the caller's start
        // values stay as they were and can be compared with the result.
        EXPECT_TRUE(SelectDailyQueryCond(kind, conditions));
        return conditions;
    }
    // Picks a period as a user would: period 3 is index 2. setCurrentIndex does not emit activated
    // in Qt, so the signal is sent by hand for the dialog to react to.
    static void Choose(QComboBox* box, int period)
    {
        box->setCurrentIndex(period - 1);
        emit box->activated(period - 1);
    }
    ScopedResponder modal;
};

TEST_F(DailyQueryCondTest, WithoutTheAdvancedPanelEveryFurtherFilterIsCleared)
{
    // The three values below differ from what is expected at the end (2, 2 and 0), so the test
    // fails if the dialog merely hands back what it was given.
    TDailyQueryCond start = Conditions(1);
    start.InState = 0;
    start.Direction = 1;
    start.StartTotal = 5;
    const TDailyQueryCond stored = Confirm(1, start, [this](TfrmDailyQueryCond& d) {
        EXPECT_EQ(d.windowTitle(), "银行日记账查询条件");
        EXPECT_EQ(d.height(), 149);
        d.btnAdvance->click();
        EXPECT_EQ(d.height(), 441);
        EXPECT_EQ(d.btnAdvance->text(), "高级选项 <<");
        Choose(d.cbStartPeriod, 3);
        Choose(d.cbEndPeriod, 5);
        EXPECT_EQ(d.dtpStartDate->date(), QDate::fromString(Book->DateOf(3, 1), Qt::ISODate));
        EXPECT_EQ(d.dtpEndDate->date(), QDate::fromString(Book->DateOf(5, 31), Qt::ISODate));
        // Period 7 lies after the chosen end, 5, so the end is pulled up to index 6, which is
        // period 7. Both boxes are then chosen again, as the stored range is expected to run from
        // period 3 to period 5.
        Choose(d.cbStartPeriod, 7);
        EXPECT_EQ(d.cbEndPeriod->currentIndex(), 6) << "the end follows a start after it";
        Choose(d.cbStartPeriod, 3);
        Choose(d.cbEndPeriod, 5);
        d.rdoNotIn->setChecked(true);
        d.btnAdvance->click();  // hidden again: the choices behind it do not count
        EXPECT_EQ(d.height(), 149);
    });
    // With the panel closed, 2 is the cleared value of InState and Direction, and 0 that of
    // RangeType and StartTotal. The period range sits outside the panel and survives.
    EXPECT_EQ(stored.InState, 2);
    EXPECT_EQ(stored.RangeType, 0);
    EXPECT_EQ(stored.Direction, 2);
    EXPECT_EQ(stored.StartTotal, 0);
    EXPECT_TRUE(stored.SettlementType.isEmpty());
    EXPECT_EQ(stored.RangeStart, Book->DateOf(3, 1));
    EXPECT_EQ(stored.RangeEnd, Book->DateOf(5, 31));
    EXPECT_FALSE(stored.Advanced);
}

TEST_F(DailyQueryCondTest, TheAdvancedConditionsAreStoredAsChosen)
{
    TDailyQueryCond start = Conditions(1);
    // With Advanced set at the start, the choices below count without a click on btnAdvance.
    start.Advanced = true;
    const TDailyQueryCond stored = Confirm(1, start, [](TfrmDailyQueryCond& d) {
        d.rdoNotIn->setChecked(true);
        d.rdoNotInDayCount->click();
        EXPECT_FALSE(d.dtpStartDate->isEnabled());
        d.dtpEndDate3->setDate(QDate(2026, 3, 31));
        d.edtDayCount->setText("30");
        d.edtStartNo->setText("NO'1");
        // Typed key by key, so the text passes the box's own key handling. The amount is stored in
        // hundredths: 1,000.50 gives 1000.50 * 100 = 100050.
        QTest::keyClicks(d.edtStartTotal, "1,000.50");
        d.Directions[1]->setChecked(true);
    });
    EXPECT_TRUE(stored.Advanced);
    EXPECT_EQ(stored.InState, 1);
    EXPECT_EQ(stored.RangeType, 2);
    // For range type 2 the two range fields change their meaning: RangeStart holds the date of
    // dtpEndDate3 and RangeEnd the day count as text.
    EXPECT_EQ(stored.RangeStart, "2026-03-31");
    EXPECT_EQ(stored.RangeEnd, "30");
    EXPECT_EQ(stored.StartSettlementNo, "NO'1");
    EXPECT_EQ(stored.StartTotal, 100050);
    EXPECT_EQ(stored.Direction, 1);
}

TEST_F(DailyQueryCondTest, DatesOutsideTheirBoundsAreSetBack)
{
    struct Case {
        const char* Name;
        bool Advanced;
        QString Start;
        const char* Message;  // empty: accepted
    };
    // Periods 3 to 5 are chosen in the dialog. 20 February is before that range and is refused
    // with the panel open but accepted without it; 1 June is past the end date of 31 May.
    const Case cases[] = {
        {"before the periods", true, Book->DateOf(2, 20), "开始日期不能小于日期条件的范围！"},
        {"before, without the panel", false, Book->DateOf(2, 20), ""},
        {"after the end date", true, Book->DateOf(6, 1), "开始日期不能大于结束日期！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDailyQueryCond start = Conditions(0);
        start.Advanced = c.Advanced;
        modal.OnDialogOf<TfrmDailyQueryCond>([&](TfrmDailyQueryCond& d) {
            Choose(d.cbStartPeriod, 3);
            Choose(d.cbEndPeriod, 5);
            d.dtpStartDate->setDate(QDate::fromString(c.Start, Qt::ISODate));
            // The answer is queued only where a message is due, and before the check, which waits
            // in the message until it is answered.
            if (*c.Message)
                modal.AnswerMessage("myok");
            EXPECT_EQ(d.CheckStartDate(), !*c.Message);
            if (*c.Message) {
                // modal belongs to the fixture and its list grows over the cases, so the newest
                // entry is read rather than a fixed index.
                EXPECT_EQ(modal.Shown().last().Text, c.Message);
                EXPECT_EQ(d.dtpStartDate->date(), QDate::fromString(Book->DateOf(3, 1), Qt::ISODate));
            }
            // The check was called directly, so the dialog is still open; rejecting it makes
            // SelectDailyQueryCond return false.
            d.reject();
        });
        EXPECT_FALSE(SelectDailyQueryCond(0, start));
    }
}

TEST_F(DailyQueryCondTest, AnAccountMustBeChosen)
{
    TDailyQueryCond start = Conditions(0);
    start.SubjectID.clear();
    modal.OnDialogOf<TfrmDailyQueryCond>([this](TfrmDailyQueryCond& d) {
        // isVisibleTo asks whether the widget is hidden within the dialog itself. Kind 0 does
        // without these two.
        EXPECT_FALSE(d.pnlInState->isVisibleTo(&d));
        EXPECT_FALSE(d.rdoNotInDayCount->isVisibleTo(&d));
        modal.AnswerMessage("myok");
        d.btnOk->click();
        // The refusal must leave the dialog open for another try, so the test has to close it
        // itself.
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_FALSE(SelectDailyQueryCond(0, start));
    EXPECT_EQ(modal.Shown().last().Text, "必须选择一个科目！");
}

TEST_F(DailyQueryCondTest, ThePickListsTheVouchersAndHandsOverTheChosenOne)
{
    // The cash line's credit of 300 is balanced by three debits of 100, two of them on the same
    // account, which shows how repeated counter-accounts are returned.
    const qint64 sale = Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 4),
                                         {{"1001", 0, 300, "付款"}, {"1002", 100, 0, "付款"}, {"5001", 100, 0, "付款"},
                                          {"5001", 100, 0, "付款"}});
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(4, 4), {{"1001", 8, 0, "四月"}, {"1002", 0, 8, "四月"}});
    // This journal line already refers to the voucher, so the pick leaves it out until
    // chkHaveSelected is clicked.
    AddLine(0, Book->DateOf(3, 5), 0, 1, "已选", sale);

    int period = 3, voucher = 0;
    QString number, others, summary;
    // Neither -1 can come from the voucher, so the later 0 and 300 prove that both amounts were
    // written.
    double debit = -1, credit = -1;
    modal.OnDialogOf<TfrmVoucherSelect>([](TfrmVoucherSelect& d) {
        EXPECT_EQ(d.MainGrid->Cells(2, 1), "") << "linked already";
        d.chkHaveSelected->click();
        EXPECT_EQ(d.MainGrid->Cells(4, 1), "0") << "a zero amount shows";
        EXPECT_EQ(d.MainGrid->Cells(5, 1), "300");
        d.MainGrid->SetRow(1);
        d.btnOkClick();
    });
    ASSERT_TRUE(SelectVoucherBill(Cash, period, voucher, number, debit, credit, others, summary));
    EXPECT_EQ(voucher, sale);
    // The cash account itself is left out, and 5001 appears once for each of its lines, in voucher
    // order.
    EXPECT_EQ(others, "1002,5001,5001");
    EXPECT_EQ(credit, 300);
    EXPECT_EQ(debit, 0);
    EXPECT_EQ(summary, "付款");

    modal.OnDialogOf<TfrmVoucherSelect>([](TfrmVoucherSelect& d) {
        // Index 3 is period 4, where the second voucher lies. The list is reloaded at once, yet
        // the cancelled dialog must not pass the new period back.
        d.cbPeriod->setCurrentIndex(3);
        EXPECT_EQ(d.MainGrid->Cells(4, 1), "8");
        d.reject();
    });
    EXPECT_FALSE(SelectVoucherBill(Cash, period, voucher, number, debit, credit, others, summary));
    EXPECT_EQ(period, 3) << "a cancelled pick returns nothing";
}

}  // namespace
