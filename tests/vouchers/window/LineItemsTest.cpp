// The auxiliary items of a line: the dialog's panels and checks, and the line commands of the
// window (inserting, deleting, the voucher type's account rules).
#include "VoucherWindowFixture.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "setup/AccSelBasicInfo.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Works on the items dialog and on the line commands, with a cash account that demands a
// department and a quantity and with one department to choose. InputLineAuxItems blocks while its
// dialog is open, so each test first queues handlers that act as the operator, then makes the call
// and checks the items it filled. The responder takes its queued answers in order and records what
// was shown, dialogs included, so the index of a message depends on the dialogs before it.
class LineItemsTest : public VoucherWindowTest {
protected:
    void SetUp() override
    {
        VoucherWindowTest::SetUp();
        cash = AccountOf("1001");
        auto db = Fixture.OpenAccountSet();
        // These two checks decide which panels the dialog shows for the account and which entries
        // it insists on.
        db->Query("UPDATE AAAAAGE SET CheckDep = 1, CheckQty = 1 WHERE SelfID = ?", {cash});
        // The department's id 00001 is what the lines store; the code D01 is what an operator
        // would type.
        db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, deleted)"
                 " VALUES ('00001', '00000', 'D01', '财务部', 0, 1, 1, 0)");
    }
    // The account's id, not its code 1001.
    QString cash;
};

}  // namespace

TEST_F(LineItemsTest, TheDialogOffersTheAccountsItemsAndRefusesWhatIsMissing)
{
    TAsstAcnt items;
    items.Total = 250;  // an amount without a quantity
    items.Direction = u'l';
    ScopedResponder modal;
    // Runs while InputLineAuxItems waits on the dialog, so the checks here see the dialog as it
    // was first filled.
    modal.OnDialogOf<TfrmAsstAcnt>([](TfrmAsstAcnt& d) {
        EXPECT_FALSE(d.pnlDepartment->isHidden());
        EXPECT_FALSE(d.pnlQty->isHidden());
        EXPECT_TRUE(d.pnlCustomer->isHidden());
        EXPECT_TRUE(d.grpCustom->isHidden());
        // Without a quantity the dialog starts from 1, so the price equals the whole amount: 250 /
        // 1 = 250.
        EXPECT_EQ(d.edtQty->text(), "1");
        EXPECT_EQ(d.edtPrice->text(), "250");
        EXPECT_TRUE(d.rdbLend->isChecked());
        d.btnOk->click();  // no department yet: refused, the dialog stays
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        // Sets the chosen department directly in the dialog's record, in place of a picker.
        d.Items.DepID = "00001";
        d.Items.DepName = "财务部";
        // A changed quantity keeps the amount and recalculates the price: 250 / 4 = 62.5.
        d.edtQty->setText("4");
        d.btnOk->click();
    })
        .AnswerSystemMessage(IDOK);
    ASSERT_TRUE(InputLineAuxItems(cash, true, true, items, 0));
    // Entry 0 is the dialog itself, so the refusal raised from inside it is entry 1.
    EXPECT_EQ(modal.Shown()[1].Text, "必须输入部门！");
    EXPECT_EQ(items.DepID, "00001");
    EXPECT_DOUBLE_EQ(items.Qty, 4);
    EXPECT_DOUBLE_EQ(items.Total, 250);
    EXPECT_DOUBLE_EQ(items.Price, 62.5);
    EXPECT_EQ(items.Direction, u'l');
}

TEST_F(LineItemsTest, AFocusItemShowsOnlyItsPanelAndCustomItemsFollowTheSelection)
{
    auto db = Fixture.OpenAccountSet();
    // Going by the refusal below, NotNeed = 1 goes with an item that must be filled, whatever the
    // column's name suggests.
    db->Exec("UPDATE AAAAAGS SET ItemName = '合同号', DataType = '文本', MaxLength = 20, NotNeed = 1 WHERE ItemId = 1");
    // The selection is a string of 30 flags read from its right end: 29 zeros and a final 1 select
    // item 1.
    db->Query("UPDATE AAAAAGE SET CustomItemSelect = ? WHERE SelfID = ?", {QString(29, '0') + "1", cash});
    TAsstAcnt items;
    ScopedResponder modal;
    modal.OnDialogOf<TfrmAsstAcnt>([](TfrmAsstAcnt& d) {
        EXPECT_TRUE(d.pnlQty->isHidden());  // FocusItem 1: the department only
        EXPECT_FALSE(d.pnlDepartment->isHidden());
        EXPECT_TRUE(d.grpCustom->isHidden());
        d.reject();
    });
    // A rejected dialog makes the call return false. The last argument is the focus item; 0, as in
    // the other calls, shows the panels of all the account's checks.
    EXPECT_FALSE(InputLineAuxItems(cash, true, true, items, 1));
    modal.OnDialogOf<TfrmAsstAcnt>([](TfrmAsstAcnt& d) {
        ASSERT_EQ(d.CustomBoxes.size(), 1);
        EXPECT_EQ(d.CustomBoxes[0].Item, 1);
        d.Items.DepID = "00001";
        // Satisfies the account's own checks on department and quantity first, so the custom item
        // is the one thing missing at the first OK.
        d.edtQty->setText("1");
        d.edtTotal->setText("5");
        d.btnOk->click();  // the required custom item is empty
        d.CustomBoxes[0].Edit->setText("HT-7");
        d.btnOk->click();
    })
        .AnswerSystemMessage(IDOK);
    ASSERT_TRUE(InputLineAuxItems(cash, true, true, items, 0));
    // The responder also recorded the rejected dialog of the first call: entries 0 and 1 are
    // dialogs, 2 is the refusal.
    EXPECT_EQ(modal.Shown()[2].Text, "必须输入自定义项合同号！");
    // CustomItem is indexed by the item's number, while CustomBoxes counts from 0.
    EXPECT_EQ(items.CustomItem[1], "HT-7");
}

// An account that needs a customer asks for it once, in the items dialog: Escape there leaves the
// line as it was, OK takes the customer without a second picker; the settlement date starts from
// the voucher's date; Enter in a box that holds its chosen record moves on without asking again.
TEST_F(LineItemsTest, AnAccountThatNeedsACustomerAsksForItOnce)
{
    const QString receivable = AccountOf("1122");
    auto db = Fixture.OpenAccountSet();
    // The account now demands a customer and a settlement type, so OK is accepted once both ids
    // are set.
    db->Query("UPDATE AAAAAGE SET CheckClient = 1, CheckJType = 1 WHERE SelfID = ?", {receivable});
    TfrmBill_AccountForm* w = Open();
    ASSERT_NE(w, nullptr);
    const QString voucherDate = w->date_edit->text();
    EnterGrid(w);
    Type("收款");
    Press(Qt::Key_Return);
    Type("1122");
    {
        ScopedResponder modal;
        // Rejecting is what Escape does in a Qt dialog.
        modal.OnDialogOf<TfrmAsstAcnt>([](TfrmAsstAcnt& d) { d.reject(); });
        Press(Qt::Key_Return);
        EXPECT_EQ(modal.Shown().size(), 1);
    }
    EXPECT_TRUE(w->Line(1).AccountID.isEmpty()) << "Escape leaves the line as it was";
    // The typed code must be gone from the cell, or the second 1122 would be added to the first.
    EXPECT_EQ(w->normal_grid->EditText(), "");
    Type("1122");
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmAsstAcnt>([&](TfrmAsstAcnt& d) {
            EXPECT_FALSE(d.pnlCustomer->isHidden());
            EXPECT_EQ(d.dtpJDate->date().toString("yyyy-MM-dd"), voucherDate);
            // Id, name and box text are set together, so that the box counts as holding its
            // customer when Enter is pressed in it.
            d.Items.BTypeID = "00001";
            d.Items.BTypeName = "华东客户";
            d.edtCustomer->setText("华东客户");
            d.Items.JTypeID = "00001";
            d.edtCustomer->setFocus();
            QTest::keyClick(d.edtCustomer, Qt::Key_Return);  // holds its customer: no picker
            EXPECT_NE(QApplication::focusWidget(), d.edtCustomer);
            d.btnOk->click();
        });
        Press(Qt::Key_Return);
        EXPECT_EQ(modal.Shown().size(), 1) << "no second picker asks for the customer";
    }
    EXPECT_EQ(w->Line(1).AccountID, receivable);
    EXPECT_EQ(w->Line(1).ClientID, "00001");
    EXPECT_EQ(w->normal_grid->GetBType(1), "华东客户");
}

// A typed code is taken on Tab or Enter without a picker; a code that names nothing says so and
// keeps the focus; a code that names several opens the picker on them; a box holding its
// record opens the picker on that record.
TEST_F(LineItemsTest, ATypedItemCodeIsResolvedAndThePickerStartsOnTheItem)
{
    // Gives a second department whose code shares the start D0 with D01, so that a partly typed
    // code is ambiguous.
    auto db = Fixture.OpenAccountSet();
    db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, deleted)"
             " VALUES ('00002', '00000', 'D02', '销售部', 0, 1, 2, 0)");
    TAsstAcnt items;
    // Quantity and amount are given beforehand, so the department is the one entry left to settle.
    items.Qty = 1;
    items.Total = 10;
    ScopedResponder modal;
    // The answers queued after this handler are used up while it is still running: the first
    // picker, the message about D99, then the second picker. Changing the order of steps here
    // means changing the order of the queue as well.
    modal.OnDialogOf<TfrmAsstAcnt>([&modal](TfrmAsstAcnt& d) {
             // Focus can be checked only in an active window, so the dialog is shown and activated
             // and the events are processed first.
             d.show();
             d.activateWindow();
             QApplication::processEvents();
             d.edtDepartment->setFocus();
             QTest::keyClicks(d.edtDepartment, "D02");
             QTest::keyClick(d.edtDepartment, Qt::Key_Tab);
             EXPECT_EQ(d.Items.DepID, "00002");
             EXPECT_EQ(d.edtDepartment->text(), "销售部");

             d.edtDepartment->OnButtonClick(d.edtDepartment);  // the picker on 销售部, cancelled
             EXPECT_EQ(d.Items.DepID, "00002");

             d.edtDepartment->setFocus();
             // D99 replaces the name in the box, so the box no longer matches the record it held
             // and the text is looked up anew.
             d.edtDepartment->setText("D99");
             QTest::keyClick(d.edtDepartment, Qt::Key_Tab);
             EXPECT_EQ(modal.Shown().back().Text, "没有与“D99”对应的部门，请重新输入！");
             EXPECT_TRUE(d.edtDepartment->hasFocus());
             EXPECT_EQ(d.edtDepartment->text(), "D99");

             d.edtDepartment->setText("D0");
             QTest::keyClick(d.edtDepartment, Qt::Key_Return);  // both departments: the picker
             EXPECT_EQ(d.Items.DepID, "00001");
             d.btnOk->click();
         })
        .OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& picker) {
            // Column 1 holds the code; the picker must already stand on the department of the box,
            // not on the first row.
            EXPECT_EQ(picker.MainGrid->Cells(1, picker.MainGrid->Row()), "D02");
            picker.reject();
        })
        .AnswerSystemMessage(IDOK)
        .OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& picker) {
            // The row count is checked before row 2 is read, so a picker listing a single
            // department fails the comparison instead of reading past its rows.
            EXPECT_EQ(picker.MainGrid->RowCount() > 2 ? picker.MainGrid->Cells(1, 2) : QString(), "D02");
            // Row 1 is D01, so the result 00001 differs from the 00002 held before and proves that
            // the choice was taken over.
            picker.MainGrid->SetRow(1);
            picker.tbSelectClick();
        });
    ASSERT_TRUE(InputLineAuxItems(cash, true, true, items, 0));
    EXPECT_EQ(items.DepID, "00001");
    EXPECT_EQ(items.DepName, "财务部");
}

TEST_F(LineItemsTest, LinesAreInsertedAndDeletedWithTheirRecords)
{
    TfrmBill_AccountForm* w = Open();
    ASSERT_NE(w, nullptr);
    TVLAccountGrid* g = w->normal_grid;
    g->SetRowCount(2);
    // Ids that name no account are enough, as the test only follows which record goes with which
    // row.
    w->Line(1).AccountID = "A";
    w->Line(2).AccountID = "B";
    g->SetCurrentRow(2);
    w->acInsertEntry->trigger();
    EXPECT_EQ(g->RowCount(), 3);
    // The new line takes the current row, and the record of B moves down with its row from 2 to 3.
    EXPECT_EQ(w->Line(2).AccountID, "");
    EXPECT_EQ(w->Line(3).AccountID, "B");
    w->acInsertEntry->trigger();  // before an empty line: nothing
    EXPECT_EQ(g->RowCount(), 3);
    // The current row is still 2, the empty line, so deleting it brings B back to row 2.
    w->acDeleteEntry->trigger();
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(w->Line(2).AccountID, "B");
    // A row flag of false makes the line read-only, which the deletion below must respect.
    g->SetRowFlag(2, false);
    g->SetCurrentRow(2);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    w->acDeleteEntry->trigger();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "只读分录不能进行删分!");
    EXPECT_EQ(g->RowCount(), 2);
}

TEST_F(LineItemsTest, ABrokenTypeRuleNamesTheTypeAndItsAccounts)
{
    const QString bank = AccountOf("1002");
    // Only the rule for the debit side is left: the other two are emptied so that they cannot
    // cause the refusal.
    Fixture.OpenAccountSet()->Query("UPDATE AAAAAHS SET dContain = ?, lContain = '', dlNotContain = '' "
                                    "WHERE vtid = 1", {bank});
    TfrmBill_AccountForm* w = Open();
    ASSERT_NE(w, nullptr);
    // The rule was written for type 1, so a window opening with another type would test nothing.
    ASSERT_EQ(w->VoucherTypeID, 1);
    TVLAccountGrid* g = w->normal_grid;
    g->SetRowCount(2);
    w->Line(1).AccountID = cash;
    g->SetDebit(1, 10);
    // The bank account is in the voucher but on the credit side, so a check that ignored the side
    // would wrongly pass.
    w->Line(2).AccountID = bank;
    g->SetLend(2, 10);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    EXPECT_FALSE(w->CheckVoucherTypeRules());
    // The rule stores an id, while the message gives the account's name after the type's caption.
    EXPECT_EQ(modal.Shown()[0].Text, w->Label3->text() + "的借方必须包含下列科目之一\r   银行存款");
}
