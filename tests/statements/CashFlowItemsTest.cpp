// The cash-flow item list and its dialog against the server: the code rules of the dialog and
// the server's refusals as the dialog shows them, adding one item after another, editing and
// deleting from the list.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"
#include "support/TypeText.h"

#include "controls/StringExGrid.h"
#include "statements/AddMoneyStream.h"
#include "statements/CashFlowItems.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each test opens its own window on the server's data. Rows a test needs in the list are inserted
// before Open, because Open loads the items.
class CashFlowItemsTest : public SetupTest {
protected:
    TEMoneySTform* Open()
    {
        Window = new TEMoneySTform(nullptr, false);
        Window->resize(700, 500);
        Window->show();
        Window->LoadItems();
        return Window;
    }
    void TearDown() override
    {
        // The window goes before the base class tears down what it works on. A test that never
        // called Open deletes a null pointer, which does nothing.
        delete Window;
        SetupTest::TearDown();
    }
    // Fills the dialog and confirms it; the messages shown come back.
    static auto Enter(const QString& name, const QString& code, bool outflow = false)
    {
        // Captured by value, because the function runs only later, when the dialog appears and the
        // arguments of Enter are gone.
        return [=](TAddMoneyStreamform& d) {
            d.edtname->setText(name);
            d.edtcode->setText(code);
            (outflow ? d.rbOut : d.rbIn)->setChecked(true);
            d.btbyes->click();
            // A dialog still open after the confirmation would hold up the modal call, so it is
            // cancelled.
            if (d.isVisible())
                d.btbno->click();
        };
    }
    // Texts of the message boxes in the order shown; the dialogs themselves are left out.
    static QStringList Texts(const ScopedResponder& modal)
    {
        QStringList texts;
        for (const TShownModal& shown : modal.Shown())
            if (shown.kind != TShownModal::Dialog)
                texts << shown.Text;
        return texts;
    }
    QStringList Codes() const
    {
        QStringList codes;
        // Row 0 is the heading. The grid has blank rows below the items, so the first empty code
        // ends the list, not the row count.
        for (int row = 1; !Window->MainGrid->Cells(1, row).isEmpty(); ++row)
            codes << Window->MainGrid->Cells(1, row);
        return codes;
    }
    TEMoneySTform* Window = nullptr;
};

TEST_F(CashFlowItemsTest, TheDialogRefusesBadCodesAndShowsTheServersRefusals)
{
    Open();
    {
        ScopedResponder modal;
        // The parent comes first, since "0101" is accepted only once "01" exists.
        modal.OnDialogOf<TAddMoneyStreamform>(Enter("经营活动", "01"));
        modal.OnDialogOf<TAddMoneyStreamform>(Enter("销售收到的现金", "0101"));
        // After each saved item the dialog is offered again, so a third answer is needed to end
        // the adding.
        modal.OnDialogOf<TAddMoneyStreamform>([](TAddMoneyStreamform& d) { d.btbno->click(); });
        Window->tbAdd->trigger();
    }
    EXPECT_EQ(Codes(), (QStringList{"01", "0101"}));
    EXPECT_EQ(Window->MainGrid->RowCount(), 18);
    EXPECT_EQ(Window->MainGrid->Cells(3, 1), "流入");

    const struct {
        const char* name;
        const char* code;
        const char* text;
    } cases[] = {
        {"", "02", "请输入现金流量信息"},
        {"投资活动", "2", "代码最少为两位"},
        {"投资活动", "020", "代码的位数应为偶数"},
        {"投资活动", "01", "代码必须唯一"},
        {"投资活动", "0301", "必须先设定上级代码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ScopedResponder modal;
        modal.OnDialogOf<TAddMoneyStreamform>([&](TAddMoneyStreamform& d) {
            d.edtname->setText(QString::fromUtf8(c.name));
            d.edtcode->setText(QString::fromUtf8(c.code));
            d.btbyes->click();
            EXPECT_TRUE(d.isVisible()) << "a refusal keeps the dialog open";
            d.btbno->click();
        });
        // The refusal is a message box of its own, opened while the dialog is still up, and needs
        // its answer ready beforehand.
        modal.AnswerMessage("myok");
        Window->tbAdd->trigger();
        EXPECT_EQ(Texts(modal), QStringList{QString::fromUtf8(c.text)});
    }
    // None of the five refusals left an item behind.
    EXPECT_EQ(Codes(), (QStringList{"01", "0101"}));
}

TEST_F(CashFlowItemsTest, TheCodeBoxTakesOnlyDigitsAndLatinLetters)
{
    TAddMoneyStreamform dialog;
    dialog.Init();
    dialog.show();
    dialog.edtcode->setFocus();
    TypeText(dialog.edtcode, QStringLiteral("0-a现1B"));
    EXPECT_EQ(dialog.edtcode->text(), "0a1B");
    dialog.edtname->setText(QString(40, QChar(u'现')));
    // setText does not emit textEdited, so the signal is sent by hand to run the length limit. The
    // 40 characters are 80 bytes, of which 60 may stay.
    emit dialog.edtname->textEdited(dialog.edtname->text());
    EXPECT_EQ(dialog.edtname->text().size(), 30) << "60 bytes of code page 936";
}

TEST_F(CashFlowItemsTest, EditingKeepsTheParentAndDeletingRefusesParentsAndUsedItems)
{
    auto db = Fixture.OpenAccountSet();
    // Sorted by code these become rows 1 to 3: a parent, its outflow child and an item without
    // children.
    db->Exec("INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction) VALUES"
             " (1, 0, 1, '01', '经营活动', '+'), (2, 1, 0, '0102', '支付现金', '-'), (3, 0, 0, '02', '投资活动', '+')");
    // This allocation makes item 3 a used one, which the server will not delete.
    db->Exec("INSERT INTO CashFlowAllocation (BillID, ItemID, Inflow) VALUES (99, 3, 1)");
    Open();
    Window->MainGrid->SetRow(2);
    const struct {
        const char* code;
        const char* text;
    } edits[] = {{"0302", "上级项目代码不能修改"}, {"010201", "必须先设定上级代码"}};
    for (const auto& c : edits) {
        SCOPED_TRACE(c.code);
        ScopedResponder modal;
        modal.OnDialogOf<TAddMoneyStreamform>([&](TAddMoneyStreamform& d) {
            EXPECT_EQ(d.windowTitle(), "修改现金流量项目");
            // The stored direction '-' has to come back as the outflow button.
            EXPECT_TRUE(d.rbOut->isChecked());
            d.edtcode->setText(QString::fromUtf8(c.code));
            d.btbyes->click();
            d.btbno->click();
        });
        modal.AnswerMessage("myok");
        Window->tbEdit->trigger();
        EXPECT_EQ(Texts(modal), QStringList{QString::fromUtf8(c.text)});
    }
    {
        ScopedResponder modal;
        modal.OnDialogOf<TAddMoneyStreamform>([](TAddMoneyStreamform& d) {
            d.edtname->setText("支付的其他现金");
            // The prefix "01" is unchanged, so this code is accepted. Editing ends with the save,
            // without a second dialog to cancel.
            d.edtcode->setText("0103");
            d.btbyes->click();
        });
        Window->tbEdit->trigger();
    }
    EXPECT_EQ(Window->MainGrid->Cells(1, 2), "0103");
    EXPECT_EQ(Window->MainGrid->Cells(2, 2), "支付的其他现金");

    // A parent's code box is locked.
    Window->MainGrid->SetRow(1);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TAddMoneyStreamform>([](TAddMoneyStreamform& d) {
            // The codes of its children begin with this code, so changing it would cut them off.
            EXPECT_FALSE(d.edtcode->isEnabled());
            d.btbno->click();
        });
        Window->tbEdit->trigger();
    }

    const struct {
        int row;
        const char* text;
    } deletes[] = {{1, "该项目有下级项目，不能删除！"}, {3, "该项目在往来业务中已使用，不能删除！"}};
    for (const auto& c : deletes) {
        SCOPED_TRACE(c.text);
        Window->MainGrid->SetRow(c.row);
        ScopedResponder modal;
        // Two boxes come up: the question whether to delete, and after the yes the refusal.
        modal.AnswerMessage("myok").AnswerMessage("myok");
        Window->tbDel->trigger();
        EXPECT_EQ(Texts(modal), (QStringList{"删除当前数据？", QString::fromUtf8(c.text)}));
    }
    Window->MainGrid->SetRow(2);
    {
        ScopedResponder modal;
        // A leaf that is not used goes after the question alone.
        modal.AnswerMessage("myok");
        Window->tbDel->trigger();
    }
    EXPECT_EQ(Codes(), (QStringList{"01", "02"}));
    // The parent's NodeSum was 1 and must fall with its last child, or "01" would still count as
    // having children.
    EXPECT_EQ(Value("SELECT NodeSum FROM AAAAAGJ WHERE id = 1").toInt(), 0);
}

TEST_F(CashFlowItemsTest, EnterOnAnEmptyRowAdds)
{
    Open();
    Window->MainGrid->SetRow(3);
    ScopedResponder modal;
    modal.OnDialogOf<TAddMoneyStreamform>([](TAddMoneyStreamform& d) {
        EXPECT_EQ(d.windowTitle(), "增加现金流量项目");
        d.btbno->click();
    });
    // The key press returns only after the dialog is closed, so the answer is registered before
    // it.
    QTest::keyClick(Window->MainGrid, Qt::Key_Return);
}

}  // namespace
