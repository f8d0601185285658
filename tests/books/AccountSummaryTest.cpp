// The book summary options: the text built from the boxes, the saved choices applied on opening,
// the custom item names, and the detail ledger's summaries following the chosen options.
#include "BooksFixture.h"

#include "books/AccountName.h"
#include "books/AccountSummary.h"
#include "books/MyBooksBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The result expected after a cancel: thirty ones, whatever the caller passed in.
const QString kAllShown = QString(30, u'1');
// One character per box: eight for CheckListB_Assistant, two zeros that no box ticked here
// changes, then sixteen for CheckListB_ZiDingYi. Row 0 of the first list is therefore character 0,
// and row 0 of the second is character 10.
const QString kBoxesAllTicked = "11111111" "00" + QString(16, u'1');

void Untick(QListWidget* list, int row)
{
    list->item(row)->setCheckState(Qt::Unchecked);
}

}  // namespace

TEST_F(BooksTest, TheSummaryOptionsAreTheTickedBoxes)
{
    struct Case {
        const char* what;
        std::function<void(TFrm_AccountSummary&)> act;
        QString options;
    };
    const Case cases[] = {
        {"confirmed at once", [](TFrm_AccountSummary& d) { d.Butt_Yes->click(); }, kBoxesAllTicked},
        {"without departments",
         [](TFrm_AccountSummary& d) {
             Untick(d.CheckListB_Assistant, 0);
             d.Butt_Yes->click();
         },
         "0" + kBoxesAllTicked.mid(1)},
        {"without custom item 16, all ticked again",
         [](TFrm_AccountSummary& d) {
             // One box is cleared in each list, so the full result proves that Butt_AllSelect
             // ticks both lists again.
             Untick(d.CheckListB_ZiDingYi, 15);
             Untick(d.CheckListB_Assistant, 7);
             d.Butt_AllSelect->click();
             d.Butt_Yes->click();
         },
         kBoxesAllTicked},
        {"cancelled after a change",
         [](TFrm_AccountSummary& d) {
             // The cleared box must leave no trace: cancelling gives kAllShown, not the boxes with
             // a zero at position 2.
             Untick(d.CheckListB_Assistant, 2);
             d.Butt_No->click();
         },
         kAllShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedResponder modal;
        modal.OnDialogOf<TFrm_AccountSummary>([&](TFrm_AccountSummary& dialog) {
            EXPECT_EQ(dialog.MySummaries->Tree->objectName(), "Tree_MySumm");
            EXPECT_EQ(dialog.CheckListB_Assistant->item(5)->text(), "结算方式");
            c.act(dialog);
        });
        // A start value that no case expects, so an untouched argument fails the comparison.
        QString options = "passed";
        SelectBookSummaryOptions(TServerFixture::kAdminId, options);
        EXPECT_EQ(options, c.options);
    }
}

// The custom items carry their names; a choice saved and confirmed is ticked when the dialog
// opens again; without custom items the dialog is not shown and the options stay.
TEST_F(BooksTest, TheSummaryOptionsKeepSavedChoicesAndCustomItemNames)
{
    // Item 1 gets its own name, while row 6 stands for item 7, whose record is deleted here; the
    // dialog then has to fall back to the numbered default name.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAAGS SET ItemName = '批次' WHERE ItemId = 1;"
                                   "DELETE FROM AAAAAGS WHERE ItemId > 5");
    ScopedResponder modal;
    // The handlers are used in the order they are chained. The name dialog opens inside the first
    // summary dialog, on Butt_Add, and the last handler answers the second call of
    // SelectBookSummaryOptions.
    modal.OnDialogOf<TFrm_AccountSummary>([](TFrm_AccountSummary& dialog) {
             EXPECT_EQ(dialog.CheckListB_ZiDingYi->item(0)->text(), "批次");
             EXPECT_EQ(dialog.CheckListB_ZiDingYi->item(6)->text(), "自定义项7");
             Untick(dialog.CheckListB_Assistant, 1);
             dialog.MySummaries->Butt_Add->click();
             // Cleared after the choice was saved under its name. The next opening shows zeros at
             // positions 1 and 3, so confirming must have updated the saved choice as well.
             Untick(dialog.CheckListB_Assistant, 3);
             dialog.Butt_Yes->click();  // stored into "简要" and marked used last
         })
        .OnDialogOf<TFrm_AccountName>([](TFrm_AccountName& name) {
            EXPECT_EQ(name.windowTitle(), "我的摘要");
            name.Edit_Name->setText("简要");
            name.Butt_Yes->click();
        })
        .OnDialogOf<TFrm_AccountSummary>([](TFrm_AccountSummary& dialog) {
            EXPECT_EQ(dialog.MySummaries->MyBookName, "简要");
            EXPECT_EQ(dialog.OptionsOfBoxes(), "10101111" "00" + QString(16, u'1'));
            dialog.reject();  // the title bar: the options as loaded
        });
    QString options;
    SelectBookSummaryOptions(TServerFixture::kAdminId, options);
    EXPECT_EQ(options, "10101111" "00" + QString(16, u'1'));
    // Emptied so that the second result can't be left over from the first call.
    options.clear();
    SelectBookSummaryOptions(TServerFixture::kAdminId, options);
    EXPECT_EQ(options, "10101111" "00" + QString(16, u'1'));

    // With no custom items left, only a message is expected. No dialog handler is queued for this
    // call, and the passed text has to come back as it was.
    Fixture.OpenAccountSet()->Exec("DELETE FROM AAAAAGS");
    modal.AnswerMessage("myok");
    options = "unchanged";
    SelectBookSummaryOptions(TServerFixture::kAdminId, options);
    EXPECT_EQ(options, "unchanged");
    EXPECT_EQ(modal.Shown().back().Text, "系统在提取用户自定义项时，没有找到该信息！");
}

// "摘要" refills the ledger with the summaries the options ask for.
TEST_F(BooksTest, TheDetailLedgersSummariesFollowTheOptions)
{
    // The flag on the first line makes it carry a department, a person and a customer, which the
    // summary in row 1 shows after the line's own text.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 2),
                     {{"1122", 8, 0, "赊销", true}, {"5001", 0, 8, "赊销"}}, TBookState::Entered);
    TEveryRecord condition = AccountCondition("1122", 3, 3, true);
    Services().Books.OpenDetailLedgerForAccount(207, condition, true);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(ledger->tbJob->isVisible());
    EXPECT_EQ(Rows(ledger->MainGrid, {"摘要"}).value(1), "赊销 财务部 张三 华东客户");
    ScopedResponder modal;
    modal.OnDialogOf<TFrm_AccountSummary>([](TFrm_AccountSummary& dialog) {
        // Clearing rows 0 and 2 removes the department and the customer from the summary and
        // leaves the person. The options then start with 01011111.
        for (int row : {0, 2})
            Untick(dialog.CheckListB_Assistant, row);
        dialog.Butt_Yes->click();
    });
    ledger->tbJob->trigger();
    // The chosen options are kept in the window's condition, and the refilled grid has to agree
    // with them.
    EXPECT_EQ(ledger->Condition.EAtypeId, "01011111" "00" + QString(16, u'1'));
    EXPECT_EQ(Rows(ledger->MainGrid, {"摘要"}).value(1), "赊销 张三");
}
