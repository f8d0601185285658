// The daily fund report against the in-process server: the condition dialog's defaults, its
// account list and refusals, the report's rows from vouchers posted or not with the totals row,
// and a report the server refuses.
#include "CashierFixture.h"

#include "cashier/CNCashBankDateReportForm.h"
#include "cashier/SCNCashDateReportForm.h"
#include "controls/ExEdit.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

class CashBankDateReportTest : public CashierTest {
protected:
    void TearDown() override
    {
        // The report windows have to go while the data module they work with still exists.
        CloseWindows<TCNCashBankDateReportForm>();
        CashierTest::TearDown();
    }

    TCNCashBankDateReportForm* Window()
    {
        return OpenWindow<TCNCashBankDateReportForm>();
    }
};

TEST_F(CashBankDateReportTest, TheReportShowsTheDaysVouchersPostedOrNotWithItsTotals)
{
    const QString admin = TServerFixture::kAdminId;
    // Posted before the report's day, so its 100 is the opening balance of 1001 and not part of
    // the day's movement.
    Book->AddVoucher(admin, Book->DateOf(3, 10), {{"1001", 100, 0, "收款"}, {"1122", 0, 100, "收款", true}}, TBookState::Posted);
    // This voucher is only entered and the next only audited, yet both must count: the report does
    // not wait for posting.
    Book->AddVoucher(admin, Book->DateOf(3, 15), {{"1001", 50, 0, "提现"}, {"1002", 0, 50, "提现"}}, TBookState::Entered);
    Book->AddVoucher(admin, Book->DateOf(3, 15),
                     {{"1002", 200, 0, "收款"}, {"1001", 0, 20, "付款"}, {"1122", 0, 180, "收款", true}}, TBookState::Audited);
    // Dated one day after the report, so its 7 must not show up anywhere.
    Book->AddVoucher(admin, Book->DateOf(3, 16), {{"1001", 7, 0, "次日"}, {"1122", 0, 7, "次日", true}}, TBookState::Posted);

    ScopedResponder modal;
    // The dialog is modal, so its defaults are checked and its fields filled in here, while the
    // entry function waits. Clicking OK lets that function go on to the report.
    modal.OnDialogOf<TSCNCashDateReportForm>([this](TSCNCashDateReportForm& d) {
        EXPECT_EQ(d.windowTitle(), "出纳-现金银行日报表查询条件选择");
        EXPECT_EQ(d.Cur_DateEdit->date().toString(Qt::ISODate), Book->DateOf(3, 15));
        EXPECT_EQ(d.StartAtype_Edit->text(), "1001");
        EXPECT_EQ(d.EndAtype_Edit->text(), "1001");
        EXPECT_EQ(d.StartClass_Edit->value(), 1);
        EXPECT_EQ(d.EndClass_Edit->maximum(), 4);
        // The accounts the picker offers.
        EXPECT_EQ(d.Main_Grid->Cells(1, 1), "1001");
        EXPECT_EQ(d.Main_Grid->Cells(1, 2), "1002");
        EXPECT_EQ(d.Main_Grid->Cells(3, 2), Bank);
        EXPECT_EQ(d.Main_Grid->RowCount(), 8);
        d.EndAtype_Edit->setText("1002");
        d.EndClass_Edit->setValue(4);
        d.OkAction->click();
    });
    ShowCashBankDateReport(412);
    TCNCashBankDateReportForm* window = Window();
    ASSERT_TRUE(window);
    // The dialog counts levels from 1 and the conditions hold them one higher, so 1 and 4 become 2
    // and 5.
    EXPECT_EQ(window->Conditions.StartLevel, 2);
    EXPECT_EQ(window->Conditions.EndLevel, 5);
    TStringExGrid& grid = *window->MainGrid;
    EXPECT_EQ(RowTexts(grid, 0), QStringList({"行号", "科目编号", "科目全名", "期初方向", "期初余额", "借方发生", "贷方发生",
                                              "当前方向", "当前余额", "借方笔数", "贷方笔数"}));
    // 100 + 50 - 20 = 130, with one debit and one credit entry. The full name is taken from the
    // grid itself, so the comparison rests on the other columns.
    EXPECT_EQ(RowTexts(grid, 1).mid(1), QStringList({"1001", grid.Cells(2, 1), "借", "100", "50", "20", "借",
                                                     "130", "1", "1"}));
    // Without an opening balance the direction reads 平 and the amount is empty. The day then gives
    // 200 - 50 = 150.
    EXPECT_EQ(RowTexts(grid, 2).mid(1), QStringList({"1002", grid.Cells(2, 2), "平", "", "200", "50", "借",
                                                     "150", "1", "1"}));
    // The total row has no row number. Its closing balance is 130 + 150 = 280, and the entry
    // counts add up as well.
    EXPECT_EQ(RowTexts(grid, 3), QStringList({"", "合计", "", "借", "100", "250", "70", "借", "280", "2", "2"}));
    EXPECT_TRUE(grid.Cells(1, 4).isEmpty());
    EXPECT_EQ(grid.RowCount(), 18);
}

TEST_F(CashBankDateReportTest, BadConditionsAreRefusedAndACancelLeavesAnEmptyWindow)
{
    // Each case sets all four fields, so nothing is carried over from the one before. The last has
    // valid codes, which leaves the order of the levels as the only reason to refuse.
    const struct {
        const char* Start;
        const char* End;
        int FirstLevel, LastLevel;
        const char* Message;
    } cases[] = {
        {" ", "1002", 1, 1, "请输入合法的会计科目编号！"},
        {"1001", "10020100001", 1, 1, "请输入合法的会计科目编号！"},
        {"1001", "1002", 3, 2, "会计科目的起始级次不能大于结束级次！"},
    };
    ScopedResponder modal;
    modal.OnDialogOf<TSCNCashDateReportForm>([&](TSCNCashDateReportForm& d) {
        for (const auto& c : cases) {
            d.StartAtype_Edit->setText(c.Start);
            d.EndAtype_Edit->setText(c.End);
            d.StartClass_Edit->setValue(c.FirstLevel);
            d.EndClass_Edit->setValue(c.LastLevel);
            d.OkAction->click();
            // A refused OK keeps the dialog open, so all three cases can run in the same one.
            EXPECT_TRUE(d.isVisible()) << c.Message;
        }
        // Cancelling ends the modal dialog and lets the entry function return, which still opens
        // its window.
        d.CloseAction->click();
    });
    for (int n = 0; n < 3; ++n)
        modal.AnswerMessage("myok");
    ShowCashBankDateReport(412);
    // The dialog itself is the first entry in the list, followed by the three messages, hence the
    // n + 1 below.
    ASSERT_EQ(modal.Shown().size(), 4);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(modal.Shown()[n + 1].Text, cases[n].Message);
    TCNCashBankDateReportForm* window = Window();
    ASSERT_TRUE(window);
    // The headings are there even though no report was loaded.
    EXPECT_EQ(window->MainGrid->Cells(1, 0), "科目编号");
    EXPECT_TRUE(window->MainGrid->Cells(1, 1).isEmpty());
}

TEST_F(CashBankDateReportTest, AReportTheServerRefusesIsSaidAndTheGridKeepsWhatItShowed)
{
    ScopedResponder modal;
    modal.OnDialogOf<TSCNCashDateReportForm>([](TSCNCashDateReportForm& d) { d.OkAction->click(); });
    ShowCashBankDateReport(412);
    TCNCashBankDateReportForm* window = Window();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->MainGrid->Cells(1, 1), "1001");
    // The date is put straight into the conditions, past the dialog, so that the server is the one
    // to refuse it.
    window->Conditions.Date = "2000-01-01";
    modal.AnswerMessage("myok");
    window->LoadReport();
    // The condition dialog and the refusal, and nothing else.
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_TRUE(modal.Shown()[1].Text.contains("报表日期不在本会计年度内")) << modal.Shown()[1].Text.toStdString();
    EXPECT_EQ(window->MainGrid->Cells(1, 1), "1001");
    // The default conditions cover 1001 alone, so the total stands in row 2. Finding both rows
    // shows that the failed load did not clear the grid.
    EXPECT_EQ(window->MainGrid->Cells(1, 2), "合计");
}

}  // namespace
