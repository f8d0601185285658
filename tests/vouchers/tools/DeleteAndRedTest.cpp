// Deleting a voucher and reversing it by a red voucher from the voucher window.
#include "ToolsFixture.h"

#include <QLabel>

// Drives the delete and red-reversal actions of the voucher window and checks the message boxes,
// the window's BillID and the rows left in the database. Vouchers are brought into the needed
// state through the ledger first, then opened, and the answers to the expected boxes are queued
// before the action is triggered, because the boxes are modal. A reversal leaves the original in
// place with OldAbolish set and adds a new voucher with Abolish set.
TEST_F(ToolsTest, DeletionIsRefusedWithItsReasonBeforeAnythingIsSent)
{
    const qint64 audited = SaveCash(Today(), 5);
    Ledger(TServerFixture::kAdminId).ChangeState(TReviewAction::Audit, audited);
    const qint64 reversed = Posted(SaveCash(Today(), 6));
    const qint64 red = Ledger(TServerFixture::kAdminId).RedReverse(reversed, Today());
    const qint64 marked = SaveCash(Today(), 7);
    Ledger(TServerFixture::kAdminId).ChangeState(TReviewAction::MarkError, marked);
    const struct {
        const char* name;
        qint64 id;
        QStringList answers;
        QStringList texts;
    } cases[] = {
        {"a new voucher", 0, {"myok"}, {"该凭证还没有保存，不用删除!"}},
        {"a reversed voucher", reversed, {"myok"}, {"该凭证已被红冲,不能删除!"}},
        {"the red voucher", red, {"myok"}, {"该凭证为红冲凭证,不能删除!"}},
        {"another maker's marked voucher", marked, {"myok"}, {"不是您的凭证，您不能删除！"}},
        {"an audited voucher: the server says no", audited, {"myok", "myok"},
         {"该凭证删除了,将不能恢复!您真的要删除这张凭证吗？", "对不起，这张凭证已经审核，不能删除！"}},
    };
    // Counted after the setup, so the red voucher made above is included and any row lost in the
    // loop shows up at the end.
    const int before = Value("SELECT COUNT(*) FROM AAAAAHR").toInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmBill_AccountForm* window = Open(c.id);
        ASSERT_NE(window, nullptr);
        ScopedResponder modal;
        // Answers are queued in the order the boxes appear. The audited voucher needs two: one for
        // the confirmation, one for the server's refusal that follows it.
        for (const QString& answer : c.answers)
            modal.AnswerMessage(answer);
        window->acDelete->trigger();
        EXPECT_EQ(Texts(modal), c.texts);
        // A refused deletion leaves the window on the same voucher; for the unsaved one that is
        // BillID 0.
        EXPECT_EQ(window->BillID, int(c.id));
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR").toInt(), before);
}

TEST_F(ToolsTest, ADeletedVoucherIsGoneAndTheWindowOffersANewOne)
{
    const qint64 id = SaveCash(Today(), 5);
    TfrmBill_AccountForm* window = Open(id);
    ASSERT_NE(window, nullptr);
    ScopedResponder modal;
    modal.AnswerMessage("mycancel");
    window->acDelete->trigger();
    // Cancelling the confirmation must leave the header row in place; only the second attempt,
    // answered with OK, removes header and lines.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR WHERE BillID = ?", {id}).toInt(), 1);
    modal.AnswerMessage("myok");
    window->acDelete->trigger();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR WHERE BillID = ?", {id}).toInt(), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHO WHERE BillID = ?", {id}).toInt(), 0);
    // BillID 0 marks a voucher not yet saved, so the window has moved on from the deleted one.
    EXPECT_EQ(window->BillID, 0);
}

TEST_F(ToolsTest, APostedVoucherIsReversedOnceWithTheLoginDate)
{
    // Both vouchers are dated early in the period, on days 2 and 3, so the red voucher's date of
    // 2024-03-15 cannot have been copied from its original.
    const qint64 entered = SaveCash(DateOf(CurrentPeriod(), 2), 40);
    const qint64 posted = Posted(SaveCash(DateOf(CurrentPeriod(), 3), 25.5));
    {
        TfrmBill_AccountForm* window = Open(entered);
        ASSERT_NE(window, nullptr);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        window->acRed->trigger();
        EXPECT_EQ(Texts(modal), QStringList{"这张凭证还未记账，不能进行红字反冲！"});
    }
    TfrmBill_AccountForm* window = Open(posted);
    ASSERT_NE(window, nullptr);
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerMessage("myok");
    window->acRed->trigger();
    EXPECT_EQ(Texts(modal), (QStringList{"你真的要对这张凭证进行红字反冲吗？", "红字反冲完毕，按确认继续!"}));
    EXPECT_EQ(modal.Shown().last().Caption, "反冲成功");
    // Only the red voucher has Abolish = 'T', since the original is marked in OldAbolish, so this
    // finds the new id.
    const qint64 red = Value("SELECT BillID FROM AAAAAHR WHERE Abolish = 'T'").toLongLong();
    ASSERT_GT(red, 0);
    EXPECT_EQ(Header(red, "DATE"), "2024-03-15");
    EXPECT_EQ(Header(posted, "OldAbolish"), "T");
    // The reversal keeps the debit side and negates the amount: 25.5 becomes -25.5.
    EXPECT_EQ(Value("SELECT SUM(DEBITTOTAL) FROM AAAAAHO WHERE BillID = ?", {red}).toDouble(), -25.5);

    // Both show their mark when loaded again, and neither is reversed a second time.
    Ledger(kMaker).ChangeState(TReviewAction::Audit, red);
    // The red voucher is audited and posted so that its refusal below comes from its red mark and
    // not from being unposted, the reason given for the entered voucher above.
    Ledger(kMaker).ChangeState(TReviewAction::Post, red);
    for (const auto& [id, text] : {std::pair{posted, "这张凭证已被红冲过，不能再次被红冲！"},
                                   {red, "这张凭证是红冲凭证，不能被红冲！"}}) {
        TfrmBill_AccountForm* again = Open(id);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->lblFlag->text(), "红 冲");
        ScopedResponder second;
        second.AnswerMessage("myok");
        again->acRed->trigger();
        EXPECT_EQ(Texts(second), QStringList{QString::fromUtf8(text)});
    }
}
