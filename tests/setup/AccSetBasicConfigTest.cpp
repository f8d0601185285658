// The basic-record rules dialog against the server.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "setup/AccSetBasicConfig.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using AccSetBasicConfigTest = SetupTest;

// The position in the tree is also the number in the rule's name: item 1 belongs to BasicInfoRule1
// and item 6 to BasicInfoRule6.
void SelectKind(TfrmAccSetBasicConfig& dialog, int position)
{
    dialog.Object_TreeView->setCurrentItem(dialog.Object_TreeView->topLevelItem(position));
}

TEST_F(AccSetBasicConfigTest, ShowsEachKindsRuleAndSavesThemAll)
{
    Sql("INSERT INTO AAAAAHJ (SysName, SysValue) VALUES ('BasicInfoRule0', '1'), ('BasicInfoRule6', '2')");
    ScopedResponder modal;
    modal.OnDialogOf<TfrmAccSetBasicConfig>([](TfrmAccSetBasicConfig& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "基本信息设置");
        EXPECT_EQ(dialog.ConfigItems->checkedId(), 1) << "a stored 1 for accounts shows as it is";
        // For accounts the choice is shown but locked; moving to another kind has to unlock the
        // same button.
        EXPECT_FALSE(dialog.ConfigItems->button(1)->isEnabled());
        EXPECT_FALSE(dialog.Back_Label->isVisibleTo(&dialog));
        SelectKind(dialog, 1);
        EXPECT_TRUE(dialog.Back_Label->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.ConfigItems->button(1)->isEnabled());
        dialog.ConfigItems->button(1)->click();
        // Leaving kind 1 and coming back shows that the dialog holds a choice for each kind until
        // Save. Kind 6 is only looked at, so its stored 2 must survive the save.
        SelectKind(dialog, 6);
        EXPECT_EQ(dialog.ConfigItems->checkedId(), 2);
        SelectKind(dialog, 1);
        EXPECT_EQ(dialog.ConfigItems->checkedId(), 1) << "the unsaved choice is kept";
        ClickButton(dialog, "SaveButton");
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        // Saving does not end the dialog, so the handler closes it to let the modal call return.
        dialog.reject();
    });
    ShowAccSetBasicConfig();
    EXPECT_EQ(modal.Shown().size(), 1) << "no message of its own";
    const auto rules = Sql("SELECT SysName, SysValue FROM AAAAAHJ WHERE SysName LIKE 'BasicInfoRule%' "
                           "ORDER BY SysName");
    // The rows are sorted by name and numbered 0 to 6, so the index into the list equals the rule
    // number.
    ASSERT_EQ(rules.size(), 7);
    EXPECT_EQ(rules[1], (QVariantList{"BasicInfoRule1", "1"}));
    EXPECT_EQ(rules[6], (QVariantList{"BasicInfoRule6", "2"}));
}

}  // namespace
