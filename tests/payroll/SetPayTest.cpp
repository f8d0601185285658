// The base wages window against the server: the live employees listed, a typed wage rounded to
// the fen when the cell is left, only changed employees sent, the in-service flag, and the
// question on closing that keeps the window open when the save fails.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "payroll/LaborageEmployeeBaseWage.h"

namespace {

// Each test gets an account set whose employee table holds known rows, edits wages through the
// window and reads the table back with SQL, so the grid and the stored rows are checked apart from
// each other. A row is made refusable by marking it deleted after the window has loaded it.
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
    // Joins wage and flag so that one comparison covers both. A whole amount reads back with a
    // decimal: 6000 in service gives 6000.0/1.
    QString Wage(int indexId)
    {
        return Value("SELECT Emolument || '/' || Incumbency FROM AAAAADG WHERE IndexID = ?", {indexId}).toString();
    }
    // Skips row 0 and returns -1 for a name that is not listed, which the tests also use to prove
    // absence.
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
    // Far more rows than the two employees need, so row 10 below lies inside the grid but belongs
    // to nobody.
    EXPECT_EQ(window.MainGrid->RowCount(), 19);
    EXPECT_EQ(window.MainGrid->Cells(3, li), "4200.5");

    Type(window, 3, zhang, "  1234.567 ");
    EXPECT_EQ(window.MainGrid->Cells(3, zhang), "1234.57");
    Type(window, 3, 10, "999");
    EXPECT_EQ(window.MainGrid->Cells(3, 10), "") << "a wage below the last employee is removed";
    // Only the flag of this row changes; the stored wage must still be 4200.5 after the save.
    Type(window, 4, li, "0");
    ASSERT_TRUE(window.tbSaveClick());
    EXPECT_EQ(Wage(101), "1234.57/1");
    EXPECT_EQ(Wage(103), "4200.5/0");

    // Nothing changed: nothing sent, so a value written meanwhile stays.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET Emolument = 1 WHERE IndexID = 101");
    // Had the first row been sent again, 1234.57 would replace the 1 written directly; a
    // successful save therefore has to clear the mark of change.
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
    // The row is loaded and edited before it is marked deleted, so the window still sends it and
    // the server refuses it.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET deleted = 1 WHERE IndexID = 101");
    window->show();
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerSystemMessage(IDOK);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(modal.Shown().last().Text, "连接服务器出错。请检查网络！");
    EXPECT_EQ(window->MainGrid->Cells(3, zhang), "6000");
    // With the row live again the same edit is accepted without being typed anew; the second close
    // needs an answer to the question alone.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET deleted = 0 WHERE IndexID = 101");
    modal.AnswerMessage("myok");
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Wage(101), "6000.0/1");
    delete window;
}

// The changed rows go to the server without waiting for each answer, yet a row the server
// refuses stops the save there: the rows before it are saved, the rows after it are neither saved
// nor forgotten, and the next save sends them.
TEST_F(SetPayTest, ARefusedRowStopsTheSaveAndTheRowsAfterItStayEditedForTheNextSave)
{
    constexpr int kEmployees = 1000;
    {
        auto db = Fixture.OpenAccountSet();
        db->Exec("DELETE FROM AAAAADG WHERE SelfID <> '00000'");
        // Employee 7 becomes SelfID 20007, name 职员7 and IndexID 2007; the number in the name is
        // the link back from a grid row to its record.
        for (int e = 1; e <= kEmployees; ++e)
            db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                      " Incumbency, deleted) VALUES (?, '00000', ?, ?, 0, 1, ?, 100, 1, 0)",
                      {QString("2%1").arg(e, 4, 10, QChar('0')), QString("C%1").arg(e, 4, 10, QChar('0')),
                       QString("职员%1").arg(e), 2000 + e});
    }
    TfrmSetPay window;
    window.LoadEmployees();
    std::vector<int> indexOfRow(kEmployees + 1);
    for (int row = 1; row <= kEmployees; ++row) {
        // Dropping the two characters of 职员 leaves the number, so the test does not depend on the
        // order in which the grid lists the employees.
        indexOfRow[size_t(row)] = 2000 + window.MainGrid->Cells(2, row).mid(2).toInt();
        Type(window, 3, row, QString::number(7000 + row));
    }
    constexpr int kRefusedRow = 500;
    Fixture.OpenAccountSet()->Query("UPDATE AAAAADG SET deleted = 1 WHERE IndexID = ?", {indexOfRow[kRefusedRow]});
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    EXPECT_FALSE(window.tbSaveClick());
    ASSERT_FALSE(modal.Shown().isEmpty());
    EXPECT_EQ(modal.Shown().last().Text, "连接服务器出错。请检查网络！");
    const auto stored = [&](int row) { return Wage(indexOfRow[size_t(row)]); };
    for (int row = 1; row <= kEmployees; ++row) {
        SCOPED_TRACE(row);
        // Row 499 must hold 7499.0/1 while row 500 and those after it keep 100.0/1. ASSERT ends
        // the test at the first mismatch instead of reporting up to a thousand.
        ASSERT_EQ(stored(row), row < kRefusedRow ? QString("%1.0/1").arg(7000 + row) : QString("100.0/1"));
        ASSERT_EQ(window.MainGrid->Cells(3, row), QString::number(7000 + row)) << "an edited wage is kept";
    }

    Fixture.OpenAccountSet()->Query("UPDATE AAAAADG SET deleted = 0 WHERE IndexID = ?", {indexOfRow[kRefusedRow]});
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET Emolument = 1 WHERE IndexID = 2001");
    EXPECT_TRUE(window.tbSaveClick());
    for (int row = 1; row <= kEmployees; ++row) {
        SCOPED_TRACE(row);
        // Employee 2001 now holds 1. If its row came before the refused one, the second save must
        // leave that alone; otherwise its edit is still pending and overwrites it.
        const bool savedBefore = row < kRefusedRow;
        if (indexOfRow[size_t(row)] == 2001 && savedBefore)
            ASSERT_EQ(stored(row), "1.0/1") << "a row saved before is not sent again";
        else
            ASSERT_EQ(stored(row), QString("%1.0/1").arg(7000 + row));
    }
}

} // namespace
