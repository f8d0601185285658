// Opening the books from its dialog against the server: the proposed period, the period check,
// a refused opening that restores the period, an opening, and its reversal.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "setup/AccInitAccount.h"
#include "shell/EditInputBox.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Starts each test from the 2024 calendar and a stored period of 1. Both tests compare with that 1
// to prove that a refusal left the period alone or put it back.
class AccInitAccountTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        SetCalendarPeriods(2024);
        // A fatal failure in SetUp keeps the test body from running, so no test compares with a
        // period that was never stored.
        ASSERT_TRUE(SetSysValue("period", "1", ""));
    }
    // Builds the handler that plays the user in the period box. The proposed text is read before
    // it is overwritten, and the string behind the pointer must live until the handler has run.
    static auto TypePeriod(const QString& text, QString* proposed = nullptr)
    {
        return [text, proposed](TfrmEditInputBox& box) {
            if (proposed)
                *proposed = box.Edit1->text();
            box.Edit1->setText(text);
            box.ok_button->click();
        };
    }
    // Writes the opening totals straight into the account row. The books balance when debits equal
    // credits over the accounts, so 500 on one side alone is enough to make an opening fail.
    void SetOpening(const QString& code, double debit, double credit)
    {
        Sql("UPDATE AAAAAGE SET DebitTTL00 = ?, LendTTL00 = ? WHERE CodeName = ?", {debit, credit, code});
    }
};

TEST_F(AccInitAccountTest, PeriodOutsideOneToTwelveWritesNothing)
{
    TfrmAccInitAccount dialog;
    dialog.show();
    EXPECT_TRUE(dialog.bbStartAcc->isEnabled());
    EXPECT_FALSE(dialog.bbUnStartAcc->isEnabled());
    // 0 and 13 lie just outside the two ends of the range, and the third text is no number; one
    // message covers all three.
    for (const QString& typed : {QString("0"), QString("13"), QString("三月")}) {
        SCOPED_TRACE(typed.toStdString());
        QString proposed;
        ScopedResponder modal;
        modal.OnDialogOf<TfrmEditInputBox>(TypePeriod(typed, &proposed)).AnswerMessage("myok");
        dialog.bbStartAcc->click();
        EXPECT_EQ(proposed, "3");  // the period of the login date
        EXPECT_EQ(modal.Shown().last().Text, "开账期间只能在1到12间，请重新输入！");
    }
    EXPECT_EQ(GetSysValue("period"), "1");
    EXPECT_EQ(GetSysValue("inidate"), "");
}

TEST_F(AccInitAccountTest, RefusedOpeningRestoresThePeriodThenOpensAndReverses)
{
    SetOpening("1001", 500, 0);
    {
        TfrmAccInitAccount dialog;
        ScopedResponder modal;
        // Replies are queued in the order the dialog asks: the period box, the confirmation, then
        // the result. Shown() keeps that order, so index 1 is the confirmation and index 2 the
        // refusal.
        modal.OnDialogOf<TfrmEditInputBox>(TypePeriod("3")).AnswerMessage("myok").AnswerMessage("myok");
        dialog.bbStartAcc->click();
        ASSERT_EQ(modal.Shown().size(), 3);
        EXPECT_EQ(modal.Shown()[1].Text, "当前开账期间是 3 ，您不能录入3月以前\r的数据，如果开账期间不对，请重新开账。\r开账吗？");
        EXPECT_EQ(modal.Shown()[2].Text, "账务数据借贷不平，不能开账！");
        EXPECT_EQ(modal.Shown()[2].Caption, "提示信息");
        EXPECT_EQ(GetSysValue("period"), "1");
        // Only the period goes back from 3 to 1; the date written during the refused attempt
        // stays.
        EXPECT_EQ(GetSysValue("inidate"), "2024-03-15");
        EXPECT_TRUE(IsInitNotOver());
    }
    // The matching credit of 500 evens out the debit on 1001, so the same steps now succeed.
    SetOpening("3001", 0, 500);
    {
        TfrmAccInitAccount dialog;
        ScopedResponder modal;
        modal.OnDialogOf<TfrmEditInputBox>(TypePeriod("3")).AnswerMessage("myok").AnswerMessage("myok");
        dialog.bbStartAcc->click();
        EXPECT_EQ(modal.Shown().last().Text, "系统期初建账已经结束，可以开始过账了！");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(IsInitNotOver());
    EXPECT_EQ(GetSysValue("period"), "3");
    EXPECT_EQ(GetSysValue("OpenPeriod"), "3");
    {
        // A new dialog has to find the books open from the stored state, which swaps the two
        // buttons.
        TfrmAccInitAccount dialog;
        dialog.show();
        EXPECT_FALSE(dialog.bbStartAcc->isEnabled());
        ASSERT_TRUE(dialog.bbUnStartAcc->isEnabled());
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        dialog.bbUnStartAcc->click();
        EXPECT_EQ(modal.Shown().last().Text, "系统恢复到期初状态，可以继续修改期初！");
    }
    EXPECT_TRUE(IsInitNotOver());
}

}  // namespace
