// The allocation set-up on the server: the employees with their settings, both modes saved, the
// subject's auxiliary items with the quantity on its own side, and a rewrite that the server
// refuses leaving the earlier settings whole.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "payroll/LaborageExpensesAllotSetup.h"
#include "setup/AccBaseArray.h"
#include "shell/Services.h"

#include <QRadioButton>

namespace {

class PayAllotSetupTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, deleted) VALUES"
            " ('00001', '00000', 'D1', '财务部', 0, 0)");
        Sql("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, BranchID, NodeSum, NodeIndex, deleted, OrderNo,"
            " IndexID) VALUES ('00001', '00000', 'E1', '张三', '00001', 0, 1, 0, 1, 101),"
            " ('00002', '00000', 'E2', '李四', '', 0, 1, 0, 2, 102),"
            " ('00003', '00000', 'E3', '王五', '99999', 0, 1, 0, 3, 103)");
        Expense = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '560201'").toString();
        Sql("UPDATE AAAAAGE SET CheckDep = 1 WHERE SelfID = ?", {Expense});
        Sql("INSERT INTO AAAAAIU (PersonID, AccountID, AccountNAME) VALUES ('00001', ?, '办公费'), ('00003', ?, '办公费')",
            {Expense, Expense});
        Saved = Services();
        // The item dialog answers a debit quantity for the department.
        Services().Vouchers.InputLineAuxItems = [](const QString&, bool, bool, TAsstAcnt& items, int) {
            items.DepID = QStringLiteral("00001");
            items.Direction = QLatin1Char('d');
            items.Qty = 2.5;
            return true;
        };
        Window = std::make_unique<TPayAllotSetup>();
        Window->Load();
        Window->ReadMode();
    }
    void TearDown() override
    {
        Window.reset();
        Services() = Saved;
        SetupTest::TearDown();
    }

    QString Save(bool expectSaved)
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EXPECT_EQ(Window->tbSaveClick(), expectSaved);
        return modal.Shown().value(0).Text;
    }
    TAccBaseRecord Subject(const QString& name) const
    {
        TAccBaseRecord record;
        record.SelfID = Expense;
        record.LongName = name;
        return record;
    }
    QString Settings()
    {
        return Value("SELECT group_concat(PersonID || ' ' || AccountNAME || ' ' || ProjectID || ' ' || DebitQty || ' ' ||"
                     " LendQty, '; ') FROM (SELECT * FROM AAAAAIU ORDER BY PersonID)")
            .toString();
    }

    QString Expense;
    TServices Saved;
    std::unique_ptr<TPayAllotSetup> Window;
};

TEST_F(PayAllotSetupTest, ListsEmployeesWithTheirSettingsAndSavesByEmployeeInOneBatch)
{
    EXPECT_TRUE(Window->rb1->isChecked());
    EXPECT_EQ(Window->MainGrid->Cells(1, 1), "张三");
    EXPECT_EQ(Window->MainGrid->Cells(2, 1), "财务部");
    EXPECT_EQ(Window->MainGrid->Cells(3, 1), "办公费");
    EXPECT_EQ(Window->MainGrid->Cells(2, 2), "无");
    // An employee of a department that does not exist is not listed.
    EXPECT_TRUE(Window->MainGrid->Cells(0, 3).isEmpty());
    EXPECT_EQ(Window->MainGrid->RowCount(), 15);

    Window->rb2->click();
    EXPECT_FALSE(Window->Saved);
    EXPECT_EQ(Save(false), "在按员工分配的情况下，需要为每个员工分配会计科目.");

    Window->SetRowSubject(2, Subject("管理'费用"), QString());
    EXPECT_EQ(Window->MainGrid->Cells(10, 2), "2.5");
    EXPECT_EQ(Window->MainGrid->Cells(11, 2), "0");
    EXPECT_EQ(Save(true), "费用分配数据保存成功.");
    EXPECT_EQ(GetSysValue("PayAllotSetup"), "1");
    // The unlisted employee's setting is dropped; the debit quantity is kept as the debit one.
    EXPECT_EQ(Settings(), "00001 办公费  0.0 0.0; 00002 管理'费用 00001 2.5 0.0");

    // Saving by employee again rewrites the table all the same.
    EXPECT_EQ(Save(true), "费用分配数据保存成功.");

    // Manual keeps the settings for a later return to by-employee.
    Window->rb1->click();
    EXPECT_EQ(Save(true), "费用分配数据保存成功.");
    EXPECT_EQ(GetSysValue("PayAllotSetup"), "0");
    EXPECT_EQ(Save(false), "没有改变设置.");
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAIU").toInt(), 2);
}

TEST_F(PayAllotSetupTest, ARefusedRewriteLeavesTheEarlierSettingsWhole)
{
    Sql("CREATE TRIGGER refuse_li BEFORE INSERT ON AAAAAIU WHEN NEW.PersonID = '00002'"
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Window->rb2->click();
    Window->SetRowSubject(2, Subject("管理费用"), QString());
    EXPECT_EQ(Save(false), "费用分配数据保存失败.");
    EXPECT_EQ(Settings(), "00001 办公费  0.0 0.0; 00003 办公费  0.0 0.0");
}

TEST_F(PayAllotSetupTest, ManualModeNotesOnceAndClosingAsksWhileUnsaved)
{
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        Window->MainGridMouseDown(Qt::LeftButton, {}, 0, 0);
        Window->MainGridMouseDown(Qt::LeftButton, {}, 0, 0);
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "选择手工操作,列表中数据将不能操作.");
    }
    // Enter in manual mode chooses nothing.
    int key = Qt::Key_Return;
    Window->MainGrid->SetRow(1);
    Window->MainGridKeyDown(key, {});

    Window->rb2->click();
    ScopedResponder modal;
    modal.AnswerMessage("mycancel").AnswerMessage("myok");
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(modal.Shown()[0].Text, "数据已经更改,但没有保存,是否退出？");
}

}  // namespace
