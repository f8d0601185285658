/*
 * Drives the detail ledger's condition dialog and account picker, and checks which accounts,
 * months and messages come out of them. Each test queues its handlers on a ScopedResponder before
 * the call that opens a dialog, because the dialog runs inside that call and the handler has to
 * fill and end it. What is confirmed either comes back in a TEveryRecord or feeds the ledger
 * window, which the tests then look up with OpenedWindow and the fixture deletes in TearDown.
 */
#include "BooksFixture.h"

#include "books/DetailCountQuery.h"
#include "books/SelectAccountAtype.h"
#include "controls/ExEdit.h"

#include <QComboBox>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// Months count from 1 and combo indexes from 0, so start 1 and end 3 select indexes 0 and 2. The
// accounts go in as plain text with no Tab or Enter, and OK is left to the caller, so these
// callers test what OK itself makes of the text.
void FillCondition(TFrmDetailCountQuery& dialog, const QString& first, const QString& last, int start,
                   int end, bool withUnposted = false)
{
    dialog.Edit_SAtype->setText(first);
    dialog.Edit_EAtype->setText(last);
    dialog.ComBox_SPeriod->setCurrentIndex(start - 1);
    dialog.ComBox_EPeriod->setCurrentIndex(end - 1);
    (withUnposted ? dialog.Accounte_Included : dialog.Accounte_Excluded)->setChecked(true);
}

}  // namespace

// From the menu: the condition picks a range, the ledger shows its first account and steps
// through the others; a full name picks an account as its code does.
TEST_F(BooksTest, TheMenusLedgerStepsThroughTheAccountsOfTheRange)
{
    // Entered but not posted, so this February entry shows only because the condition below
    // includes unposted vouchers.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 3),
                     {{"1001", 20, 0, "存现"}, {"101201", 0, 20, "存现"}}, TBookState::Entered);
    SetCurrentPeriod(3);
    ScopedResponder modal;
    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
        EXPECT_EQ(dialog.ComBox_SPeriod->currentText(), "03");  // the current period
        EXPECT_TRUE(dialog.Edit_SAtype->text().isEmpty());
        // The range starts with an account's full name and ends with a code; the ledger must still
        // open on code 1001. Months 1 to 3 take in the February voucher.
        FillCondition(dialog, "库存现金", "1012", 1, 3, true);
        dialog.OkAction->click();
    });
    Services().Books.OpenDetailLedger(207, QString(), QString(), true);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->Condition.code, "1001");
    // Row 0 is the heading and row 1 the opening balance, so the voucher's debit of 20 stands in
    // row 2.
    EXPECT_EQ(ledger->MainGrid->CellsPos(ledger->MainGrid->FindColByName("借方|金额"), 2), "20");
    EXPECT_FALSE(ledger->tbUpSub->isEnabled());
    ASSERT_TRUE(ledger->tbDownSub->isEnabled());
    // The list begins with the account already shown, and the loop adds one code per step until
    // the last account disables the action.
    QStringList codes{ledger->Condition.code};
    while (ledger->tbDownSub->isEnabled()) {
        ledger->tbDownSub->trigger();
        codes << ledger->Condition.code;
    }
    EXPECT_EQ(codes.front(), "1001");
    EXPECT_TRUE(codes.contains("101201"));
    // An end of 1012 takes in the accounts below it, such as 101201, so only the first four
    // characters of the last code are compared.
    EXPECT_EQ(codes.back().left(4), "1012");
    EXPECT_TRUE(ledger->tbUpSub->isEnabled());
    ledger->tbUpSub->trigger();
    // One step back from the end is the last but one code. The list has at least two, since
    // stepping down was asserted possible before the loop.
    EXPECT_EQ(ledger->Condition.code, codes[codes.size() - 2]);
}

// Bad input stays in the dialog with the message; cancelling leaves the caller's condition.
TEST_F(BooksTest, TheConditionRefusesBadInputAndCancellingChangesNothing)
{
    struct Case {
        const char* first;
        const char* last;
        int start, end;
        const char* message;
    };
    // Each case has a single fault, so the message shows which check refused it. A trailing space
    // is not trimmed away, "10%" is not taken as a pattern, and in the last case both accounts are
    // good but month 5 comes after month 3.
    const Case cases[] = {
        {"", "1001", 1, 1, "请您先输入正确的开始会计科目的编号！"},
        {"1001' OR '1'='1", "1001", 1, 1, "请您先输入正确的开始会计科目的编号！"},
        {"1001 ", "1001", 1, 1, "请您先输入正确的开始会计科目的编号！"},
        {"1001", "10%", 1, 1, "请您先输入正确的结束会计科目的编号！"},
        {"1001", "1012", 5, 3, "您选择的开始会计期间不能大于结束会计期间！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScopedResponder modal;
        modal.OnDialogOf<TFrmDetailCountQuery>([&](TFrmDetailCountQuery& dialog) {
                 FillCondition(dialog, c.first, c.last, c.start, c.end);
                 dialog.OkAction->click();
                 EXPECT_TRUE(dialog.isVisible() || !dialog.Confirmed);
                 // A refused OK does not end the dialog, so it has to be closed here for
                 // SelectDetailLedgerCondition to return false.
                 dialog.CloseAction->click();
             })
            .AnswerMessage("myok");
        TEveryRecord condition;
        // A preset value shows up a condition that was cleared as well as one that was
        // overwritten.
        condition.code = "unchanged";
        EXPECT_FALSE(SelectDetailLedgerCondition(condition));
        EXPECT_EQ(condition.code, "unchanged");
        // The dialog is recorded first and its message second, hence index 1 below.
        ASSERT_EQ(modal.Shown().size(), 2u);
        EXPECT_EQ(modal.Shown()[1].Text, c.message);
    }
}

// The picker offers one class a tab; income and expense accounts share "损益类"; the chosen row
// comes back, and cancelling gives 0.
TEST_F(BooksTest, ThePickerOffersTheAccountsOfEachClass)
{
    TEveryRecord all;
    all.SAtypeId = all.EAtypeId = "00000";
    std::unique_ptr<TQueryDataSet> list = NewProcedureDataSet();
    ASSERT_TRUE(OpenDetailLedgerQuery(u'A', all, *list));
    TStringExGrid accounts;
    FillAccountPicker(*list, accounts);
    // Row 0 stands for "not found", so the row must be above 0 before the later lookups are
    // compared with it. The same account is then found by code and, with 0 as first argument, by
    // its ID.
    const int cash = FindAccountRow(1, QString(), "库存现金", accounts);
    ASSERT_GT(cash, 0);
    EXPECT_EQ(FindAccountRow(1, QString(), "", accounts), 0) << "the class roots have no code";
    EXPECT_EQ(FindAccountRow(1, QString(), "1001", accounts), cash);
    EXPECT_EQ(FindAccountRow(0, accounts.Cells(alSelfID, cash), QString(), accounts), cash);
    EXPECT_EQ(FindAccountRow(2, QString(), "1001", accounts), 0);

    ScopedResponder modal;
    modal.OnDialogOf<TSelectAccountAtypeForm>([](TSelectAccountAtypeForm& picker) {
            picker.Main_PageControl->setCurrentIndex(2);
            QStringList shown;
            // An item's text is the code, a space and more, so the part before the first space is
            // the code.
            for (int n = 0; n < picker.Object_TreeView->topLevelItemCount(); ++n)
                shown << picker.Object_TreeView->topLevelItem(n)->text(0).section(' ', 0, 0);
            EXPECT_TRUE(shown.contains("5001"));  // income
            EXPECT_TRUE(shown.contains("5602"));  // expense
            EXPECT_FALSE(shown.contains("1001"));
            picker.Main_PageControl->setCurrentIndex(0);
            // The space after the code keeps out longer codes that begin with 1001.
            const auto found = picker.Object_TreeView->findItems("1001 ", Qt::MatchStartsWith);
            ASSERT_EQ(found.size(), 1);
            picker.Object_TreeView->setCurrentItem(found[0]);
            picker.OkAction->click();
        })
        .OnDialogOf<TSelectAccountAtypeForm>([](TSelectAccountAtypeForm& picker) {
            // Clearing the current item leaves OK nothing to return, whatever was selected when
            // the picker opened.
            picker.Object_TreeView->setCurrentItem(nullptr);
            picker.OkAction->click();  // nothing chosen: stays open
            EXPECT_FALSE(picker.result() == QDialog::Accepted);
            picker.CloseAction->click();
        });
    // The two calls use up the two handlers in order: the first picks the cash row, the second
    // cancels.
    EXPECT_EQ(SelectAccount(accounts), cash);
    EXPECT_EQ(SelectAccount(accounts), 0);
}

// A typed code is taken on Tab or Enter and stays in its box; a code that names nothing says so
// and keeps the focus; Enter in a blank box and the button open the picker on what is typed.
TEST_F(BooksTest, ATypedAccountIsResolvedOnTabOrEnterAndThePickerOpensOnIt)
{
    ScopedResponder modal;
    modal.OnDialogOf<TFrmDetailCountQuery>([&modal](TFrmDetailCountQuery& dialog) {
             // Focus is only reported in an active window, so the dialog is shown, activated and
             // its events processed before keys are sent.
             dialog.show();
             dialog.activateWindow();
             QApplication::processEvents();
             dialog.Edit_SAtype->setFocus();
             QTest::keyClicks(dialog.Edit_SAtype, "1001");
             QTest::keyClick(dialog.Edit_SAtype, Qt::Key_Tab);
             EXPECT_EQ(dialog.Edit_SAtype->text(), "1001");
             EXPECT_EQ(dialog.Condition.code, "1001");
             EXPECT_EQ(dialog.Condition.LongName, "库存现金");

             dialog.Edit_EAtype->setFocus();
             QTest::keyClicks(dialog.Edit_EAtype, "99x");
             // The message is answered inside this key click, so the lines below already see the
             // text, the focus and the box as the refusal left them.
             QTest::keyClick(dialog.Edit_EAtype, Qt::Key_Tab);  // names nothing: the message
             EXPECT_EQ(modal.Shown().back().Text, "请您先输入正确的结束会计科目的编号！");
             EXPECT_TRUE(dialog.Edit_EAtype->hasFocus());
             EXPECT_EQ(dialog.Edit_EAtype->text(), "99x");

             // The refused "99x" is still in the box; setText replaces it, where typed keys would
             // add to it.
             dialog.Edit_EAtype->setText("1012");
             QTest::keyClick(dialog.Edit_EAtype, Qt::Key_Return);
             EXPECT_FALSE(dialog.Edit_EAtype->hasFocus());
             EXPECT_EQ(dialog.Edit_EAtype->text(), "1012");

             // The incomplete code 101 opens the picker on 1012. The first picker handler chooses
             // 101201, which reaches the condition at once, before OK.
             dialog.Edit_SAtype->setText("101");
             dialog.Edit_SAtype->OnButtonClick(dialog.Edit_SAtype);  // the picker on 1012
             EXPECT_EQ(dialog.Condition.code, "101201");
             dialog.Edit_SAtype->clear();
             QTest::keyClick(dialog.Edit_SAtype, Qt::Key_Return);  // blank: the picker, cancelled
             EXPECT_TRUE(dialog.Edit_SAtype->text().isEmpty());
             // The condition may still hold the earlier pick, 101201. OK has to resolve the box's
             // text afresh for the test to end with 1001.
             dialog.Edit_SAtype->setText("1001");
             dialog.OkAction->click();
         })
        .AnswerMessage("myok")
        .OnDialogOf<TSelectAccountAtypeForm>([](TSelectAccountAtypeForm& picker) {
            EXPECT_EQ(picker.Main_PageControl->currentIndex(), 0);
            ASSERT_TRUE(picker.Object_TreeView->currentItem());
            EXPECT_TRUE(picker.Object_TreeView->currentItem()->text(0).startsWith("1012 "));
            const auto below = picker.Object_TreeView->findItems("101201 ", Qt::MatchStartsWith);
            ASSERT_EQ(below.size(), 1);
            picker.Object_TreeView->setCurrentItem(below[0]);
            picker.OkAction->click();
        })
        .OnDialogOf<TSelectAccountAtypeForm>([](TSelectAccountAtypeForm& picker) { picker.CloseAction->click(); });
    TEveryRecord condition;
    ASSERT_TRUE(SelectDetailLedgerCondition(condition));
    EXPECT_EQ(condition.code, "1001");
}

// The window's 查询 shows the range and months confirmed last, not the account stepped to.
TEST_F(BooksTest, TheLedgersNextQueryShowsTheLastCondition)
{
    ScopedResponder modal;
    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
        FillCondition(dialog, "1001", "1012", 2, 4, true);
        dialog.OkAction->click();
    });
    Services().Books.OpenDetailLedger(207, QString(), QString(), true);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(ledger->tbDownSub->isEnabled());
    // The ledger's own condition now names another account, so the next dialog can't show 1001 to
    // 1012 by reading the account on display.
    ledger->tbDownSub->trigger();
    modal.OnDialogOf<TFrmDetailCountQuery>([](TFrmDetailCountQuery& dialog) {
        EXPECT_EQ(dialog.Edit_SAtype->text(), "1001");
        EXPECT_EQ(dialog.Edit_EAtype->text(), "1012");
        EXPECT_EQ(dialog.ComBox_SPeriod->currentText(), "02");
        EXPECT_EQ(dialog.ComBox_EPeriod->currentText(), "04");
        EXPECT_TRUE(dialog.Accounte_Included->isChecked());
        dialog.CloseAction->click();
    });
    ledger->tbQuery->trigger();
    // Without this, a query that opened no dialog would pass, because the expectations above run
    // only inside the handler.
    EXPECT_EQ(modal.Pending(), 0);
}
