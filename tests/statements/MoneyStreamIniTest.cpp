// The cash-flow opening data window against the server: the months before the start month, the
// amounts typed and written as a cell is left, the month changed or the window closed, and the
// refusals of January.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "statements/MoneyStreamIni.h"

#include <QComboBox>
#include <QTest>

namespace {

// Columns of the two amounts. In the table they are stored as D_ttl and L_ttl followed by the
// two-digit month, so the debit column in February is D_ttl02.
enum { colDebit = 4, colCredit = 5 };

class MoneyStreamIniTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        auto db = Fixture.OpenAccountSet();
        // Only item 1 in January has an amount, 12.5. February starts without one, so the text of
        // row 1 tells which month is loaded.
        db->Exec("INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction, D_ttl01) VALUES"
                 " (1, 0, 0, '01', '销售商品收到的现金', '+', 12.5), (2, 0, 0, '02', '支付的其他现金', '-', 0)");
        Fixture.WriteSetValue("OpenPeriod", "3");
    }
    void TearDown() override
    {
        // The window goes before the server it works against. Deleting null does nothing, so a
        // test whose window has already been freed must set the pointer to null.
        delete Window;
        SetupTest::TearDown();
    }
    // Overwrites the pointer without freeing an earlier window; a test that opens a second one
    // deletes the first itself.
    TMoneyStreamIniform* Open()
    {
        Window = new TMoneyStreamIniform(nullptr, false);
        Window->show();
        Window->OpenOpeningData();
        return Window;
    }
    // Enters a cell as the operator would: the current cell moves there.
    void Enter(int col, int row) { Window->MainGrid->FocusCell(col, row, true); }
    // Reads the table directly, so the tests see what was written and not what the grid shows. A
    // column name cannot be a bound value and is put into the SQL text; the id is bound.
    double Stored(const char* column, int id)
    {
        return Value(QStringLiteral("SELECT %1 FROM AAAAAGJ WHERE id = ?").arg(QLatin1String(column)), {id}).toDouble();
    }
    TMoneyStreamIniform* Window = nullptr;
};

TEST_F(MoneyStreamIniTest, TheMonthsBeforeTheStartAreOfferedAndTheLastOneLoaded)
{
    Open();
    QStringList months;
    for (int i = 0; i < Window->cmbmonth->count(); ++i)
        months << Window->cmbmonth->itemText(i);
    EXPECT_EQ(months, (QStringList{"一月份", "二月份"}));
    EXPECT_EQ(Window->cmbmonth->currentText(), "二月份");
    EXPECT_EQ(Window->MainGrid->RowCount(), 17);
    EXPECT_EQ(Window->MainGrid->Cells(3, 1), "流入");
    EXPECT_EQ(Window->MainGrid->Cells(3, 2), "流出");
    EXPECT_EQ(Window->MainGrid->Cells(colDebit, 1), "0") << "a zero amount shows as 0";
    Window->cmbmonth->setCurrentIndex(0);
    emit Window->cmbmonth->activated(0);
    EXPECT_EQ(Window->MainGrid->Cells(colDebit, 1), "12.5");
}

TEST_F(MoneyStreamIniTest, TypedAmountsAreWrittenAsTheCellIsLeftAndASecondPointIsDropped)
{
    Open();
    Enter(colDebit, 1);
    // The second point is dropped and the digits after it are kept, giving 1.23. Nothing needs to
    // be stored until the current cell moves on.
    QTest::keyClicks(Window->MainGrid, "1.2.3");
    Enter(colCredit, 1);
    EXPECT_EQ(Window->MainGrid->Cells(colDebit, 1), "1.23");
    EXPECT_DOUBLE_EQ(Stored("D_ttl02", 1), 1.23);
    QTest::keyClicks(Window->MainGrid, "-7");
    Enter(colDebit, 2);
    EXPECT_DOUBLE_EQ(Stored("L_ttl02", 1), 7) << "the minus sign is dropped";

    // An emptied cell writes nothing and shows the stored amount again.
    Enter(colDebit, 1);
    // Emptying the cell must not be taken for typing 0, which would overwrite the stored 1.23.
    Window->MainGrid->SetCells(colDebit, 1, QString());
    Enter(colCredit, 2);
    EXPECT_EQ(Window->MainGrid->Cells(colDebit, 1), "1.23");
    EXPECT_DOUBLE_EQ(Stored("D_ttl02", 1), 1.23);
}

TEST_F(MoneyStreamIniTest, ChoosingAnotherMonthOrClosingKeepsTheCellBeingEdited)
{
    Open();
    Enter(colDebit, 2);
    QTest::keyClicks(Window->MainGrid, "88");
    Window->cmbmonth->setCurrentIndex(0);
    emit Window->cmbmonth->activated(0);
    // The edit was made while February was shown, so it must be written before January is loaded;
    // written afterwards it would land in D_ttl01.
    EXPECT_DOUBLE_EQ(Stored("D_ttl02", 2), 88);
    EXPECT_EQ(Window->MainGrid->Cells(colDebit, 1), "12.5");

    // January is the month shown now, so this amount belongs in L_ttl01.
    Enter(colCredit, 2);
    QTest::keyClicks(Window->MainGrid, "5");
    Window->close();
    // Without this TearDown would delete the window a second time.
    Window = nullptr;  // frees itself
    EXPECT_DOUBLE_EQ(Stored("L_ttl01", 2), 5);
}

TEST_F(MoneyStreamIniTest, AWriteTheServerRefusesShowsItsMessageAndThePreviousText)
{
    Fixture.WriteSetValue("OpenPeriod", "2");  // the server keeps openings only before February
    Open();
    Enter(colDebit, 1);
    QTest::keyClicks(Window->MainGrid, "9");
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    Enter(colCredit, 1);
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "修改数据错误!");
    // "0" is February's text, January's being 12.5: the window still stands on the second month
    // although the server no longer accepts it, which is what provokes the refusal.
    EXPECT_EQ(Window->MainGrid->Cells(colDebit, 1), "0");
    EXPECT_DOUBLE_EQ(Stored("D_ttl02", 1), 0);
}

TEST_F(MoneyStreamIniTest, JanuaryNeedsNoOpeningData)
{
    {
        // First case: the login date itself lies in January. The inner block ends this responder
        // before the next one is set up.
        Module->LoginDate = QDate(2024, 1, 10);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        Open();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "现在是一月，不需要输入初始数据");
        delete Window;
        Window = nullptr;
    }
    // Second case: the login is in March, but the books were opened on 1 January, so no month
    // comes before the start. This refusal arrives as a system message box and leaves the month
    // list empty.
    Module->LoginDate = QDate(2024, 3, 15);
    Fixture.WriteSetValue("INIOVER", "1");
    Fixture.WriteSetValue("inidate", "2024-01-01");
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    Open();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "期初是一月份，不用设置现金流量的初始数据。");
    EXPECT_EQ(Window->cmbmonth->count(), 0);
}

}  // namespace
