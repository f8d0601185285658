// The monthly wage sheet against the server: a new month opened, typed, computed by the script,
// taxed, saved with its marker and reopened as the payroll list; the copy of last month; an
// allocated month read-only; a save the server refuses half-way, on its own and on closing.
#include "WageSheetFixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>

namespace {

using namespace PayrollCalls;

// Sets up a small payroll in the account set: four employee records, two departments, five pay
// items, tax brackets and the monthly tax allowance. The tests open a month, fill it by typing, by
// the script or from last month, save it and read the stored amounts back. Open takes 0 for the
// entry sheet or 1 for the payroll list, and then the month.
class InputPayTest : public WageSheetTest {
protected:
    void SetUp() override
    {
        WageSheetTest::SetUp();
        Db->Exec("DELETE FROM AAAAADG WHERE SelfID <> '00000'");
        // Two of the four come into a new month: E3 is not in service and E4 is a class, not a
        // person. E1 belongs to a department and E2 to none, so both ways of grouping occur.
        Db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                 " Incumbency, deleted, BranchID) VALUES"
                 " ('00101', '00000', 'E1', '张三', 0, 1, 101, 8000, 1, 0, '00001'),"
                 " ('00102', '00000', 'E2', '李四', 0, 1, 102, 3000, 1, 0, ''),"
                 " ('00103', '00000', 'E3', '王五', 0, 1, 103, 4000, 0, 0, '00001'),"
                 " ('00104', '00000', 'E4', '班组', 1, 1, 104, 0, 1, 0, '')");
        Db->Exec("DELETE FROM AAAAABS");
        Db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, deleted) VALUES"
                 " ('00001', '00000', 'D1', '办公室', 0, 0), ('00002', '00000', 'D2', '生产', 1, 0)");
        const QString wages = SystemAccount(Db->Handle(), "ACCOUNT_SHOULD_WAGE_ID");
        int order = 0;
        for (const char* name : {"岗位津贴", "奖金", "加班费"})
            Items << Payroll->SavePayItem({0, ++order, QString::fromUtf8(name), "I", "Enabled", wages, 0}, true);
        // Gives the order the tests index by: 0 to 2 are the three additions, 3 is the income tax
        // and 4 the pension deduction.
        Items << kIncomeTaxItem << Payroll->SavePayItem({0, ++order, QStringLiteral("养老保险"), "D", "Enabled", QString(), 0}, true);
        Payroll->SetTaxable(Items[0], true);
        // A taxable deduction lowers the taxed amount, as a taxable addition raises it.
        Payroll->SetTaxable(Items[4], true);
        // The last number is the tax on all that lies below the bracket: 3000 x 0.03 = 90, and 90
        // + 9000 x 0.10 = 990. A taxed amount of 3160 therefore pays 90 + 160 x 0.10 = 106.
        Payroll->ReplaceTaxBrackets({{0, 3000, 0.03, 0}, {3000, 12000, 0.10, 90}, {12000, 0, 0.20, 990}});
        WriteSystemValue(Db->Handle(), "TaxInitTotal", "5000");
    }

    QList<int> Items;
};

TEST_F(InputPayTest, ANewMonthIsTypedComputedTaxedSavedAndReopenedAsThePayrollList)
{
    // For 8000 the script gives an allowance of 800, a bonus of 500 and a pension of 640; for 3000
    // it takes the ELSE branch and gives 300, 100 and 240.
    WriteScript("岗位津贴=基本工资*0.1\r\nIF 基本工资>=5000\r\n奖金=500\r\nELSE\r\n奖金=100\r\nEND\r\n养老保险=基本工资*0.08\r\n");
    auto window = Open(0, 1);
    EXPECT_TRUE(window->Changed) << "a month without amounts counts as changed at once";
    EXPECT_EQ(window->windowTitle(), "录入工资数据");
    EXPECT_EQ(window->MainGrid->ColCount(), 15);
    EXPECT_EQ(window->MainGrid->RowCount(), 18);
    EXPECT_FALSE(window->tbStock->isVisible());
    EXPECT_EQ(window->Sheet->RowCount(), 2) << "the class and the employee not in service are left out";
    const int zhang = RowOf(*window, "张三"), li = RowOf(*window, "李四");
    ASSERT_GT(zhang, 0);
    ASSERT_GT(li, 0);
    EXPECT_EQ(window->MainGrid->Cells(1, zhang), "办公室");
    EXPECT_EQ(window->MainGrid->Cells(1, li), "其他");
    EXPECT_EQ(window->MainGrid->Cells(3, 3), "") << "the spare pool row is not shown";

    window->tbCompareClick();
    EXPECT_EQ(window->MainGrid->Cells(6, zhang), "800");
    EXPECT_EQ(window->MainGrid->Cells(7, li), "100");
    // The script does not set this column, so the typed amount stands. It is rounded to two
    // decimals.
    Type(*window, 8, li, "12.346");
    EXPECT_EQ(window->MainGrid->Cells(8, li), "12.35");
    Type(*window, 8, 5, "99");
    EXPECT_EQ(window->MainGrid->Cells(8, 5), "") << "nothing is typed below the employees";
    // The tax run comes after the script, because it needs the allowance and the pension. No tax
    // is there yet, so this first run asks nothing.
    window->tbQueryClick();
    // 张三: 8000 + 800 (taxable allowance) - 640 (taxable pension) - 5000 = 3160: 3160 x 0.1 - 210.
    EXPECT_EQ(window->MainGrid->Cells(10, zhang), "106");
    // 3000 + 300 - 240 - 5000 is below zero, and a negative amount pays no tax.
    EXPECT_EQ(window->MainGrid->Cells(10, li), "0");
    EXPECT_EQ(window->MainGrid->Cells(14, zhang), "8660") << "8000 + 800 + 500 - 106 - 640 + 106";
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDNO);
        window->tbQueryClick();
        EXPECT_EQ(modal.Shown().size(), 1) << "the question is asked once";
        EXPECT_EQ(modal.Shown()[0].Text, "已经有个人所得税数据,重新计算后将刷新这些数据,是否继续?");
    }
    Save(*window);
    EXPECT_FALSE(window->Changed);
    // Each of the two employees has three additions, two deductions and the base wage; the one row
    // more is the marker of the saved month.
    EXPECT_EQ(StoredCount(), 2 * (3 + 2 + 1) + 1);
    EXPECT_EQ(Stored(101, Items[0]), "800.0");
    EXPECT_EQ(Stored(101, kIncomeTaxItem), "106.0");
    EXPECT_EQ(Stored(102, Items[2]), "12.35");
    EXPECT_EQ(Stored(101, kBaseWageItem), "8000.0");
    // 张三 8000 + 800 + 500 - 106 - 640; 李四 3000 + 300 + 100 + 12.35 - 240.
    EXPECT_EQ(Stored(kSavedMonth, kSavedMonth), "11726.35");

    // The employee's card changes; the payroll list shows what was stored with the month.
    Db->Exec("UPDATE AAAAADG SET Emolument = 1, Incumbency = 0 WHERE IndexID = 101");
    auto list = Open(1, 1);
    EXPECT_EQ(list->windowTitle(), "打印工资发放表");
    EXPECT_TRUE(list->tbStock->isVisible());
    EXPECT_FALSE(list->tbSave->isEnabled());
    const int listed = RowOf(*list, "张三");
    ASSERT_GT(listed, 0) << "an employee who has left stays on the list of a month he was paid";
    for (int col = 4; col < 15; ++col)
        EXPECT_EQ(list->MainGrid->Cells(col, listed).toDouble(), window->MainGrid->Cells(col, zhang).toDouble()) << col;
    EXPECT_EQ(list->MainGrid_Dep->Cells(1, 1), "办公室");
    EXPECT_EQ(list->MainGrid_Dep->Cells(1, 2), "其他");
    EXPECT_EQ(list->MainGrid_Dep->Cells(11, 3), "11726.35") << "the grand net";
    // isVisible() is false for a child of a window that is not shown, so the checks of the two
    // grids need this.
    list->show();
    list->tbStockClick();
    EXPECT_TRUE(list->MainGrid_Dep->isVisible());
    // The button names the view it leads to, not the one on show.
    EXPECT_EQ(list->tbStock->text(), "按员工查看[&V]");
    list->tbStockClick();
    EXPECT_TRUE(list->MainGrid->isVisible());
    EXPECT_EQ(list->tbStock->text(), "按部门查看[&V]");
}

TEST_F(InputPayTest, LastMonthIsOfferedForANewMonthWithNoPreselected)
{
    {
        auto first = Open(0, 1);
        EXPECT_EQ(RowOf(*first, "张三"), 1);
        Type(*first, 6, 1, "321");
        // Last month's amounts are copied from what is stored, so the typed 321 has to be saved
        // before the next month is opened.
        Save(*first);
    }
    ScopedResponder modal;
    modal.OnSystemMessage([](const TSystemMessageRequest& request) {
        EXPECT_EQ(request.Text, "是否复制上月的工资项目数据？");
        // With No as the default, pressing Enter without reading starts the month without the
        // copy.
        EXPECT_EQ(request.DefaultButton, IDNO);
        return IDYES;
    });
    auto second = Open(0, 2);
    EXPECT_EQ(second->MainGrid->Cells(6, 1), "321");
    EXPECT_TRUE(second->Changed);
    EXPECT_EQ(StoredCount(2), 0) << "nothing is saved until the operator saves";
}

TEST_F(InputPayTest, AnAllocatedMonthOpensReadOnlyWithItsStoredBaseWages)
{
    {
        auto first = Open(0, 1);
        Save(*first);
    }
    // Writes the marker of an allocated month directly, so no allocation has to be run first.
    Payroll->SaveWageAmount(kAllocatedMonth, kAllocatedMonth, Starts[0], 1);
    // The card now says 1, so the 8000 found below can only come from the amounts stored with the
    // month.
    Db->Exec("UPDATE AAAAADG SET Emolument = 1 WHERE IndexID = 101");
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    auto window = Open(0, 1);
    EXPECT_EQ(modal.Shown()[0].Text, "本月工资已经分配，工资数据只能查看，不能编辑。");
    EXPECT_TRUE(window->ReadOnlySheet);
    EXPECT_FALSE(window->Changed);
    EXPECT_FALSE(window->tbSave->isEnabled());
    EXPECT_FALSE(window->tbQuery->isEnabled());
    EXPECT_TRUE(window->MainGrid->GridCols()->Items(6)->ReadOnly());
    EXPECT_EQ(window->MainGrid->Cells(4, RowOf(*window, "张三")), "8000");
}

TEST_F(InputPayTest, ASaveRefusedHalfWayStoresNothingAndKeepsTheWindowOpenOnClosing)
{
    // Taken out of its unique_ptr, because the window has to outlive two refused closings; it is
    // deleted by hand at the end.
    auto* window = Open(0, 1).release();
    Type(*window, 6, 1, "700");
    // The second employee is gone by the time the month is saved.
    Db->Exec("UPDATE AAAAADG SET deleted = 1 WHERE IndexID = 102");
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        EXPECT_FALSE(window->SaveWageSheet());
        EXPECT_EQ(modal.Shown()[0].Text, "连接服务器出错。请检查网络！");
    }
    EXPECT_EQ(StoredCount(), 0) << "the amounts sent before the refusal are not stored";
    EXPECT_TRUE(window->Changed);
    window->show();
    {
        ScopedResponder modal;
        // Yes to saving, then OK to the message that the save failed. A failed save refuses the
        // close, so the typed amounts are not lost.
        modal.AnswerSystemMessage(IDYES).AnswerSystemMessage(IDOK);
        EXPECT_FALSE(window->close());
        EXPECT_EQ(modal.Shown()[0].Text, "数据已经被更改，保存否？");
    }
    EXPECT_EQ(window->MainGrid->Cells(6, 1), "700");
    Db->Exec("UPDATE AAAAADG SET deleted = 0 WHERE IndexID = 102");
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDCANCEL);
        // Cancel keeps the window open without trying to save.
        EXPECT_FALSE(window->close());
        modal.AnswerSystemMessage(IDYES).AnswerSystemMessage(IDOK);
        EXPECT_TRUE(window->close());
    }
    EXPECT_EQ(Stored(101, Items[0]), "700.0");
    delete window;
}

TEST_F(InputPayTest, TheFormulaRunWithoutAScriptAndWithAFailingOne)
{
    auto window = Open(0, 1);
    {
        ScopedResponder modal;
        // Two things follow each other: the message that there is no script, then the script
        // editor, which is given up at once.
        modal.AnswerMessage("myok").OnDialog([](QDialog& dialog) { dialog.reject(); });
        window->tbCompareClick();
        EXPECT_EQ(modal.Shown()[0].Text, "请先设计工资项目计算公式，再使用此功能！");
        EXPECT_EQ(modal.Shown()[1].Caption, "核算方法");
    }
    // Row 1 has 8000, skips the IF block with the unknown name and gets its allowance of 1. Row 2
    // has 3000, enters the block and stops there, before the allowance is set. An unknown name is
    // noticed when its line is run, not before.
    WriteScript("IF 基本工资<5000\r\n奖金=没有\r\nEND\r\n岗位津贴=1\r\n");
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    window->tbCompareClick();
    EXPECT_EQ(modal.Shown()[0].Text, "语法错误，发现未定义项目，请检查");
    EXPECT_EQ(window->MainGrid->Cells(6, 1), "1") << "the row before the error keeps its results";
    EXPECT_EQ(window->MainGrid->Cells(6, 2), "");
}

TEST_F(InputPayTest, TheTaxRunNeedsADeductionItem)
{
    // With both deduction items switched off, the sheet has two columns fewer than the usual 15.
    Payroll->SavePayItem({Items[4], 5, QStringLiteral("养老保险"), "D", "UnEnabled", QString(), 0}, false);
    Db->Exec("UPDATE AAAAAIR SET state = 'UnEnabled' WHERE Id = 0");  // as an old account set may hold it
    auto window = Open(0, 1);
    EXPECT_EQ(window->MainGrid->ColCount(), 13);
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    window->tbQueryClick();
    EXPECT_EQ(modal.Shown()[0].Text, "没有设置个人所得税项目。");
}

}  // namespace

namespace {

TEST_F(InputPayTest, AnAmountTypedInTheGridIsCommittedWhenTheCellIsLeft)
{
    auto window = Open(0, 1);
    window->resize(1000, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->MainGrid->setFocus();
    window->MainGrid->SetCol(8);
    window->MainGrid->SetRow(1);
    QTest::keyClicks(window->MainGrid, "123.456");
    // Typing opens an editor in the cell and gives it the focus, so Tab goes to the focused widget
    // and not to the grid.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Tab);
    const QRect cell = window->MainGrid->CellRect(8, 2);
    QTest::mouseClick(window->MainGrid, Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(window->MainGrid->Row(), 2);
    // Sheet is the data behind the grid. Both are checked, since a value could be shown without
    // having been committed.
    EXPECT_EQ(window->Sheet->Cell(8, 1), "123.46");
    EXPECT_EQ(window->MainGrid->Cells(8, 1), "123.46");
    // The total follows the commit: the base wage of 8000 plus the rounded 123.46.
    EXPECT_EQ(window->MainGrid->Cells(9, 1), "8123.46") << "应发合计";
    // Unsaved amounts make closing ask whether to save, and there is no responder here to answer.
    window->Changed = false;
}

}  // namespace
