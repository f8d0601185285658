// The login wizard's conversion of a linked product's set against the server: the wizard lists
// the product's sets, the upgrade window in its creation mode gives the chosen set these books'
// tables, and the set opens as ours; a creation that fails opens nothing and lists nothing.
#include "shell/LoginFixture.h"
#include "support/LinkedAccountSet.h"

#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "maintenance/Maintenance.h"
#include "maintenance/UpdateForm.h"
#include "server/storage/Database.h"
#include "shell/Login.h"
#include "shell/Services.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

class LoginConversion : public LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        Previous = Services().Maintenance.ShowUpdateForm;
        Services().Maintenance.ShowUpdateForm = &ShowUpdateForm;
        WriteLinkedAccountSet(Fixture, "JXSET", "进销存账套");
        Login = std::make_unique<TfrmLogin>();
        Login->PrepareForMode();
        Login->btnNext->click();
        ASSERT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage) << Login->lblErrMsg->text().toStdString();
    }
    void TearDown() override
    {
        Login.reset();
        Services().Maintenance.ShowUpdateForm = Previous;
        LoginFixture::TearDown();
    }

    // Lists the linked product's sets and picks the row of dbName.
    void PickLinkedSet(const QString& dbName)
    {
        Login->cbxAccountLink->setCurrentIndex(1);
        Login->cbxAccountLinkChange();
        ASSERT_EQ(Login->cbxAccountLink->currentIndex(), 1);
        for (int row = 1; row < Login->MainGrid->RowCount(); ++row)
            if (Login->MainGrid->CellsPos(2, row) == dbName)
                Login->MainGrid->SetRow(row);
        ASSERT_EQ(Login->MainGrid->CellsPos(2, Login->MainGrid->Row()), dbName);
    }
    int ListedAsOurs(const QString& dbName) const
    {
        return TStorage(Fixture.DataDir())
            .OpenMaster()
            ->Scalar("SELECT count(*) FROM QuillDataBaseCW WHERE DBName = ?", {dbName})
            .toInt();
    }

    TService<bool(int mode)> Previous;
    std::unique_ptr<TfrmLogin> Login;
};

TEST_F(LoginConversion, TheChosenSetGetsTheseBooksTablesAndOpensAsOurs)
{
    PickLinkedSet("JXSET");
    EXPECT_EQ(Login->MainGrid->CellsPos(1, Login->MainGrid->Row()), "进销存账套");
    const QStringList ownRows = LinkedSetOwnRows(Fixture, "JXSET");
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok")
            .OnDialogOf<TupdateForm>([](TupdateForm& form) {
                EXPECT_EQ(form.lblContents->text(), "创建财务接口数据库及存储过程");
                form.bbUpgrade->click();
            })
            .AnswerSystemMessage(IDYES)
            .AnswerSystemMessage(IDOK);
        Login->btnNext->click();
        ASSERT_EQ(modal.Shown().size(), 4);
        EXPECT_TRUE(modal.Shown()[0].Text.contains("请确定你是否想使用财务内部接口来登陆该账套吗？"));
        EXPECT_EQ(modal.Shown()[2].Text, "您确定要升级数据库吗？");
        EXPECT_EQ(modal.Shown()[3].Text, "恭喜！数据库升级成功！");
    }
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kPasswordPage) << Login->lblErrMsg->text().toStdString();
    EXPECT_GT(Login->cbxUserList->count(), 0) << "the set's operators are listed";
    EXPECT_EQ(ListedAsOurs("JXSET"), 1);
    EXPECT_EQ(LinkedSetOwnRows(Fixture, "JXSET"), ownRows);

    // Chosen again from the linked list, it is named as converted already.
    Login->btnPrior->click();
    ASSERT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    PickLinkedSet("JXSET");
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerSystemMessage(IDOK);
    Login->btnNext->click();
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "该账套已经使用财务接口升级过，请在财务账套中选择相同名称的账套！");
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
}

// A step counts only on status 0 with its version then current: a failed creation leaves the
// window open, and leaving it opens nothing.
TEST_F(LoginConversion, AFailedCreationOpensAndListsNothing)
{
    TDatabase::Open(TStorage(Fixture.DataDir()).AccountSetPath("JXSET"), false)->Exec("CREATE TABLE AAAAAHJ (Note TEXT)");
    PickLinkedSet("JXSET");
    ScopedResponder modal;
    modal.AnswerMessage("myok")
        .OnDialogOf<TupdateForm>([](TupdateForm& form) {
            form.bbUpgrade->click();
            EXPECT_TRUE(form.isVisible()) << "the window stays open after a failure";
            form.bbExit->click();
        })
        .AnswerSystemMessage(IDYES)
        .AnswerSystemMessage(IDOK)
        .AnswerSystemMessage(IDOK);
    Login->btnNext->click();
    ASSERT_EQ(modal.Shown().size(), 5);
    EXPECT_EQ(modal.Shown()[3].Caption, "错误");
    EXPECT_FALSE(modal.Shown()[3].Text.isEmpty()) << "the server's reason";
    EXPECT_EQ(modal.Shown()[4].Text, "数据库升级失败！");
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    EXPECT_EQ(Login->lblErrMsg->text(), "打开账套出错，请同管理员联系。");
    EXPECT_EQ(ListedAsOurs("JXSET"), 0);
}

}  // namespace
