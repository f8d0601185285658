// The pay items window and its dialog against the server: the fixed base-wage row, order numbers,
// the subject of an addition and of a deduction, the protected income-tax item, and deleting
// only a paused item.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "payroll/LaborageAddSalaryItem.h"
#include "payroll/LaborageEmployeePayItemInfo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Works on the pay item list through its button handlers, with the dialogs answered by handlers
// that are set up before each click.
class SalaryItemTest : public SetupTest {
protected:
    // Reads one column down to the first row without a number, because the grid has blank rows
    // below the items.
    QStringList Column(TESalaryIform& list, int col)
    {
        QStringList cells;
        for (int row = 1; row < list.MainGrid->RowCount() && !list.MainGrid->Cells(0, row).isEmpty(); ++row)
            cells << list.MainGrid->Cells(col, row);
        return cells;
    }
    // Adds an item through the dialog.
    void Add(TESalaryIform& list, const QString& name, bool addition, bool inUse = true)
    {
        // The handler must be in place before tbAddClick, which does not return until the dialog
        // has closed. It captures the arguments by reference, which holds because it runs within
        // this call.
        ScopedResponder modal;
        modal.OnDialogOf<TAddSalaryIform>([&](TAddSalaryIform& d) {
            EXPECT_EQ(d.windowTitle(), "增加工资项目");
            // The subject box is locked when the dialog opens; only choosing a deduction unlocks
            // it.
            EXPECT_FALSE(d.AEdit1->isEnabled());
            d.edtname1->setText(name);
            (addition ? d.rbAddition : d.rbDeduction)->setChecked(true);
            d.ckbstate->setChecked(inUse);
            d.btbyes->click();
        });
        list.tbAddClick();
    }
    QString Wages() const { return GetSystemAccountID("ACCOUNT_SHOULD_WAGE_ID"); }
};

TEST_F(SalaryItemTest, ItemsFollowTheBaseWageRowInTheirOrder)
{
    TESalaryIform list;
    list.LoadItems();
    // The base wage always leads the list but has no record in the item table: the order numbers
    // read below are three for four rows.
    EXPECT_EQ(Column(list, 1), QStringList({"基本工资", "个人所得税"}));
    EXPECT_EQ(list.MainGrid->RowCount(), 13);
    Add(list, "岗位津贴", true);
    // A deduction can be saved without a subject being chosen.
    Add(list, "其他扣款", false, false);
    EXPECT_EQ(Column(list, 1), QStringList({"基本工资", "个人所得税", "岗位津贴", "其他扣款"}));
    EXPECT_EQ(Column(list, 2), QStringList({"", "减项", "增项", "减项"}));
    EXPECT_EQ(Column(list, 3), QStringList({"", "正在使用", "正在使用", "暂停使用"}));
    // The tax item has order number 0, and each new item takes the next number.
    EXPECT_EQ(Value("SELECT group_concat(orderid) FROM (SELECT orderid FROM AAAAAIR ORDER BY orderid)").toString(), "0,1,2");
    EXPECT_EQ(Value("SELECT AccountID FROM AAAAAIR WHERE ShortName = '岗位津贴'").toString(), Wages());
    // The grid shows the name of the subject, while the item stores only its id.
    EXPECT_EQ(list.MainGrid->Cells(4, 3), Value("SELECT LongName FROM AAAAAGE WHERE SelfID = ?", {Wages()}).toString());
}

// Switches one item from addition to deduction and back, checking that its subject follows the
// kind each time.
TEST_F(SalaryItemTest, ADeductionTakesTheChosenSubjectAndAnAdditionTheWagesPayable)
{
    TESalaryIform list;
    list.LoadItems();
    Add(list, "加班费", true);
    const QString leaf = Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '2241'").toString();
    // Row 3 is the new item, after the base wage and the income tax.
    list.MainGrid->SetRow(3);
    ScopedResponder modal;
    modal.OnDialogOf<TAddSalaryIform>([&](TAddSalaryIform& d) {
        EXPECT_EQ(d.windowTitle(), "修改工资项目信息");
        EXPECT_EQ(d.edtname1->text(), "加班费");
        d.rbDeduction->setChecked(true);
        EXPECT_TRUE(d.AEdit1->isEnabled()) << "a deduction chooses its subject";
        // Text and id are set together by hand, in place of picking a subject; the id is what gets
        // stored.
        d.AEdit1->setText("其他应付款");
        d.SubjectId = leaf;
        d.btbyes->click();
    });
    list.tbEditClick();
    // Reads subject, kind and order number in one string. The trailing 1 shows that editing keeps
    // the item's place in the list.
    EXPECT_EQ(Value("SELECT AccountID || type || orderid FROM AAAAAIR WHERE ShortName = '加班费'").toString(), leaf + "D1");

    list.MainGrid->SetRow(3);
    modal.OnDialogOf<TAddSalaryIform>([&](TAddSalaryIform& d) {
        d.rbAddition->setChecked(true);
        EXPECT_FALSE(d.AEdit1->isEnabled());
        d.btbyes->click();
    });
    list.tbEditClick();
    // Going back to an addition replaces the chosen subject with wages payable, without the user
    // picking it.
    EXPECT_EQ(Value("SELECT AccountID FROM AAAAAIR WHERE ShortName = '加班费'").toString(), Wages());
}

TEST_F(SalaryItemTest, TheTaxItemAndTheBaseWageRowAreProtected)
{
    TESalaryIform list;
    list.LoadItems();
    ScopedResponder modal;
    // The tax item: its kind and state are locked; deleting it is refused before any question.
    list.MainGrid->SetRow(2);
    // The notice about the tax item comes first and the dialog opens after it, so both answers are
    // prepared before the click.
    modal.AnswerMessage("myok").OnDialogOf<TAddSalaryIform>([&](TAddSalaryIform& d) {
        EXPECT_FALSE(d.rgType->isEnabled());
        EXPECT_FALSE(d.ckbstate->isEnabled());
        d.edtname1->setText("代扣个税");
        d.btbyes->click();
    });
    list.tbEditClick();
    EXPECT_EQ(modal.Shown()[0].Text, "本项目涉及个人所得税计算，只能修改名称和分配科目。");
    // Only the name has changed; the kind is still D and the item is still in use.
    EXPECT_EQ(Value("SELECT ShortName || type || state FROM AAAAAIR WHERE Id = 0").toString(), "代扣个税DEnabled");
    // One answer is enough, as the refusal is the only message here.
    modal.AnswerMessage("myok");
    list.tbDelClick();
    EXPECT_EQ(modal.Shown().last().Text, "该记录涉及个人所得税计算,不能删除。");

    list.MainGrid->SetRow(1);
    modal.AnswerMessage("myok");
    list.tbEditClick();
    EXPECT_EQ(modal.Shown().last().Text, "基本项目，不能修改！");
    // Two answers are prepared here, and the check looks at the last message shown.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    list.tbDelClick();
    EXPECT_EQ(modal.Shown().last().Text, "基本项目，不能删除！");
}

TEST_F(SalaryItemTest, OnlyAPausedItemIsDeleted)
{
    TESalaryIform list;
    list.LoadItems();
    Add(list, "岗位津贴", true);
    Add(list, "备用", false, false);
    ScopedResponder modal;
    list.MainGrid->SetRow(3);
    // An item in use is refused only after the question has been answered, so two messages need an
    // answer.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    list.tbDelClick();
    EXPECT_EQ(modal.Shown().last().Text, "数据正在使用，不能删除！");
    // The paused item is deleted after the single question.
    list.MainGrid->SetRow(4);
    modal.AnswerMessage("myok");
    list.tbDelClick();
    EXPECT_EQ(Column(list, 1), QStringList({"基本工资", "个人所得税", "岗位津贴"}));
    // Cancelling the question deletes nothing.
    list.MainGrid->SetRow(3);
    // This item is in use, so the unchanged count of three is checked after a cancelled question
    // and not after the refusal seen above.
    modal.AnswerMessage("mycancel");
    list.tbDelClick();
    EXPECT_EQ(Column(list, 1).size(), 3);
}

TEST_F(SalaryItemTest, AnEmptyNameIsAskedForAgain)
{
    TESalaryIform list;
    list.LoadItems();
    ScopedResponder modal;
    modal.OnDialogOf<TAddSalaryIform>([&](TAddSalaryIform& d) {
        // Queued inside the handler, since the message appears while the dialog is still open.
        modal.AnswerMessage("myok");
        d.btbyes->click();
        EXPECT_EQ(modal.Shown().last().Text, "请输入工资项目信息！");
        // The dialog stays open after the message and has to be cancelled; the list then still
        // holds its two fixed rows.
        d.btbno->click();
    });
    list.tbAddClick();
    EXPECT_EQ(Column(list, 1).size(), 2);
}

} // namespace
