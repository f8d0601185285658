// The operator and rights windows against the server: the rights editor's positions, a group made,
// given rights and an exclusion, an operator put into it, the change of operator that takes the
// group's rights, the operator window's refusals, and the change of password.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "maintenance/AddGroupForm.h"
#include "maintenance/CheckList.h"
#include "maintenance/GroupExcludeForm.h"
#include "maintenance/Maintenance.h"
#include "maintenance/frmAccInputPass.h"
#include "platform/RightsString.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/EditInputBox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// SetUp uses each id twice, as the SelfID of an AAAAADG employee and as the id given to
// AddOperator, so an employee picked in the selection window can be recognised as an operator
// already there.
const QString kSupervisor = QStringLiteral("00100");
const QString kClerk = QStringLiteral("00200");

class RightsWindowsTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        // The id fills SelfID and CodeName, the name LongName and ShortName. Both employees hang
        // under '00000' and carry deleted = 0.
        for (const auto& [id, name, index] : {std::tuple{kSupervisor, "李主管", 101}, std::tuple{kClerk, "王会计", 102}})
            Sql("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, ShortName, NodeSum, NodeIndex, IndexID,"
                " deleted) VALUES (?, '00000', ?, ?, ?, 0, 1, ?, 0)",
                {id, id, QString::fromUtf8(name), QString::fromUtf8(name), index});
        // The passwords "sup" and "clerk" are typed or verified by the tests below, so a change
        // here has to be carried there.
        Fixture.AddOperator(TServerFixture::kDbName, kSupervisor, "李主管", "sup", true);
        Fixture.AddOperator(TServerFixture::kDbName, kClerk, "王会计", "clerk");
        RegisterMaintenanceServices();
    }
    // Sets the check state on the item itself, so no click position or visible page is needed, and
    // returns the caption so that the caller can assert which entry the index hit.
    static QString Tick(TCheckList* list, int index)
    {
        list->item(index)->setCheckState(Qt::Checked);
        return list->item(index)->text();
    }
    // The handler is queued before tbAddClick because the dialog opens and ends inside that call.
    // The name is typed with blanks around it; the callers look it up bare, so "  出纳 " has to be
    // stored as "出纳".
    static void AddGroup(TfrmLimitGroup& window, const QString& name)
    {
        ScopedResponder modal;
        modal.OnDialogOf<TAddGroupForm>([&](TAddGroupForm& d) {
            EXPECT_EQ(d.windowTitle(), "增加用户组");
            d.edtName->setText("  " + name + " ");
            d.btOk->click();
        });
        window.tbAddClick();
    }
};

// Positions in a rights string count from 1, hence the "- 1" at each index. Each case loads a
// string with Prepare, saves at once with BitBtn3Click and looks at the one character that could
// go wrong.
TEST_F(RightsWindowsTest, TheRightsEditorWritesOnlyItsPositions)
{
    struct TCase {
        const char* What;
        QString Input;
        int Position;
        QChar After;
    };
    // Two marks, one of each kind: 224 lies outside the editor's table and has to be kept, 200
    // lies inside it and is rewritten on saving.
    QString marked(500, QLatin1Char(' '));
    marked[224 - 1] = '1';
    marked[200 - 1] = 'Y';
    // In the last case 172 zeros come before the "1", which puts it at position 173, a right of
    // the table. Saving without touching a box has to read the tick in and write it out again.
    const std::vector<TCase> cases = {
        {"an empty input has a 0 at a table position", "", 200, '0'},
        {"and a blank elsewhere", "", 224, ' '},
        {"a right outside the table survives", marked, 224, '1'},
        {"another letter at a table position shows clear and saves 0", marked, 200, '0'},
        {"a ticked right stays", RightsString::Lengthened(QString(172, '0') + "1"), 173, '1'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TfrmUserMightLimit_VS editor;
        editor.Prepare("组", c.Input, u'U');
        editor.BitBtn3Click();
        ASSERT_EQ(editor.Rights.size(), 500);
        EXPECT_EQ(editor.Rights[c.Position - 1], c.After);
    }
    TfrmUserMightLimit_VS editor;
    editor.Prepare("组", "", u'U');
    EXPECT_EQ(editor.windowTitle(), "用户【组】权限设置");
    // BitBtn1 ticks the page in front only. Page 2 holds 21 of the table's 135 rights, so 21 ones
    // and 114 zeros are expected; the input was empty, and a zero written outside the table would
    // break the second count.
    editor.PageControl1->setCurrentIndex(2);
    editor.BitBtn1->click();
    editor.BitBtn3Click();
    EXPECT_EQ(editor.Rights.count('1'), 21);
    EXPECT_EQ(editor.Rights.count('0'), 135 - 21);
    EXPECT_EQ(editor.PageControl1->tabText(5), "工资管理");
    EXPECT_EQ(editor.CheckListBoxes[5]->item(3)->text(), "工资费用分配");

    // Mode V shows and changes nothing; "退出(&X)" gives EXIT, the system menu the input.
    QString result;
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmUserMightLimit_VS>([](TfrmUserMightLimit_VS& d) {
            EXPECT_FALSE(d.BitBtn3->isEnabled());
            EXPECT_FALSE(d.BitBtn1->isEnabled());
            EXPECT_FALSE(d.CheckListBoxes[0]->isEnabled());
            d.BitBtn4->click();
        });
        EditUserRights("组", "1", u'V', result);
    }
    EXPECT_EQ(result, "EXIT");
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmUserMightLimit_VS>([](TfrmUserMightLimit_VS& d) {
            // This tick stands for position 200. If closing the window saved, the result would
            // have a 1 there instead of being the input brought to full length.
            Tick(d.CheckListBoxes[1], 0);
            d.close();
        });
        EditUserRights("组", "1", u'U', result);
    }
    EXPECT_EQ(result, RightsString::Lengthened("1"));
}

// The supervisor's road: a group, its rights, an exclusion, a clerk put into it; the clerk then
// takes over and has what the group grants.
TEST_F(RightsWindowsTest, AGroupsRightsReachTheClerkWhoTakesOver)
{
    TfrmLimitGroup groups;
    groups.LoadGroupList();
    // The apostrophe has to pass through the insert and come back into the grid; a statement that
    // pasted the name between quotes would end too early.
    AddGroup(groups, "记账'员");
    // The order of the two calls matters: the first group gets Id 1 and grid row 1, the second Id
    // 2 and row 2, and the queries and SetRow calls below rely on it.
    AddGroup(groups, "出纳");
    EXPECT_EQ(groups.MainGrid->Cells(1, 1), "记账'员");
    EXPECT_EQ(groups.MainGrid->Cells(3, 2), "用户组");
    // A new group starts with 500 explicit zeros, not with blanks or an empty string.
    EXPECT_EQ(Value("SELECT [Limit] FROM AAAAAGX WHERE GroupName = '出纳'").toString(), QString(500, '0'));

    groups.MainGrid->SetRow(1);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmUserMightLimit_VS>([](TfrmUserMightLimit_VS& d) {
            // The first right on page 1 is number 200, which is why the stored string is checked
            // at index 199.
            EXPECT_EQ(Tick(d.CheckListBoxes[1], 0), "凭证录入");
            d.BitBtn3->click();
        });
        groups.tbCheckClick();
    }
    const QString bookkeeping = Value("SELECT [Limit] FROM AAAAAGX WHERE Id = 1").toString();
    EXPECT_EQ(bookkeeping[200 - 1], '1');
    // The linked grid carries the rights string of the row, so it has to follow the database after
    // an edit.
    EXPECT_EQ(groups.MainGrid->LinkGrid()->Cells(1, 1), bookkeeping);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TGroupExcludeForm>([](TGroupExcludeForm& d) {
            EXPECT_EQ(d.windowTitle(), "用户组【记账'员】互斥设置");
            // Item 0 is 出纳 although 记账'员 was made first: the group being edited does not lead its
            // own exclusion list.
            EXPECT_EQ(Tick(d.clbMain, 0), "出纳");
            d.btOk->click();
        });
        groups.tbConversionClick();
    }
    // GroupA takes the Id of the edited group and GroupB that of the ticked one, here 1 and 2.
    EXPECT_EQ(Value("SELECT GroupA || '-' || GroupB FROM AAAAAGY").toString(), "1-2");

    // The operator window's "权限组": ticking 记账'员 greys 出纳; the server stores the union.
    TfrmSetUserLimit window;
    window.LoadOperatorList();
    // Mode 2 offers the choice of groups and hides adding; mode 1, used in a later test, hides the
    // choice.
    window.SetMode(2);
    EXPECT_FALSE(window.tbAdd->isVisible());
    EXPECT_TRUE(window.tbCheck->isVisible());
    int clerkRow = 0;
    for (int row = 1; row < window.MainGrid->RowCount(); ++row)
        if (window.MainGrid->Cells(3, row) == "王会计")
            clerkRow = row;
    // 0 would mean that the clerk is not listed, and row 1 belongs to the administrator, so both
    // are ruled out before the row is used.
    ASSERT_GT(clerkRow, 1);
    window.MainGrid->SetRow(clerkRow);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TGroupCheckForm>([](TGroupCheckForm& d) {
            Tick(d.clbMain, 0);
            // The tick alone has to grey the other entry, before OK is clicked: the pair 1-2
            // stored above bars the clerk from being in both groups.
            EXPECT_FALSE(d.clbMain->ItemEnabled(1));
            d.btOk->click();
        });
        window.tbCheckClick();
    }
    // The expected string goes through Union even for a single group, so that it is compared in
    // the form in which rights are combined.
    const QString expected = RightsString::Union({bookkeeping});
    EXPECT_EQ(Value("SELECT [Limit] FROM AAAAAHA WHERE PersonID = ?", {kClerk}).toString(), expected);
    // A second membership would show here as "1,2".
    EXPECT_EQ(Value("SELECT group_concat(GroupId) FROM AAAAAGZ WHERE UserId = ?", {kClerk}).toString(), "1");

    // A group with a member stays.
    groups.MainGrid->SetRow(1);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        groups.tbDelClick();
        EXPECT_EQ(modal.Shown()[0].Text, "已经有用户设置了该权限,不可以删除.");
    }

    // The clerk takes over: two wrong passwords, then his own (typed with blanks around it).
    {
        ScopedResponder modal;
        // A refusal leaves the window open with its text, so the second click sends "wrong" again.
        // The third try still counts and succeeds because " clerk " is stripped of its blanks. The
        // window itself is Shown()[0], which makes the first refusal Shown()[1].
        modal.OnDialogOf<TfrmAccSysCheck>([](TfrmAccSysCheck& d) {
                 EXPECT_EQ(d.edtPassword->maxLength(), 20);
                 d.cbUserName->setCurrentIndex(d.cbUserName->findText("王会计"));
                 d.edtPassword->setText("wrong");
                 d.btnOk->click();
                 d.btnOk->click();
                 EXPECT_EQ(d.edtPassword->text(), "wrong");
                 d.edtPassword->setText(" clerk ");
                 d.btnOk->click();
             })
            .AnswerMessage("myok")
            .AnswerMessage("myok");
        EXPECT_TRUE(ShowOperatorLogin());
        EXPECT_EQ(modal.Shown()[1].Text, "密码输入错误,请重输一次!");
    }
    EXPECT_EQ(GetCurrentUserID(), kClerk);
    EXPECT_EQ(DataModule1->UserLimit, expected);
    // The manager's name stays that of the supervisor and does not follow the operator who has
    // just taken over.
    EXPECT_EQ(GetManagerName(), "李主管");
}

// Follows the takeover above but spends the third try on a wrong password too. Each click raises a
// message, so three answers are queued; the last message differs, and the call returns false.
TEST_F(RightsWindowsTest, ThreeWrongPasswordsEndTheChangeOfOperator)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmAccSysCheck>([](TfrmAccSysCheck& d) {
             d.cbUserName->setCurrentIndex(d.cbUserName->findText("王会计"));
             d.edtPassword->setText("wrong");
             for (int i = 0; i < 3; ++i)
                 d.btnOk->click();
         })
        .AnswerMessage("myok")
        .AnswerMessage("myok")
        .AnswerMessage("myok");
    EXPECT_FALSE(ShowOperatorLogin());
    EXPECT_EQ(modal.Shown().back().Text, "您无权使用该软件!");
    // The previous operator stays, with his rights emptied until the next change.
    EXPECT_EQ(GetCurrentUserID(), TServerFixture::kAdminId);
    EXPECT_EQ(DataModule1->UserLimit, "");
}

TEST_F(RightsWindowsTest, TheOperatorWindowRefusesOnTheClient)
{
    TfrmSetUserLimit window;
    window.LoadOperatorList();
    window.SetMode(1);
    EXPECT_EQ(window.windowTitle(), "用户设置");
    EXPECT_FALSE(window.tbCheck->isVisible());
    EXPECT_EQ(window.MainGrid->RowCount(), 15);
    // Row 2 is 李主管; the password steps at the end of this test return to that row.
    EXPECT_EQ(window.MainGrid->Cells(4, 2), "会计主管");
    // The count is taken before the attempt, so that an operator row added in spite of the message
    // would be noticed.
    const QVariant before = Value("SELECT count(*) FROM AAAAAHA");
    {
        // An employee who is an operator already: nothing goes to the server.
        ScopedResponder modal;
        modal.OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& w) {
                 w.MainGrid->SetRow(2);
                 w.tbSelectClick();
             })
            .AnswerMessage("myok");
        window.tbAddClick();
        EXPECT_EQ(modal.Shown().back().Text, "该用户已经存在!");
    }
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHA"), before);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        window.MainGrid->SetRow(1);
        window.tbDelClick();
        EXPECT_EQ(modal.Shown()[0].Text, "系统管理员不能删除！");
    }
    // The administrator renames himself; the list follows.
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmEditInputBox>([](TfrmEditInputBox& d) {
            EXPECT_EQ(d.Edit1->text(), "系统管理员");
            d.Edit1->setText("总管'王");
            // The new name is taken although the box ends with reject(): the edited text counts
            // here, not the dialog's result. Row 1 is still selected from the refused deletion.
            d.reject();
        });
        window.tbEditClick();
    }
    EXPECT_EQ(window.MainGrid->Cells(3, 1), "总管'王");

    // A supervisor who is not the administrator sets only his own password.
    ASSERT_TRUE(VerifyOperatorPassword(kSupervisor, "sup"));
    DataModule1->SetLoggedInOperator(kSupervisor, "李主管", true, QString());
    // Row 3 is not the supervisor's own. Two messages come in a fixed order: first that the
    // function is the administrator's, then that others may change only their own password.
    window.MainGrid->SetRow(3);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok").AnswerMessage("myok");
        window.tbCommitClick();
        ASSERT_EQ(modal.Shown().size(), 2);
        EXPECT_EQ(modal.Shown()[0].Text, "此项功能只有系统管理员才能使用！");
        EXPECT_EQ(modal.Shown()[1].Text, "非超级用户只能修改自己的密码!");
    }
    window.MainGrid->SetRow(2);
    {
        ScopedResponder modal;
        // On his own row no message is queued or expected; the password window opens directly with
        // his name filled in.
        modal.OnDialogOf<TfrmAccInputPass>([](TfrmAccInputPass& d) {
            EXPECT_EQ(d.Edit1->text(), "李主管");
            d.Edit2->setText("new");
            d.BitBtn1->click();
        });
        window.tbCommitClick();
    }
    EXPECT_TRUE(VerifyOperatorPassword(kSupervisor, "new"));
}

TEST_F(RightsWindowsTest, ThePasswordChangesOnlyWithTheOldOne)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmChangePass>([](TfrmChangePass& d) {
             d.edtOldPWD->setText("wrong");
             // " next" and "next " differ as typed, yet no mismatch is reported: the blanks are
             // dropped before the comparison, so only the wrong old password stops this click.
             d.edtNewPWD->setText(" next");
             d.edtConfirm->setText("next ");
             d.btnOk->click();  // refused by the server: stays open, no message
             EXPECT_TRUE(d.isVisible());
             // The old password is still wrong here, but the mismatch message comes up, so the two
             // new entries are compared before the server is asked.
             d.edtConfirm->setText("other");
             d.btnOk->click();
             d.edtOldPWD->setText(TServerFixture::kAdminPassword);
             d.edtConfirm->setText("next");
             d.btnOk->click();
         })
        .AnswerSystemMessage(IDOK);
    EXPECT_TRUE(ShowChangePass());
    EXPECT_EQ(modal.Shown()[1].Text, "新密码和确认密码不一致，请重新输入！");
    // The new password was typed as " next" and is verified as "next", so it is stored without the
    // blank.
    EXPECT_TRUE(VerifyOperatorPassword(TServerFixture::kAdminId, "next"));
}

}  // namespace
