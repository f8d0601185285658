// The saved conditions of the detail ledger's condition dialog against the server: added under a
// name, stored and marked by OK, applied when the dialog opens again, deleted; and the refusals.
#include "BooksFixture.h"

#include "books/AccountName.h"
#include "books/DetailCountQuery.h"
#include "books/MyBooksBox.h"
#include "controls/ExEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Lists the children of the first top-level item, where the saved sets hang. A tree without that
// item gives an empty list, and deeper levels are not visited.
QStringList Names(const QTreeWidget* tree)
{
    QStringList names;
    const QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int n = 0; root && n < root->childCount(); ++n)
        names << root->child(n)->text(0);
    return names;
}

// The sets lie below the root, so the search must be recursive. The assertion leaves this function
// before the index is used if the name is missing or found twice. Making the item current is what
// applies the set to the dialog.
void SelectSet(TMyBooksBox& box, const QString& name)
{
    const auto found = box.Tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    box.Tree->setCurrentItem(found[0]);
}

// The name is captured by value, because the handler runs long after the argument passed here is
// gone.
auto NameAs(const QString& name)
{
    return [name](TFrm_AccountName& dialog) {
        dialog.Edit_Name->setText(name);
        dialog.Butt_Yes->click();
    };
}

}  // namespace

// Four openings of the dialog build on each other, each one relying on what the previous one
// stored, so their order matters.
TEST_F(BooksTest, ASavedConditionIsStoredByOkAndAppliedWhenTheDialogOpensAgain)
{
    ScopedResponder modal;
    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
             EXPECT_EQ(dialog.MyBooks->Tree->objectName(), "Tree_MyAccount");
             EXPECT_TRUE(Names(dialog.MyBooks->Tree).isEmpty());
             EXPECT_FALSE(dialog.MyBooks->Butt_Save->isEnabled());
             dialog.Edit_SAtype->setText("1001");
             dialog.Edit_EAtype->setText("1012");
             dialog.ComBox_SPeriod->setCurrentIndex(0);
             dialog.ComBox_EPeriod->setCurrentIndex(2);
             // The add button opens the name dialog, answered by the handler queued after this
             // one, and the tree already has the new set when the click returns.
             dialog.MyBooks->Butt_Add->click();
             EXPECT_EQ(Names(dialog.MyBooks->Tree), QStringList{"一季度"});
             EXPECT_TRUE(dialog.MyBooks->Butt_Save->isEnabled());
             // The set was added before this change, so finding it checked at the next opening
             // shows that OK wrote to the set as well.
             dialog.Accounte_Included->setChecked(true);  // stored by OK
             dialog.OkAction->click();
             EXPECT_TRUE(dialog.Confirmed);
         })
        .OnDialogOf<TFrm_AccountName>(NameAs("一季度"));
    TEveryRecord condition;
    ASSERT_TRUE(SelectDetailLedgerCondition(condition));
    EXPECT_EQ(condition.code, "1001");
    EXPECT_EQ(condition.EndPeriod, 3);

    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
             // OK marked this set as the one used last, so it is applied without a selection.
             EXPECT_EQ(dialog.MyBooks->MyBookName, "一季度");
             EXPECT_EQ(dialog.ComBox_SPeriod->currentText(), "01");
             EXPECT_EQ(dialog.ComBox_EPeriod->currentText(), "03");
             EXPECT_TRUE(dialog.Accounte_Included->isChecked());
             EXPECT_EQ(dialog.Edit_SAtype->text(), "1001");
             EXPECT_EQ(dialog.Edit_EAtype->text(), "1012");
             // Index 1 is period 02. The new set is stored with it, but the reload brings back the
             // first quarter, so the box shows 03 until the new set is selected.
             dialog.ComBox_EPeriod->setCurrentIndex(1);
             dialog.MyBooks->Butt_Add->click();  // the reload applies the set used last again
             EXPECT_EQ(Names(dialog.MyBooks->Tree), QStringList({"一季度", "二月"}));
             EXPECT_EQ(dialog.ComBox_EPeriod->currentText(), "03");
             SelectSet(*dialog.MyBooks, "二月");
             EXPECT_EQ(dialog.ComBox_EPeriod->currentText(), "02");
             dialog.OkAction->click();
         })
        .OnDialogOf<TFrm_AccountName>(NameAs("二月"));
    ASSERT_TRUE(SelectDetailLedgerCondition(condition));
    EXPECT_EQ(condition.EndPeriod, 2);

    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
        EXPECT_EQ(dialog.MyBooks->MyBookName, "二月");
        // Deletes the set in use. The remaining one takes its place and is applied, which moves
        // the end period from 02 back to 03.
        dialog.MyBooks->Butt_Delete->click();
        EXPECT_EQ(Names(dialog.MyBooks->Tree), QStringList{"一季度"});
        EXPECT_EQ(dialog.MyBooks->MyBookName, "一季度");
        EXPECT_EQ(dialog.ComBox_EPeriod->currentText(), "03");
        // With the root current no set is selected: the condition returned has period 12, yet the
        // next opening still finds 03 in the stored set.
        dialog.MyBooks->Tree->setCurrentItem(dialog.MyBooks->RootNode);
        dialog.ComBox_EPeriod->setCurrentIndex(11);
        dialog.OkAction->click();  // the root: nothing stored
    });
    ASSERT_TRUE(SelectDetailLedgerCondition(condition));
    EXPECT_EQ(condition.EndPeriod, 12);
    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
        EXPECT_EQ(dialog.ComBox_EPeriod->currentText(), "03");
        dialog.CloseAction->click();
    });
    // Closing the dialog instead of confirming it makes the call return false.
    EXPECT_FALSE(SelectDetailLedgerCondition(condition));
}

// A cancelled name leaves no name to save under; a name in use and a blank name are refused.
TEST_F(BooksTest, TheSavedConditionButtonsRefuseWithTheirMessages)
{
    // Each message is queued right after the step that raises it. For the blank name it follows
    // the name dialog's handler, since it appears while that dialog is still open.
    ScopedResponder modal;
    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
             dialog.Edit_SAtype->setText("1001");
             dialog.Edit_EAtype->setText("1001");
             dialog.MyBooks->Butt_Add->click();  // named "全年"
             dialog.MyBooks->Butt_Add->click();  // cancelled: nothing stored, no message
             // The cancelled add left the current name empty, so saving is refused for want of a
             // name.
             dialog.MyBooks->Butt_Save->click();
             dialog.MyBooks->Butt_Add->click();  // "全年" again
             dialog.MyBooks->Butt_Add->click();  // empty name refused in the name dialog
             EXPECT_EQ(Names(dialog.MyBooks->Tree), QStringList{"全年"});
             dialog.CloseAction->click();
         })
        .OnDialogOf<TFrm_AccountName>(NameAs("全年"))
        .OnDialogOf<TFrm_AccountName>([](TFrm_AccountName& dialog) { dialog.Butt_No->click(); })
        .AnswerMessage("myok")
        .OnDialogOf<TFrm_AccountName>(NameAs("全年"))
        .AnswerMessage("myok")
        .OnDialogOf<TFrm_AccountName>([](TFrm_AccountName& dialog) {
            // The refusal keeps the name dialog open, so it must be left by its No button.
            dialog.Butt_Yes->click();
            EXPECT_TRUE(dialog.isVisible());
            dialog.Butt_No->click();
        })
        .AnswerMessage("myok");
    TEveryRecord condition;
    EXPECT_FALSE(SelectDetailLedgerCondition(condition));
    QStringList messages;
    // The responder also records the dialogs it answered, so only the messages are picked out.
    for (const TShownModal& shown : modal.Shown())
        if (shown.kind == TShownModal::Message)
            messages << shown.Text;
    EXPECT_EQ(messages, QStringList({"我的账簿名称不能为空！", "名称“全年”已经存在，请换一个名称！",
                                     "我的账簿名称不能为空！"}));
}

// The sets belong to the operator of the session: a call naming another operator is refused.
TEST_F(BooksTest, SavedConditionsOfAnotherOperatorAreRefused)
{
    // Calls the server procedure directly with another operator's ID, which the dialog's buttons
    // offer no way to do. The refusal comes back in the parameters, as a negative code and a text,
    // and not as an exception.
    auto client = Fixture.LoggedInClient();
    const TParams params = CallProcedure(*client->GetAppServer(), "AAAABII",
                                         {{"@prm_Mode", "R"}, {"@prm_Summary", "0"},
                                          {"@prm_Etypeid", TVoucherBook::kOwnOnly},
                                          {"@prm_ModuleName", "MXZ"}, {"@prm_AppCode", 0}});
    EXPECT_LT(params.ParamByName("@prm_AppCode")->AsInteger(), 0);
    EXPECT_EQ(params.ParamByName("@prm_ErrorMsg")->AsString(), "操作员不是当前登录的操作员！");
}
