// The formula wizards: a formula shown as its terms with the accounts' codes, accounts chosen
// from the tree, dropped on a row and given their amount kinds through the lists, the result
// handed back to the report window's current cell.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "statements/BalanceSheetReport.h"
#include "statements/FormulaWizard.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each entry holds the stored id, the parent's id, the code and the name. The third names the
// second as its parent, so 1002 is a parent account and 1001 and 100201 are leaves; the tests
// depend on that difference.
const QList<TWizardAccount> kAccounts = {
    {"0000100001", "00000", "1001", "库存现金"},
    {"0000100002", "00000", "1002", "银行存款"},
    {"000010000201", "0000100002", "100201", "工行"},
};

// Searches the tree at every depth for the code kept in the first column's user data. It returns
// null when the code is absent, and the callers do not check for that, so ask only for codes in
// kAccounts.
QTreeWidgetItem* NodeOf(QTreeWidget& tree, const QString& code)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == code)
            return *it;
    return nullptr;
}

// The list over the cell, chosen as the user does.
void Choose(TFormulaWizardDialog& wizard, int col, int row, int index)
{
    bool canSelect = true;
    wizard.gdTerms->SetCol(col);
    wizard.gdTerms->SetRow(row);
    // The handler is called directly once column and row are set, because it decides which of the
    // two lists appears over the cell. If the calculation type list stays hidden, the amount list
    // is taken.
    wizard.gdTerms->OnSelectCell(wizard.gdTerms, col, row, canSelect);
    QComboBox* list = wizard.cbCalcType->isHidden() ? wizard.cbAmount : wizard.cbCalcType;
    // A failed ASSERT returns from this helper alone, which must therefore be void; the calling
    // test carries on.
    ASSERT_FALSE(list->isHidden());
    list->setCurrentIndex(index);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand.
    emit list->activated(index);
}

TEST(FormulaWizardTest, TermsAreChosenFromTheTreeAndTheListsAndTheResultHandedBack)
{
    ScopedResponder modal;
    QString formula = "=zcfz(1001,期初借方)";
    EXPECT_FALSE(ShowFormulaWizard2(ReportTag::ProfitDistribution, kAccounts, formula)) << "no window for tag -4";
    // This handler runs inside the second ShowFormulaWizard2 call below, so its first checks refer
    // to the formula assigned there: id 0000100001 is shown as 1001, and the keyword 期末贷方 as "4".
    modal.OnDialogOf<TfmFormulaWizard>([](TfmFormulaWizard& wizard) {
        EXPECT_EQ(wizard.gdTerms->RowCount(), 18);
        EXPECT_EQ(wizard.tvAccounts->topLevelItemCount(), 2);
        EXPECT_EQ(wizard.tvAccounts->topLevelItem(1)->child(0)->text(0), "100201      工行");
        EXPECT_EQ(wizard.gdTerms->Cells(2, 1), "1001") << "the stored id shown as the code";
        EXPECT_EQ(wizard.gdTerms->Cells(3, 1), "4");
        // Dragged from the tree and let go over row 2: the code there with a "+".
        QTreeWidgetItem* bank = NodeOf(*wizard.tvAccounts, "100201");
        // A child under a collapsed parent has no visible rectangle, so the tree is expanded
        // before the drag's starting point is measured.
        wizard.tvAccounts->expandAll();
        QWidget* viewport = wizard.tvAccounts->viewport();
        const QPoint from = wizard.tvAccounts->visualItemRect(bank).center();
        // Press, move and release all go to the tree's viewport, as they do while the mouse is
        // held there. The centre of the grid cell is therefore converted to global coordinates and
        // back into the viewport's.
        const QPoint to = viewport->mapFromGlobal(wizard.gdTerms->mapToGlobal(wizard.gdTerms->CellRect(2, 2).center()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // Built by hand so that the move carries the pressed left button along with a position
        // outside the tree.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        EXPECT_EQ(wizard.gdTerms->Cells(2, 2), "100201");
        EXPECT_EQ(wizard.gdTerms->Cells(1, 2), "+");
        EXPECT_EQ(wizard.edtResult->text(), "=zcfz(1001,期末贷方)+100201") << "no amount kind yet: the bare code";
        Choose(wizard, 3, 2, 3);
        EXPECT_EQ(wizard.gdTerms->Cells(3, 2), "3");
        // A parent account is not chosen; a leaf is, into the current row.
        wizard.tvAccounts->setCurrentItem(NodeOf(*wizard.tvAccounts, "1002"));
        // Row 3 is still empty, so an account wrongly taken from the parent node would show up
        // there.
        wizard.gdTerms->SetRow(3);
        wizard.acSelectAccount->trigger();
        EXPECT_EQ(wizard.gdTerms->Cells(2, 3), "");
        wizard.gdTerms->SetCells(1, 3, "-");
        wizard.gdTerms->SetCells(2, 3, "A3");
        wizard.RebuildResult();  // as leaving the grid does
        wizard.btnFinish->click();
    });
    // The assignment yields formula itself, so the wizard starts from the new text and writes its
    // result into the same variable.
    EXPECT_TRUE(ShowFormulaWizard2(ReportTag::BalanceSheet, kAccounts, formula = "=zcfz(0000100001,期末贷方)"));
    // One term per grid row: 1001 with keyword 4, "+" 100201 with keyword 3, and "-" A3, which is
    // no account and goes in as it was typed.
    EXPECT_EQ(formula, "=zcfz(1001,期末贷方)+zcfz(100201,期末借方)-A3") << formula.toStdString();

    // The other reports' wizard: a term turned from a balance into a movement takes the movement
    // keywords; cancelling leaves the formula.
    modal.OnDialogOf<TfrmFormulaWizard>([](TfrmFormulaWizard& wizard) {
        // This wizard has one column more than the other: column 3 is the calculation type and
        // column 4 the amount kind. The two terms come from the formula assigned below, whose
        // upper-case ZCFZ and SY are accepted and come back in lower case.
        EXPECT_EQ(wizard.gdTerms->ColCount(), 5);
        EXPECT_EQ(wizard.gdTerms->Cells(3, 1), "1");
        EXPECT_EQ(wizard.gdTerms->Cells(4, 2), "4");
        // The type is chosen before the amount because it decides which keywords the amount list
        // offers; index 4 then means 本年贷方累计.
        Choose(wizard, 3, 1, 2);
        Choose(wizard, 4, 1, 4);
        EXPECT_EQ(wizard.cbAmount->itemText(4), "本年贷方累计");
        EXPECT_EQ(wizard.edtResult->text(), "=sy(3141,本年贷方累计)-sy(3121,本年贷方累计)");
        // Text typed into the result replaces what the grid's terms gave, and it is this text that
        // Finish hands back.
        wizard.edtResult->setText("  =sy(3141,本年贷方累计)  ");
        wizard.btnFinish->click();
    });
    formula = "=ZCFZ(3141,期初贷方)-SY(3121,本年贷方累计)";
    EXPECT_TRUE(ShowFormulaWizard1(ReportTag::ProfitDistribution, kAccounts, formula));
    EXPECT_EQ(formula, "=sy(3141,本年贷方累计)") << "trimmed";
    modal.OnDialogOf<TfrmFormulaWizard>([](TfrmFormulaWizard& wizard) {
        // A term is changed before cancelling, so an edit that leaked into the caller's formula
        // would be noticed.
        wizard.gdTerms->SetCells(2, 1, "9999");
        wizard.btnCancel->click();
    });
    EXPECT_FALSE(ShowFormulaWizard1(7, kAccounts, formula));
    EXPECT_EQ(formula, "=sy(3141,本年贷方累计)");
}

TEST(FormulaWizardTest, RowsAreAddedInsertedAndDeletedKeepingSixteen)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfmFormulaWizard>([](TfmFormulaWizard& wizard) {
        wizard.acAddRow->trigger();
        EXPECT_EQ(wizard.gdTerms->RowCount(), 19);
        wizard.gdTerms->SetRow(1);
        wizard.acInsertRow->trigger();
        // Inserting at row 1 pushes the only term down to row 2, and the result must read the same
        // as before.
        EXPECT_EQ(wizard.gdTerms->Cells(2, 2), "1001");
        EXPECT_EQ(wizard.edtResult->text(), "=zcfz(1001,期初借方)") << "the operator moved with its row";
        // The list's keys: Ctrl+Down the next keyword, Down the next row, Left back to the code.
        Choose(wizard, 3, 2, 1);
        // Ctrl+Down changes the keyword within the cell, from 1 to 2, while Down alone moves to
        // row 3 and keeps the list open there. Ctrl+Tab closes the list and goes back to column 2.
        QTest::keyClick(wizard.cbAmount, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(wizard.gdTerms->Cells(3, 2), "2");
        QTest::keyClick(wizard.cbAmount, Qt::Key_Down);
        EXPECT_EQ(wizard.gdTerms->Row(), 3);
        EXPECT_FALSE(wizard.cbAmount->isHidden());
        QTest::keyClick(wizard.cbAmount, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_TRUE(wizard.cbAmount->isHidden());
        EXPECT_EQ(wizard.gdTerms->Col(), 2);
        // Five deletions from the enlarged grid would leave fewer than sixteen rows, so the count
        // has to stop at the minimum.
        for (int i = 0; i < 5; ++i)
            wizard.acDeleteRow->trigger();
        EXPECT_EQ(wizard.gdTerms->RowCount(), 16);
        wizard.btnCancel->click();
    });
    QString formula = "=zcfz(1001,期初借方)";
    EXPECT_FALSE(ShowFormulaWizard2(ReportTag::BalanceSheet, kAccounts, formula));
}

class FormulaWizardWindowTest : public SetupTest {};

TEST_F(FormulaWizardWindowTest, TheWizardsFormulaGoesIntoTheCurrentCellUnlessLocked)
{
    TfrmZcfz window(212, ReportTag::BalanceSheet);
    ASSERT_TRUE(window.OpenReportWindow());
    EXPECT_TRUE(window.tbFormulaGuide->isVisible());
    window.SetTab(1);
    window.FormulaGrid->SetCol(3);
    window.FormulaGrid->SetRow(3);
    ScopedResponder modal;
    modal.OnDialogOf<TfmFormulaWizard>([](TfmFormulaWizard& wizard) {
        EXPECT_EQ(wizard.gdTerms->Cells(2, 1), "1001") << "the pool's account ids shown as codes";
        wizard.edtResult->setText("=1+1");
        wizard.btnFinish->click();
    });
    window.tbFormulaGuide->trigger();
    // The cell at column 3, row 3 of the formula grid has the same position in the pool, but its
    // value appears one row higher in the main grid.
    EXPECT_EQ(window.gdPool->Cells(3, 3), "=1+1");
    EXPECT_EQ(window.MainGrid->Cells(3, 2), "2") << "calculated at once";

    window.tbLockFormula->trigger();
    // Asserted rather than expected: were the window still unlocked, the next trigger would open a
    // modal dialog for which no handler has been set.
    ASSERT_TRUE(window.State.Locked);
    window.tbFormulaGuide->trigger();  // no dialog while locked
    EXPECT_EQ(modal.Pending(), 0);
}

}  // namespace
