// The initial set-up wizard against the server, and the road of a new account set through it:
// the code-length checks, the choice of an accounting system, what finishing writes, the state
// once the books are started; then a chart loaded, opening figures typed by account and by item,
// an unbalanced opening refused, a balanced one opened and reversed.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccInitAccount.h"
#include "setup/InitialAccountDataEditInfo.h"
#include "setup/InitialAccountDataInput.h"
#include "setup/InitialAccountDataInputInfo.h"
#include "setup/InitialAccountSubjectInput.h"
#include "setup/OtherSystemInitSetup.h"
#include "shell/EditInputBox.h"
#include "shell/core/Conversions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>

namespace {

class InitSetupTest : public SetupTest {
protected:
    // The wizard takes its values from the stored settings here, so a test has to write any
    // setting it needs before calling this.
    std::unique_ptr<TfrmInitSetup> Open()
    {
        auto wizard = std::make_unique<TfrmInitSetup>();
        wizard->InitInitSetup();
        return wizard;
    }
    static void Finish(TfrmInitSetup& wizard)
    {
        wizard.bbDown->click();
        wizard.bbDown->click();
        // Checked before the last click, so that finishing is not mistaken for another step. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(wizard.bbDown->text(), "完成(&F)");
        wizard.bbDown->click();
    }
    // Chooses an accounting system as the user does, answering the question.
    static void Choose(TfrmInitSetup& wizard, int position, int answer)
    {
        // The answer must be queued before the handler runs, because the question blocks until it
        // is answered.
        ScopedResponder modal;
        modal.AnswerSystemMessage(answer);
        wizard.cbcAccVocation->setCurrentIndex(position);
        wizard.AccVocationChange(position);
        EXPECT_EQ(modal.Shown().last().Text, "修改该值将会刷新科目信息，确认要修改吗?");
    }
    // Tells which chart is loaded: 主营业务收入 has code 5001 in the chart the tests start with, and
    // 产品销售收入 has 501 in the one chosen later.
    QString Code(const QString& name) { return Value("SELECT CodeName FROM AAAAAGE WHERE LongName = ?", {name}).toString(); }
};

TEST_F(InitSetupTest, CodeLengthCellsAreChecked)
{
    auto wizard = Open();
    TStringExGrid* grid = wizard->gdSetupA;
    EXPECT_EQ(grid->Cells(0, 1), "科目编码级次");
    EXPECT_EQ(grid->Cells(2, 1), "50");
    // Column 4 is the first level, with a range of its own: 7 fails that range, while 6 is inside
    // it but over the limit of 5. Text that is no number becomes 0, which fails at the first
    // level, whereas a blank later level becomes 0 and passes.
    const struct {
        int col;
        const char* typed;
        const char* rewritten;
        const char* message;  // null when the cell passes
    } cases[] = {
        {4, "7", "7", "第一级科目长度只能是[2,3,4,5,6]！"},
        {4, "6", "6", "科目长度不能超过5！"},
        {4, "ab", "0", "第一级科目长度只能是[2,3,4,5,6]！"},
        {5, "8", "8", "科目长度不能超过5！"},
        {4, " 3 ", "3", nullptr},
        {6, "", "0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        grid->SetRow(1);
        grid->SetCol(c.col);
        grid->SetCells(c.col, 1, c.typed);
        ScopedResponder modal;
        // An answer is queued only for the cases that should bring up a message.
        if (c.message)
            modal.AnswerMessage("myok");
        bool canSelect = true;
        // The check runs on the cell being left, so the move goes to a different column; canSelect
        // turning false keeps the user in the wrong cell.
        grid->OnSelectCell(grid, c.col == 4 ? 5 : 4, 1, canSelect);
        EXPECT_EQ(canSelect, c.message == nullptr);
        EXPECT_EQ(grid->Cells(c.col, 1), c.rewritten);
        if (c.message) {
            EXPECT_EQ(modal.Shown().last().Text, c.message);
        }
        // Puts a valid length back, so that a bad value from this case cannot fail the next one.
        grid->SetCells(c.col, 1, "2");
    }
}

TEST_F(InitSetupTest, ChoosingASystemSetsTheFirstLevelOrRestoresTheChoice)
{
    auto wizard = Open();
    Choose(*wizard, 7, IDYES);  // 施工企业
    EXPECT_EQ(wizard->gdSetupA->Cells(4, 1), "3");
    // A length typed by hand, unlike the 3 the choice had set, shows whether a declined choice
    // still touches the cell.
    wizard->gdSetupA->SetCells(4, 1, "5");
    Choose(*wizard, 3, IDNO);
    // The box returns to 10, not to the 7 accepted a moment ago.
    EXPECT_EQ(wizard->cbcAccVocation->currentIndex(), 10);  // the system read at opening
    EXPECT_EQ(wizard->gdSetupA->Cells(4, 1), "5");
}

TEST_F(InitSetupTest, FinishingWritesTheValuesAndKeepsAnUnchangedChart)
{
    // Written before the wizard opens, because group 2 decides which button is checked and which
    // voucher types are listed.
    ASSERT_TRUE(SetSysValue("vtGroupNo", "2", ""));
    auto wizard = Open();
    EXPECT_FALSE(wizard->btnSaveIn->isVisible());
    EXPECT_FALSE(wizard->bbUp->isEnabled());
    EXPECT_TRUE(wizard->VoucherClassButtons->button(1)->isChecked());
    ASSERT_EQ(wizard->lbxVoucherType->count(), 3);
    EXPECT_EQ(wizard->lbxVoucherType->item(0)->text(), "收款凭证");
    // The edits are matched to settings by position: 0 is stored as CO_LongName and 9 as
    // CO_LegalMan.
    wizard->CompanyEdits[0]->setText("东方机械厂");
    wizard->CompanyEdits[9]->setText("张明");
    wizard->cbxSYS_GD_IN->setChecked(true);
    wizard->CheckBox3->setChecked(true);
    Finish(*wizard);
    EXPECT_TRUE(wizard->Result);
    EXPECT_EQ(GetSysValue("CO_LongName"), "东方机械厂");
    EXPECT_EQ(GetSysValue("CO_LegalMan"), "张明");
    // The label is stored beside the value, even for a field this test leaves untouched.
    EXPECT_EQ(Value("SELECT Comment FROM AAAAAHJ WHERE SysName = 'CO_Telephone'").toString(), "电话号码");
    EXPECT_EQ(GetSysValue("InitSetup"), "T");
    EXPECT_EQ(GetSysValue("SYS_GD_IN"), "1");
    EXPECT_EQ(GetSysValue("vtGroupNo"), "2");
    EXPECT_EQ(GetSysValue("AccountVocation"), "10");
    // CheckBox3 ends up as a row of AAAAAHK, while cbxSYS_GD_IN becomes a named system value.
    EXPECT_EQ(Value("SELECT Stats FROM AAAAAHK WHERE ConID = 73").toInt(), 1);
    EXPECT_EQ(Code("主营业务收入"), "5001");  // the chart is the one it was
}

TEST_F(InitSetupTest, ARefusedChartLeavesTheSystemItWas)
{
    // An account that already carries an opening figure is what makes the server refuse to replace
    // the chart.
    Sql("UPDATE AAAAAGE SET DebitTTL00 = 10 WHERE CodeName = '1001'");
    auto wizard = Open();
    Choose(*wizard, 3, IDYES);
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    Finish(*wizard);
    EXPECT_EQ(modal.Shown().last().Text, "导入科目失败");
    // A refused chart does not undo the rest: the wizard still counts as finished and the lengths
    // are stored. Only the accounting system stays at 10, so that it matches the chart in place.
    EXPECT_TRUE(wizard->Result);
    EXPECT_EQ(GetSysValue("AccountVocation"), "10");
    EXPECT_EQ(GetSysValue("ATypeIDLength1"), "3");  // the lengths typed are kept
    EXPECT_EQ(Code("主营业务收入"), "5001");
}

TEST_F(InitSetupTest, OnceTheBooksAreStartedOnlyTheCompanyIsSaved)
{
    // Set before opening, since this value makes the wizard treat the books as started.
    Fixture.WriteSetValue("INIOVER", "1");
    // Saving must also replace the company name between the brackets of the main window's title,
    // so a window with such a title has to exist.
    QMainWindow main;
    main.setWindowTitle("总账【旧公司】");
    auto wizard = Open();
    // Qt reports a child as visible only when its window is shown, so the check of the button
    // needs this.
    wizard->show();
    EXPECT_TRUE(wizard->btnSaveIn->isVisible());
    EXPECT_FALSE(wizard->CheckBox3->isEnabled());
    EXPECT_FALSE(wizard->rgVoucherClass->isEnabled());
    wizard->CompanyEdits[0]->setText("新公司");
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        wizard->btnSaveIn->click();
        EXPECT_EQ(modal.Shown().last().Text, "单位信息保存成功！");
    }
    EXPECT_EQ(GetSysValue("CO_LongName"), "新公司");
    EXPECT_EQ(main.windowTitle(), "总账【新公司】");
    wizard->bbDown->click();
    wizard->bbDown->click();
    // The pages can still be looked through, but on the last one there is nothing left to finish.
    EXPECT_FALSE(wizard->bbDown->isEnabled());
}

// A new set through the wizard to opened books and back.
TEST_F(InitSetupTest, ANewSetIsSetUpFilledCheckedOpenedAndReversed)
{
    SetCalendarPeriods(2024);
    {
        auto wizard = Open();
        wizard->CompanyEdits[0]->setText("东方机械厂");
        wizard->bbDown->click();
        Choose(*wizard, 3, IDYES);  // 工业企业
        Finish(*wizard);
    }
    EXPECT_EQ(GetSysValue("AccountVocation"), "3");
    EXPECT_EQ(GetSysValue("ATypeIDLength1"), "3");
    EXPECT_EQ(Code("产品销售收入"), "501");
    // The wizard has replaced the chart, so the ids of the system accounts are read anew and must
    // point into the new one.
    ASSERT_TRUE(LoadSystemAccountIDs());
    EXPECT_EQ(GetSystemAccountID("ACCOUNT_SELL_INCOME_ID"), Value("SELECT SelfID FROM AAAAAGE WHERE CodeName = '501'").toString());
    Sql("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, NodeIndex, isClient) VALUES"
        " ('00001', '00000', 'K1', '华东公司', 1, 1), ('00002', '00000', 'K2', '华南公司', 1, 1)");
    const QString customer[] = {"00001", "00002"};

    TfrmInitialAccountDataInput chart;
    chart.Start(331);
    // Finds an account's row by its code in column 1, or gives -1 when it is not listed.
    auto rowOf = [&](const QString& code) {
        for (int row = 1; row < chart.MainGrid->RowCount(); ++row)
            if (chart.MainGrid->Cells(1, row) == code)
                return row;
        return -1;
    };
    // Types one opening figure for an account as a whole. The handler is set before the trigger
    // because the dialog blocks inside it.
    auto typeWhole = [&](const QString& code, const QString& opening) {
        chart.MainGrid->SetRow(rowOf(code));
        ScopedResponder modal;
        modal.OnDialogOf<TFrmBeginData2>([&](TFrmBeginData2& d) {
            d.Begin_Edit->setText(opening);
            d.btnOK->click();
        });
        chart.tbEdit->trigger();
    };
    typeWhole("101", "1500.25");
    // 应收账款 by customer: two rows add up to the account.
    chart.MainGrid->SetRow(rowOf("113"));
    {
        ScopedResponder modal;
        // The account opens a list of customers, and each row of that list opens a dialog of its
        // own. The inner responder lives for one turn of the loop, so each dialog gets its own
        // customer and amount.
        modal.OnDialogOf<TFrmBeginData_InputD>([&](TFrmBeginData_InputD& w) {
            for (int i = 0; i < 2; ++i) {
                w.MainGrid->SetRow(i + 1);
                ScopedResponder row;
                row.OnDialogOf<TFrmBeginData5>([&](TFrmBeginData5& d) {
                    EXPECT_FALSE(d.Dtype_Edit->isEnabled());
                    // The customer id is put straight into the row's data instead of being picked
                    // in a window.
                    d.Row.ItemIDs[3] = customer[i];
                    d.Begin_Edit->setText(i == 0 ? "300" : "200.50");
                    d.btnOK->click();
                });
                w.MainGridDblClick();
            }
            w.tbSelect->trigger();
        });
        chart.tbEdit->trigger();
    }
    // 300 and 200.50 add up to 500.5, compared in the same rounded form the grid shows.
    EXPECT_EQ(chart.MainGrid->Cells(10, rowOf("113")), RoundByKind(3, 500.5));
    // The debit side is 1500.25 + 500.5 = 2000.75, so 2000 on the other side leaves the books 0.75
    // apart.
    typeWhole("301", "2000");

    // Each attempt uses a new dialog, and the last message shown is taken as its outcome.
    auto open = [&](const QString& expected) {
        TfrmAccInitAccount dialog;
        ScopedResponder modal;
        modal.OnDialogOf<TfrmEditInputBox>([](TfrmEditInputBox& box) {
            box.Edit1->setText("3");
            box.ok_button->click();
        });
        modal.AnswerMessage("myok").AnswerMessage("myok");
        dialog.bbStartAcc->click();
        EXPECT_EQ(modal.Shown().last().Text, expected);
    };
    open("账务数据借贷不平，不能开账！");
    // Adds the missing 0.75, after which both sides stand at 2000.75 and the same opening goes
    // through.
    typeWhole("301", "2000.75");
    open("系统期初建账已经结束，可以开始过账了！");
    EXPECT_FALSE(IsInitNotOver());
    // Once opened, the figures stand as period 0, with both customers summed on the account.
    EXPECT_EQ(Value("SELECT DebitTotal FROM AAAAAIM WHERE Period = 0 AND AccountID ="
                    " (SELECT SelfID FROM AAAAAGE WHERE CodeName = '113')").toDouble(), 500.5);
    {
        // Reversing must make the opening figures editable again, which the final check reads from
        // the stored state, not from the dialog.
        TfrmAccInitAccount dialog;
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        dialog.bbUnStartAcc->click();
        EXPECT_EQ(modal.Shown().last().Text, "系统恢复到期初状态，可以继续修改期初！");
    }
    EXPECT_TRUE(IsInitNotOver());
}

}  // namespace
