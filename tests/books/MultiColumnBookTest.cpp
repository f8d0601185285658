// The multi-column book against the server: a book defined from the proposed columns, chosen with
// its periods and shown with its columns, totals and balance; the definition's refusals.
#include "BooksFixture.h"

#include "books/AccountBookMoreColumnDetailCondition.h"
#include "books/AccountBookMoreColumnDetailEdit.h"
#include "books/core/MultiColumnBookRows.h"
#include "setup/SubjectSelect.h"
#include "shell/EditInputBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Picks the account in the account selector.
void ChooseAccount(TfrmSubjectSelect& selector, const QString& selfId)
{
    // The iterator goes through nested nodes as well as top-level ones, so a sub-account is found
    // too. Without a match the selection stays as it was and OK is pressed all the same, so a
    // wrong ID shows up only in the caller's checks.
    for (QTreeWidgetItemIterator it(selector.tvSubjectList); *it; ++it)
        if (TfrmSubjectSelect::NodeSelfID(*it) == selfId) {
            selector.tvSubjectList->setCurrentItem(*it);
            break;
        }
    selector.btnOkClick();
}

// Month, label, debit, credit, direction, balance and the column cells of each grid row.
QStringList GridRows(TStringExGrid* grid)
{
    // Row 0 holds the headers and is skipped, so entry n of the result is grid row n + 1. Five
    // fixed cells come first, which puts the first column cell at index 5 after a split on "/".
    // The label in grid column 2 is not part of the text; the tests read it from the grid.
    QStringList rows;
    for (int row = 1; row < grid->RowCount(); ++row) {
        QStringList cells;
        for (int c : {0, 4, 5, 6, 7})
            cells << grid->Cells(c, row);
        for (int c = kMultiColumnFixedColumns; c < grid->ColCount(); ++c)
            cells << grid->Cells(c, row);
        rows << cells.join('/');
    }
    return rows;
}

}  // namespace

// Both tests define the same book of 5602 through nested dialogs, so the steps for it are kept
// here.
class MultiColumnBookTest : public BooksTest {
protected:
    void TearDown() override
    {
        // Each pass deletes the window the lookup returned, until none is found. This comes before
        // the base class's teardown, so no book window is still open while that runs.
        while (QWidget* window = OpenedWindow<TFrmDLASonCol>())
            delete window;
        BooksTest::TearDown();
    }

    // Defines the book of 5602 from the proposal, through the selection dialog's add button.
    void DefineOfficeCostsBook(ScopedResponder& modal, int& proposed)
    {
        // Only queues the two handlers; they run later, when the add button is clicked. The
        // caller's variable for the count is held by reference and must outlive that click. The
        // definition dialog is queued before the account selector because it opens first.
        modal.OnDialogOf<TModSonColForm>([this, &proposed](TModSonColForm& dialog) {
                 EXPECT_FALSE(dialog.Mod_Button->isEnabled());
                 // The click opens the account selector, which the next handler answers before the
                 // click returns. The columns proposed for the account are then in the tree and
                 // can be counted.
                 dialog.Select_Button->click();
                 proposed = dialog.Object_TreeView->topLevelItemCount();
                 dialog.Name_Edit->setText("管理费用多栏账");
                 dialog.Ok_Button->click();
             })
            .OnDialogOf<TfrmSubjectSelect>([this](TfrmSubjectSelect& selector) {
                ChooseAccount(selector, Book->AccountID("5602"));
            });
    }
};

TEST_F(MultiColumnBookTest, ABookIsDefinedChosenAndShownWithItsColumnsTotalsAndBalance)
{
    // March puts 100 in 560202 and 50 in 560203, so its total is 150. The voucher of 7 further
    // down is only entered, not posted, and must not turn that into 157.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 5),
                     {{"560202", 100, 0, "办公"}, {"560203", 50, 0, "招待"}, {"1001", 0, 150, "付"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(5, 8),
                     {{"1001", 20, 0, "退"}, {"560203", 0, 20, "退"}}, TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 9),
                     {{"560202", 7, 0, "未记"}, {"1001", 0, 7, "未记"}}, TBookState::Entered);
    SetCurrentPeriod(4);
    int proposed = 0;
    ScopedResponder modal;
    // This handler is queued ahead of the definition's, since the selection dialog opens first and
    // its add button opens the other inside it.
    modal.OnDialogOf<TFrmDLASonColQuery>([](TFrmDLASonColQuery& dialog) {
        EXPECT_EQ(dialog.AtypeTree->topLevelItemCount(), 0);
        dialog.Butt_AtypeAdd->click();
        ASSERT_EQ(dialog.AtypeTree->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.AtypeTree->topLevelItem(0)->text(0), "5602 管理费用多栏账");
        dialog.AtypeTree->setCurrentItem(dialog.AtypeTree->topLevelItem(0));
        // The indexes count from 0, so 2 and 4 choose periods 03 to 05.
        dialog.ComBox_SPeriod->setCurrentIndex(2);
        dialog.ComBox_EPeriod->setCurrentIndex(4);
        dialog.Butt_Yes->click();
    });
    DefineOfficeCostsBook(modal, proposed);
    Services().Books.ShowMoreColumnBook(208);
    auto* book = OpenedWindow<TFrmDLASonCol>();
    ASSERT_TRUE(book);
    ASSERT_GE(proposed, 2);
    ASSERT_EQ(book->MainGrid->ColCount(), kMultiColumnFixedColumns + proposed);
    EXPECT_TRUE(book->Edit_Atype->text().startsWith("5602 管理费用"));
    EXPECT_TRUE(book->Edit_Month->text().contains("03月～"));

    // The columns of 560202 and 560203 by their position among 5602's sub-accounts.
    const int office = Book->AccountID("560202").right(5).toInt() - 1, hosting = Book->AccountID("560203").right(5).toInt() - 1;
    // The last five digits of a sub-account's ID give its position from 1, hence the subtraction
    // above: an ID ending in 00002 gives 1 and so cell 5 + 1 of the split row.
    const QStringList rows = GridRows(book->MainGrid);
    const auto columnsOf = [&](const QString& row) {
        const QStringList cells = row.split('/');
        return cells.value(5 + office) + "," + cells.value(5 + hosting);
    };
    // Index 0 is the opening row, 1 the March voucher and 2 its month total; the May voucher
    // follows at index 4 and the running total at index 6.
    ASSERT_EQ(rows.size(), 8);
    EXPECT_TRUE(rows[0].startsWith("03///借/0/"));
    EXPECT_TRUE(rows[1].startsWith("03/150/0/借/150/")) << rows[1].toStdString();
    EXPECT_EQ(columnsOf(rows[1]), "100,50");
    EXPECT_TRUE(rows[2].startsWith("03/150/0/借/150/"));
    EXPECT_EQ(book->MainGrid->Cells(2, 3), "本月合计");
    EXPECT_TRUE(rows[4].startsWith("05/0/20/借/130/"));
    // The columns count debits, so a credit of 20 shows as -20. The total row then has 50 - 20 =
    // 30 for 560203, while its debit and credit stay apart as 150 and 20 and the balance is 130.
    EXPECT_EQ(columnsOf(rows[4]), "0,-20");
    EXPECT_EQ(book->MainGrid->Cells(2, 6), "当前合计");
    EXPECT_TRUE(rows[6].startsWith("05/150/20/借/130/"));
    EXPECT_EQ(columnsOf(rows[6]), "100,30");
    EXPECT_EQ(book->MainGrid->GridCols()->Items(kMultiColumnFixedColumns)->Caption().left(3), "借方|");

    // A total row has no voucher; a voucher row opens its own.
    int opened = 0;
    Services().Vouchers.OpenVoucherWindow = [&opened](int, int id, QChar, QChar, QChar) { opened = id; return 0; };
    modal.AnswerMessage("myok");
    book->MainGrid->SetRow(3);
    book->tbBillMode->trigger();
    EXPECT_EQ(modal.Shown().last().Text, "请将光标移动到有发生的数据行上，再调阅凭证！");
    book->MainGrid->SetRow(2);
    book->tbBillMode->trigger();
    // The link grid holds the voucher's ID under the same row number as the main grid. The check
    // against 0 below makes sure that the window call really took place.
    EXPECT_EQ(QString::number(opened), book->MainGrid->LinkGrid()->Cells(1, 2));
    EXPECT_NE(opened, 0);
}

TEST_F(MultiColumnBookTest, RefusedDefinitionsAndConditionsSayWhyAndStoreNothing)
{
    int proposed = 0;
    QStringList messages;
    ScopedResponder modal;
    // Everything below happens inside this one dialog. Each click that opens a further dialog or
    // message takes the next queued answer, so the clicks and the queue must be kept in step.
    modal.OnDialogOf<TFrmDLASonColQuery>([&](TFrmDLASonColQuery& dialog) {
        dialog.Butt_AtypeAdd->click();  // the book of 5602
        dialog.Butt_AtypeAdd->click();  // 5602 again: refused, cancelled
        EXPECT_EQ(dialog.AtypeTree->topLevelItemCount(), 1);
        dialog.AtypeTree->clearSelection();
        dialog.AtypeTree->setCurrentItem(nullptr);
        dialog.Butt_Yes->click();
        dialog.AtypeTree->setCurrentItem(dialog.AtypeTree->topLevelItem(0));
        // Period 5 to period 3, the wrong way round. The dialog stays open after the refusal,
        // which lets the handler go on with the same instance.
        dialog.ComBox_SPeriod->setCurrentIndex(4);
        dialog.ComBox_EPeriod->setCurrentIndex(2);
        dialog.Butt_Yes->click();
        EXPECT_FALSE(dialog.Result);
        dialog.Butt_AtypeUpdate->click();  // renames a column: 13 characters refused, 12 taken
        dialog.Butt_No->click();
    });
    DefineOfficeCostsBook(modal, proposed);
    modal.OnDialogOf<TModSonColForm>([&](TModSonColForm& dialog) {
             dialog.Select_Button->click();
             dialog.Ok_Button->click();
             // The refused OK leaves the dialog open, so it has to be cancelled before the outer
             // handler can continue.
             EXPECT_NE(dialog.result(), QDialog::Accepted);
             dialog.Cancel_Button->click();
         })
        .OnDialogOf<TfrmSubjectSelect>([this](TfrmSubjectSelect& selector) {
            ChooseAccount(selector, Book->AccountID("5602"));
        })
        .OnMessage([&](const TMessageRequest& request) { messages << request.Text; return QStringLiteral("myok"); })
        .OnMessage([&](const TMessageRequest& request) { messages << request.Text; return QStringLiteral("myok"); })
        .OnMessage([&](const TMessageRequest& request) { messages << request.Text; return QStringLiteral("myok"); })
        .OnDialogOf<TModSonColForm>([&](TModSonColForm& dialog) {
            ASSERT_GE(dialog.Object_TreeView->topLevelItemCount(), 1);
            dialog.Object_TreeView->setCurrentItem(dialog.Object_TreeView->topLevelItem(0));
            // The two clicks meet the two input boxes queued below: the first enters 13 characters
            // and is refused, the second enters 12. That fits the message's limit of 25 if a
            // Chinese character counts as two: 13 make 26, 12 make 24.
            dialog.Mod_Button->click();
            dialog.Mod_Button->click();
            EXPECT_TRUE(dialog.Object_TreeView->topLevelItem(0)->text(0).endsWith(QString(12, u'费')));
            dialog.Cancel_Button->click();
        })
        .OnDialogOf<TfrmEditInputBox>([](TfrmEditInputBox& box) {
            box.Edit1->setText(QString(13, u'费'));
            box.ok_button->click();
        })
        .OnSystemMessage([&](const TSystemMessageRequest& request) { messages << request.Text; return int(IDOK); })
        .OnDialogOf<TfrmEditInputBox>([](TfrmEditInputBox& box) {
            box.Edit1->setText(QString(12, u'费'));
            box.ok_button->click();
        });
    EXPECT_TRUE(OpenedWindow<TFrmDLASonCol>() == nullptr);
    int start = 0, end = 0, unposted = 0, book = 0;
    QString account, direction;
    EXPECT_FALSE(SelectMoreColumnBook(start, end, unposted, book, account, direction));
    // The texts are in the order of the clicks: the account that already has a book, OK with no
    // book chosen, the reversed periods and the long column name.
    EXPECT_EQ(messages, QStringList({"您所选择的多栏账科目已经存在，请重新选择！", "请选择多栏账科目！",
                                     "您选择的开始会计期间不能大于结束会计期间！",
                                     "名称不能为空，长度不能超过25位字符！"}));
    // A step that never opened its dialog or message would leave its answer in the queue.
    EXPECT_EQ(modal.Pending(), 0);
}
