// The system configuration window against the server: what it shows, what it writes, and that
// the cached switches and number formats follow at once.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "setup/AccSystemConfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

namespace {

// The switches and number formats are cached in the process and not just stored in the database.
// They are therefore reset on both sides of a test, or the three decimals and switch 88 of one
// test would leak into the next.
class AccSystemConfigTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        ResetNumberFormats();
        // An inventory-side switch besides the books' ones.
        Sql("INSERT INTO AAAAAHK (ConID, ShortName, Stats, ISJINXIAOCUN, RENZHEN) VALUES "
            "(50, '库存开单控制', 1, 1, 0)");
    }
    void TearDown() override
    {
        ResetNumberFormats();
        SetConfigSwitches({});
        SetupTest::TearDown();
    }
    // Reads the table itself, so a check with it proves what was stored and not what a cache
    // holds.
    QString SysValue(const QString& name)
    {
        return Value("SELECT SysValue FROM AAAAAHJ WHERE SysName = ?", {name}).toString();
    }
    int Stats(int conId) { return Value("SELECT Stats FROM AAAAAHK WHERE ConID = ?", {conId}).toInt(); }
    // The row of the switch list that shows the caption, or -1.
    static int RowOf(TConfigForm& form, const QString& caption)
    {
        // Row 0 is the heading, so the search starts at 1. Column 1 holds the caption and column 2
        // the tick.
        for (int row = 1; row < form.SG_Config->RowCount(); ++row)
            if (form.SG_Config->Cells(1, row) == caption)
                return row;
        return -1;
    }
};

TEST_F(AccSystemConfigTest, ShowsTheBooksSwitchesAndSavesEveryOneWithItsLoadedState)
{
    ScopedResponder modal;
    modal.OnDialogOf<TConfigForm>([this](TConfigForm& form) {
        EXPECT_EQ(form.windowTitle(), "系统参数设置");
        EXPECT_EQ(RowOf(form, "库存开单控制"), -1) << "kind C hides the inventory side";
        const int row = RowOf(form, "使用外币核算");
        ASSERT_GT(row, 0);
        EXPECT_EQ(form.SG_Config->Cells(2, row), "");
        // The action works on the current row, so the row is selected first; column 2 then goes
        // from empty to ticked.
        form.SG_Config->SetRow(row);
        form.ModiflyActionExecute();
        EXPECT_EQ(form.SG_Config->Cells(2, row), "√");
        form.FullName_Edit->setText("新公司");
        form.Edit_SumDecimal->setText("3");
        ClickButton(form, "Save_Button");
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    // Queued before the window opens, because ShowSystemConfig returns only after the handler has
    // pressed Save and the message has been answered.
    modal.AnswerMessage("myok");
    ShowSystemConfig('C');
    // Entry 0 is the configuration window itself, so the message is entry 1.
    EXPECT_EQ(modal.Shown()[1].Text, "您的数据已经成功保存！");
    EXPECT_EQ(Stats(88), 1);
    // Switch 50 never had a row in the list, yet saving must write back the 1 it was loaded with
    // and not clear it.
    EXPECT_EQ(Stats(50), 1) << "a hidden switch is written with its loaded state";
    EXPECT_EQ(SysValue("CO_LongName"), "新公司");
    EXPECT_EQ(SysValue("Sum_CustomDecimal"), "3");
    EXPECT_TRUE(IsConfigOn(88)) << "the cached switches follow at once";
    EXPECT_EQ(AmountFormat(), "0.000") << "and so do the number formats";
    EXPECT_DOUBLE_EQ(AmountTolerance(), 0.00001);
}

TEST_F(AccSystemConfigTest, ADecimalCountOutOfRangeSavesNothing)
{
    ScopedResponder modal;
    modal.OnDialogOf<TConfigForm>([](TConfigForm& form) {
        form.FullName_Edit->setText("不该保存");
        // 0 is just below the allowed 1 to 8. The valid new name beside it shows that one bad
        // field holds back the whole save.
        form.Edit_PriDecimal->setText("0");
        ClickButton(form, "Save_Button");
        EXPECT_TRUE(form.isVisible()) << "the window stays open";
        form.reject();
    });
    modal.AnswerMessage("myok");
    ShowSystemConfig('C');
    EXPECT_EQ(modal.Shown()[1].Caption, "警告");
    EXPECT_EQ(modal.Shown()[1].Text, "单价自定义小数位数1-8之间");
    EXPECT_NE(SysValue("CO_LongName"), "不该保存");
}

TEST_F(AccSystemConfigTest, TheBackupChoiceBecomesItsDaysAndOnlyCompanyChangesAskOnExit)
{
    // Two handlers are queued, one for each opening of the window. The first changes a decimal
    // count, the second the backup choice, and only the second may lead to a question.
    ScopedResponder modal;
    modal.OnDialogOf<TConfigForm>([](TConfigForm& form) {
        form.Edit_QtyDecimal->setText("6");
        ClickButton(form, "Close_Button");  // a decimal change alone asks nothing
    });
    modal.OnDialogOf<TConfigForm>([](TConfigForm& form) {
        form.cbxAutoBackup->setCurrentIndex(2);
        // The chosen entry is replaced by its number of days only once pending events have run, so
        // they are processed before the text is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(form.cbxAutoBackup->currentText(), "7");
        ClickButton(form, "Close_Button");
    });
    modal.AnswerMessage("myok");
    ShowSystemConfig('C');
    // The 6 typed before closing was dropped without a question, and the stored 4 remains.
    EXPECT_EQ(SysValue("Qty_CustomDecimal"), "4");
    ShowSystemConfig('C');
    // Three entries are the two windows and the one question; answering it with yes stores the 7
    // days.
    ASSERT_EQ(modal.Shown().size(), 3);
    EXPECT_TRUE(modal.Shown()[2].Text.startsWith("    数据已经被修改"));
    EXPECT_EQ(SysValue("AutoBackupDay"), "7");
}

TEST_F(AccSystemConfigTest, AnEmptySwitchListHasOneBlankRowThatCannotBeChanged)
{
    Sql("DELETE FROM AAAAAHK");
    ScopedResponder modal;
    modal.OnDialogOf<TConfigForm>([](TConfigForm& form) {
        // The two rows are the heading and one blank row. Toggling the blank row must not mark the
        // switches as modified, as there is no switch behind it.
        EXPECT_EQ(form.SG_Config->RowCount(), 2);
        form.SG_Config->SetRow(1);
        form.ModiflyActionExecute();
        EXPECT_FALSE(form.SwitchesModified);
        form.reject();
    });
    ShowSystemConfig('C');
}

}  // namespace
