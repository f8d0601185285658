// The custom items of voucher lines: the definitions list and dialog, the account matrix and the
// one-account dialog, against the server.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "setup/AtypeCustomItem.h"
#include "setup/AtypeCustomSet.h"
#include "setup/CustomItemEdit.h"
#include "setup/CustomItemSetList.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QTest>

namespace {

class CustomItemsTest : public SetupTest {
protected:
    QString Selection(const QString& account)
    {
        // One digit per item, counted from the right: a string ending in 101 selects items 1 and
        // 3.
        return Value("SELECT CustomItemSelect FROM AAAAAGE WHERE SelfID = ?", {account}).toString();
    }
    // The matrix row of the account (by its name), -1 when it is not listed.
    static int RowOf(TfrmAtypeCustomItem& m, const QString& name)
    {
        // Row 0 holds the headings. The search compares whatever column 0 shows, so it finds codes
        // too once the matrix displays them.
        for (int row = 1; row < m.GridMain->RowCount(); ++row)
            if (m.GridMain->Cells(0, row) == name)
                return row;
        return -1;
    }
};

TEST_F(CustomItemsTest, TheListRenamesAnItemAndAsksWhenOnlyTheFlagChanged)
{
    TfrmCustomItemSetList list;
    list.LoadItems();
    EXPECT_EQ(list.MainGrid->Cells(1, 1), "自定义项目1");
    EXPECT_EQ(list.MainGrid->Cells(4, 1), "自定义项1");
    EXPECT_EQ(list.MainGrid->Cells(5, 1), "否");
    EXPECT_EQ(list.MainGrid->Cells(2, 11), "实数");
    // Both edits below act on the selected row, which is item 1, the one read from the table at
    // the end.
    list.MainGrid->SetRow(1);
    ScopedResponder modal;
    // The dialog is modal and tbEditClick returns only once it closes, so its handler must be in
    // place first. An empty name leaves the dialog open, which is why the same handler can type a
    // name and press OK again.
    modal.OnDialogOf<TfrmCustomItemEdit>([&modal](TfrmCustomItemEdit& d) {
        EXPECT_EQ(d.EditNo->text(), "自定义项目1");
        d.EditName->clear();
        modal.AnswerMessage("myok");
        ClickButton(d, "OkButton");
        EXPECT_EQ(modal.Shown().last().Text, "自定义项目名称不能为空。");
        d.EditName->setText("合同号");
        ClickButton(d, "OkButton");
    });
    list.tbEditClick();
    EXPECT_EQ(list.MainGrid->Cells(4, 1), "合同号");

    // Leaving by the exit button with only the flag changed brings up the question; answering it
    // with myok saves the flag.
    modal.OnDialogOf<TfrmCustomItemEdit>([&modal](TfrmCustomItemEdit& d) {
        d.cbNeed->setChecked(true);
        modal.AnswerMessage("myok");
        ClickButton(d, "ExitButton");
    });
    list.tbEditClick();
    EXPECT_EQ(modal.Shown().last().Text, "自定义项目或是否必输发生变化，是否保存？");
    EXPECT_EQ(list.MainGrid->Cells(5, 1), "是");
    // Despite its name, the column holds 1 when the item must be entered.
    EXPECT_EQ(Value("SELECT NotNeed FROM AAAAAGS WHERE ItemId = 1").toInt(), 1);
}

TEST_F(CustomItemsTest, TheMatrixStoresEachAccountsItemsFromTheRight)
{
    const QString cash = "0000100003";
    // Starts from an empty selection, so the string compared below comes from this test's clicks
    // alone.
    Sql("UPDATE AAAAAGE SET CustomItemSelect = '' WHERE SelfID = ?", {cash});
    const QString name = Value("SELECT LongName FROM AAAAAGE WHERE SelfID = ?", {cash}).toString();
    TfrmAtypeCustomItem matrix;
    matrix.LoadMatrix();
    EXPECT_EQ(matrix.GridMain->ColCount(), 17) << "one column per item besides the account";
    const int row = RowOf(matrix, name);
    ASSERT_GT(row, 0);
    for (int c = 1; c < 17; ++c)
        EXPECT_EQ(matrix.GridMain->Cells(c, row), "");
    matrix.GridMain->SetRow(row);
    // Each double-click switches the cell under the cursor and is stored without a separate save.
    for (int col : {1, 3}) {
        matrix.GridMain->SetCol(col);
        matrix.GridMainDblClick();
    }
    // Thirty digits in all: 27 zeros, then item 3, item 2 and item 1 from left to right.
    EXPECT_EQ(Selection(cash), QString(27, '0') + "101");
    matrix.GridMain->SetCol(0);
    matrix.GridMainDblClick();
    EXPECT_EQ(Selection(cash), QString(27, '0') + "101") << "the account column changes nothing";

    ScopedResponder modal;
    // The dialog has to open with what the matrix stored, item 1 ticked and item 2 not; it then
    // swaps item 1 for item 16.
    modal.OnDialogOf<TFrmAtypeCustomSet>([&name](TFrmAtypeCustomSet& d) {
        EXPECT_EQ(d.windowTitle(), "科目自定义项设置-" + name);
        ASSERT_EQ(d.ItemBoxes.size(), 16);
        EXPECT_TRUE(d.ItemBoxes[0]->isChecked());
        EXPECT_FALSE(d.ItemBoxes[1]->isChecked());
        EXPECT_EQ(d.ItemBoxes[9]->geometry().topLeft(), QPoint(125, 40));
        d.ItemBoxes[0]->setChecked(false);
        d.ItemBoxes[15]->setChecked(true);
        ClickButton(d, "OkButton");
    });
    ClickButton(matrix, "SetButton");
    EXPECT_EQ(matrix.GridMain->Cells(16, row), "Y");
    // Items 3 and 16 remain: 14 unused places, then 16 digits with item 16 first and item 3 third
    // from the end.
    EXPECT_EQ(Selection(cash), QString(14, '0') + "1000000000000100");

    // F8 turns the account column from names to codes; the rows keep their order, so code 1001 is
    // found on the row the name had.
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(&matrix, &f8);
    EXPECT_EQ(matrix.GridMain->GridCols()->Items(0)->Caption(), "科目编码");
    EXPECT_EQ(RowOf(matrix, "1001"), row);
}

}  // namespace
