// The base wages window against the server: the live employees listed, a typed wage rounded to
// the fen when the cell is left, only changed employees sent, the in-service flag, and the
// question on closing that keeps the window open when the save fails.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "payroll/LaborageEmployeeBaseWage.h"

namespace {

class SetPayTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        auto db = Fixture.OpenAccountSet();
        db->Exec("DELETE FROM AAAAADG WHERE SelfID <> '00000'");
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                 " Incumbency, deleted) VALUES"
                 " ('00101', '00000', 'E1', '张三', 0, 1, 101, 5000, 1, 0),"
                 " ('00102', '00000', 'E2', '销售部', 1, 1, 102, 0, 1, 0),"
                 " ('00103', '00000', 'E3', '李四', 0, 1, 103, 4200.5, 1, 0),"
                 " ('00104', '00000', 'E4', '王五', 0, 1, 104, 3000, 1, 1)");
    }
    QString Wage(int indexId)
    {
        return Value("SELECT Emolument || '/' || Incumbency FROM AAAAADG WHERE IndexID = ?", {indexId}).toString();
    }
    static int RowOf(TfrmSetPay& window, const QString& name)
    {
        for (int row = 1; row < window.MainGrid->RowCount(); ++row)
            if (window.MainGrid->Cells(2, row) == name)
                return row;
        return -1;
    }
    // Types into a cell as the grid's editor would and leaves it.
    static void Type(TfrmSetPay& window, int col, int row, const QString& text)
    {
        window.MainGrid->SetCells(col, row, text);
        window.CommitCell(col, row);
    }
};

TEST_F(SetPayTest, TypedWagesAreRoundedAndOnlyChangedEmployeesAreSent)
{
    TfrmSetPay window;
    window.LoadEmployees();
    EXPECT_EQ(RowOf(window, "销售部"), -1) << "a class is no employee";
    EXPECT_EQ(RowOf(window, "王五"), -1) << "a deleted employee is not listed";
    const int zhang = RowOf(window, "张三");
    const int li = RowOf(window, "李四");
    ASSERT_GT(zhang, 0);
    ASSERT_GT(li, 0);
    EXPECT_EQ(window.MainGrid->RowCount(), 19);
    EXPECT_EQ(window.MainGrid->Cells(3, li), "4200.5");

    Type(window, 3, zhang, "  1234.567 ");
    EXPECT_EQ(window.MainGrid->Cells(3, zhang), "1234.57");
    Type(window, 3, 10, "999");
    EXPECT_EQ(window.MainGrid->Cells(3, 10), "") << "a wage below the last employee is removed";
    Type(window, 4, li, "0");
    ASSERT_TRUE(window.tbSaveClick());
    EXPECT_EQ(Wage(101), "1234.57/1");
    EXPECT_EQ(Wage(103), "4200.5/0");

    // Nothing changed: nothing sent, so a value written meanwhile stays.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET Emolument = 1 WHERE IndexID = 101");
    ASSERT_TRUE(window.tbSaveClick());
    EXPECT_EQ(Wage(101), "1.0/1");

    Type(window, 3, li, "12345678901234567890");
    EXPECT_EQ(window.MainGrid->Cells(3, li), "123456789012345") << "the first 15 characters count";
}

TEST_F(SetPayTest, AFailedSaveOnClosingKeepsTheWindowOpen)
{
    auto* window = new TfrmSetPay;
    window->LoadEmployees();
    const int zhang = RowOf(*window, "张三");
    Type(*window, 3, zhang, "6000");
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET deleted = 1 WHERE IndexID = 101");
    window->show();
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerSystemMessage(IDOK);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(modal.Shown().last().Text, "连接服务器出错。请检查网络！");
    EXPECT_EQ(window->MainGrid->Cells(3, zhang), "6000");
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET deleted = 0 WHERE IndexID = 101");
    modal.AnswerMessage("myok");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Wage(101), "6000.0/1");
    delete window;
}

} // namespace
