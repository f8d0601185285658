// The main road through the voucher window: a voucher typed with the keyboard, saved, reopened,
// reviewed by a second operator and posted, the kept balances moved by its amounts.
#include "VoucherWindowFixture.h"

#include "controls/ExEdit.h"
#include "vouchers/AccountVoucherMessageBox.h"

#include <QPushButton>

TEST_F(VoucherWindowTest, ATypedVoucherIsSavedReopenedReviewedAndPosted)
{
    TfrmBill_AccountForm* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->date_edit->text(), "2024-03-15");
    EXPECT_EQ(window->input_edit->text(), "系统管理员");
    EXPECT_TRUE(window->normal_grid->updatesEnabled());  // the grid draws again after the load
    EnterGrid(window);
    TypeLine("提取备用金", "1001", "1250.5", "");
    TypeLine("提取备用金", "1002", "", "1250.5");
    EXPECT_EQ(window->normal_grid->GetAbstract(1), "提取备用金");
    EXPECT_DOUBLE_EQ(window->normal_grid->GetDebitTotal(), 1250.5);
    EXPECT_DOUBLE_EQ(window->normal_grid->GetLendTotal(), 1250.5);
    EXPECT_TRUE(window->Modified);

    window->acSave->trigger();
    const int billId = Value("SELECT MAX(BillID) FROM AAAAAHR WHERE Draft = 2").toInt();
    ASSERT_GT(billId, 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHO WHERE BillID = ?", {billId}).toInt(), 2);
    EXPECT_EQ(window->BillID, 0);  // the save command goes on with a new voucher
    EXPECT_FALSE(window->Modified);
    {
        ScopedResponder modal;  // a new voucher always asks on closing
        modal.OnDialogOf<Tthreebutton_window>([](Tthreebutton_window& w) { w.bbExit->click(); });
        EXPECT_TRUE(window->close());
    }

    TfrmBill_AccountForm* stored = Open(billId, u'D');
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->normal_grid->RowCount(), 2);
    EXPECT_EQ(stored->normal_grid->GetAbstract(2), "提取备用金");
    EXPECT_EQ(stored->normal_grid->GetSubjectCode(1), "1001");
    EXPECT_DOUBLE_EQ(stored->normal_grid->GetLend(2), 1250.5);
    EXPECT_EQ(stored->input_edit->text(), "系统管理员");
    EXPECT_TRUE(stored->acAuditing->isVisible());
    EXPECT_TRUE(stored->close());  // unchanged: no question
    QApplication::processEvents();

    LogInAs("00002", "审核员");
    stored = Open(billId, u'D');
    ASSERT_NE(stored, nullptr);
    stored->acAuditing->trigger();
    EXPECT_EQ(stored->check_edit->text(), "审核员");
    EXPECT_FALSE(stored->acAuditing->isVisible());
    EXPECT_TRUE(stored->acUnAuditing->isVisible());
    EXPECT_EQ(Value("SELECT CheckE FROM AAAAAHR WHERE BillID = ?", {billId}).toString(), "00002");
    stored->tbRecordoneVch->trigger();
    EXPECT_EQ(stored->account_edit->text(), "审核员");
    EXPECT_FALSE(stored->tbRecordoneVch->isEnabled());
    EXPECT_TRUE(stored->tbUnRecordoneVch->isEnabled());
    const auto kept = [this](const QString& code, const char* column) {
        return Value(QStringLiteral("SELECT %1 FROM AAAAAIM WHERE AccountID = ? AND Period = 3").arg(column),
                     {AccountOf(code)})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(kept("1001", "DebitTotal"), 1250.5);
    EXPECT_DOUBLE_EQ(kept("1002", "LendTotal"), 1250.5);
}
