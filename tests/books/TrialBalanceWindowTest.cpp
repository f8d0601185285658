#include "BooksFixture.h"

#include "books/AccountBalanceTableConditionSelect.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The dialog's answer: months, the Class_Box item, and the two radio groups.
auto Condition(int first, int last, int classItem, int unposted, int showEmpty)
{
    return [=](TSBalanceForm& dialog) {
        dialog.ComBox_SPeriod->setCurrentIndex(first - 1);
        dialog.ComBox_EPeriod->setCurrentIndex(last - 1);
        dialog.Class_Box->setCurrentIndex(classItem);
        dialog.Accounte_Group->button(unposted)->setChecked(true);
        dialog.Visible_Group->button(showEmpty)->setChecked(true);
        dialog.OkAction->click();
    };
}

// Columns 0 to 8 of the data rows, up to the first empty row.
QStringList GridRows(TStringExGrid* grid)
{
    QStringList rows;
    for (int row = 1; row < grid->RowCount() && !grid->Cells(1, row).isEmpty() + !grid->Cells(2, row).isEmpty();
         ++row) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << grid->Cells(c, row);
        rows << cells.join("/");
    }
    return rows;
}

}  // namespace

class TrialBalanceWindowTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5),
                         {{"1001", 100, 0, "收"}, {"3001", 0, 100, "收"}}, TBookState::Posted);
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 5),
                         {{"1002", 40, 0, "存"}, {"1001", 0, 40, "存"}}, TBookState::Posted);
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 6),
                         {{"1002", 7, 0, "未记"}, {"1001", 0, 7, "未记"}}, TBookState::Entered);
        SetCurrentPeriod(3);
    }
};

// From the menu's service: the accounts with figures down to the first level, the total of the
// class rows balanced, and the labels of the condition; a second query counts the unposted voucher.
TEST_F(TrialBalanceWindowTest, ShowsTheFiguresOfTheRangeWithTheirTotal)
{
    ScopedResponder modal;
    modal.OnDialogOf<TSBalanceForm>([](TSBalanceForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "平衡表条件选择框");
        EXPECT_EQ(dialog.ComBox_SPeriod->currentText(), "03");
        EXPECT_EQ(dialog.ComBox_EPeriod->currentText(), "03");
        EXPECT_EQ(dialog.Class_Box->count(), 5);
        EXPECT_EQ(dialog.Accounte_Group->checkedId(), 0);
        EXPECT_EQ(dialog.Visible_Group->checkedId(), 1);
        Condition(1, 3, 0, 0, 0)(dialog);
    });
    Services().Books.ShowBalanceTable(211);
    auto* window = OpenedWindow<TBalanceTableForm>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "试算平衡表");
    EXPECT_EQ(GridRows(window->MainGrid),
              QStringList({"1//资产类///140/40/100/", "2/1001/库存现金///100/40/60/",
                           "3/1002/银行存款///40//40/", "4//所有者权益类////100//100",
                           "5/3001/实收资本////100//100", "/合计////140/140/100/100"}));
    EXPECT_EQ(window->MainGrid->RowCount(), 20);
    EXPECT_EQ(window->Time_Edit->text(), "从1月到3月");
    EXPECT_EQ(window->Class_Edit->text(), "1");

    modal.OnDialogOf<TSBalanceForm>(Condition(3, 3, 4, 1, 0));
    window->tbQuery->trigger();
    const QStringList rows = GridRows(window->MainGrid);
    EXPECT_TRUE(rows.contains("2/1001/库存现金/100///47/53/")) << rows.join("\n").toStdString();
    EXPECT_TRUE(rows.contains("3/1002/银行存款///47//47/")) << rows.join("\n").toStdString();
    EXPECT_EQ(rows.last(), "/合计/" "/100/100/47/47/100/100");
    EXPECT_EQ(window->Time_Edit->text(), "3月");
    EXPECT_EQ(window->Class_Edit->text(), "5");
}

// The detail ledger of a row opens over the periods and vouchers of the last query, and its
// monthly chart; the total row and the empty rows open nothing.
TEST_F(TrialBalanceWindowTest, ARowOpensItsDetailLedger)
{
    ScopedResponder modal;
    modal.OnDialogOf<TSBalanceForm>(Condition(2, 3, 0, 1, 0));
    Services().Books.ShowBalanceTable(211);
    auto* window = OpenedWindow<TBalanceTableForm>();
    ASSERT_TRUE(window);
    const int total = window->MainGrid->FindRowByText(1, "合计");
    ASSERT_GT(total, 0);
    for (const int row : {total, total + 1}) {
        window->MainGrid->SetRow(row);
        window->tbDetail->trigger();
        window->tbCompare->trigger();
    }
    EXPECT_FALSE(OpenedWindow<TFrmDetailCount>());
    EXPECT_FALSE(OpenedWindow<TDrawBarCWForm>());
    window->MainGrid->SetRow(window->MainGrid->FindRowByText(1, "1002"));
    window->tbDetail->trigger();
    auto* detail = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Condition.code, "1002");
    EXPECT_EQ(detail->Condition.SAtypeId, Book->AccountID("1002"));
    EXPECT_EQ(detail->Condition.StartPeriod, 2);
    EXPECT_EQ(detail->Condition.EndPeriod, 3);
    EXPECT_EQ(detail->Condition.Accounte, 1);
    window->tbCompare->trigger();
    auto* chart = OpenedWindow<TDrawBarCWForm>();
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->AccountID, Book->AccountID("1002"));
}

// A backwards range is refused in the dialog, which stays open; a refusal of the server is shown
// and the rows already shown stay.
TEST_F(TrialBalanceWindowTest, RefusalsAreShownAndChangeNothing)
{
    ScopedResponder modal;
    modal.OnDialogOf<TSBalanceForm>([](TSBalanceForm& dialog) {
        Condition(5, 3, 0, 0, 1)(dialog);
        EXPECT_TRUE(dialog.isVisible());
        Condition(1, 3, 0, 0, 0)(dialog);
    });
    modal.AnswerMessage("myok");
    Services().Books.ShowBalanceTable(211);
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "开始会计区间不能比结束会计区间还大！");
    auto* window = OpenedWindow<TBalanceTableForm>();
    ASSERT_TRUE(window);
    const QStringList shown = GridRows(window->MainGrid);
    ASSERT_EQ(shown.size(), 6);

    modal.AnswerMessage("myok");
    EXPECT_FALSE(window->ExecTrialBalanceProc(7, 0, 1, 1, 3));
    ASSERT_EQ(modal.Shown().size(), 3);
    EXPECT_TRUE(modal.Shown()[2].Text.contains("科目级别不正确！"));
    EXPECT_EQ(modal.Shown()[2].Caption, "提示");
    EXPECT_EQ(GridRows(window->MainGrid), shown);
}
