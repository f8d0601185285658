/*
 * Checks the auxiliary books opened by code through OpenAuxiliaryBook: account-item, three-column
 * and chosen-unit books, and codes that show no figures. The fixture writes two vouchers on 1122,
 * and each test answers the condition dialog from a ScopedResponder before it reads the window's
 * grid. Grid columns are found by role through the window's Layout, so the checks don't depend on
 * column positions. Windows are found by type, which is why leftovers are deleted between
 * openings. The last test needs no server and checks how text is cut into pieces by GBK length.
 */
#include "BooksFixture.h"

#include "books/AccountCondition01.h"
#include "books/AccountCondition02.h"
#include "books/AssistantCount.h"
#include "controls/ExEdit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Shares one set of figures: 1122 is debited 100 in period 2 by a posted voucher and credited 30
// in period 3 by an entered one. Its balance is thus 70 with unposted vouchers and 100 without
// them.
class AssistantCountTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // Account 1122 has to carry customers and departments before the vouchers are written and
        // the books opened; 1001 is left without customers, which one of the refused conditions
        // relies on.
        Fixture.OpenAccountSet()->Exec("UPDATE AAAAAGE SET CheckClient = 1, CheckDep = 1 WHERE CodeName = '1122'");
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 3),
                         {{"1122", 100, 0, "赊销", true}, {"1001", 0, 100, "赊销"}}, TBookState::Posted);
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 9),
                         {{"1001", 30, 0, "收款", true}, {"1122", 0, 30, "收款", true}}, TBookState::Entered);
        SetCurrentPeriod(3);
    }

    void TearDown() override
    {
        // Deletes until none is found, because a test that stops at a failed assertion can leave
        // its window open. This runs before the base class takes down what it set up.
        while (QWidget* window = OpenedWindow<TFrmAssistantCount>())
            delete window;
        BooksTest::TearDown();
    }

    // Fills the dialog without confirming it, so that a caller can press either button. Periods
    // are given from 1, while the combo boxes count from 0.
    static void Fill(TFrm_AccountCondition01& dialog, const QString& account, const QString& item, int start,
                     int end, bool withUnposted)
    {
        dialog.Edit_Atype->setText(account);
        dialog.Edit_Xtype->setText(item);
        // The name in the edit isn't enough: the id is set next to it, as a selection would do. An
        // empty name clears the id, which the cases without an item need.
        dialog.Xtypeid = item.isEmpty() ? QString() : QStringLiteral("00001");
        dialog.ComBox_SPeriod->setCurrentIndex(start - 1);
        dialog.ComBox_EPeriod->setCurrentIndex(end - 1);
        (withUnposted ? dialog.Accounte_Included : dialog.Accounte_Excluded)->setChecked(true);
    }

    // The responder lives only for this call, so the dialog has to be finished inside act. Returns
    // null when no such window is found afterwards.
    TFrmAssistantCount* Open(const QString& code, std::function<void(TFrm_AccountCondition01&)> act)
    {
        ScopedResponder modal;
        modal.OnDialogOf<TFrm_AccountCondition01>(act);
        Services().Books.OpenAuxiliaryBook(102, code);
        return OpenedWindow<TFrmAssistantCount>();
    }

    static QString Cell(TFrmAssistantCount& window, TAuxRole role, int row)
    {
        return window.MainGrid->Cells(window.Layout.Column(role), row);
    }
};

}  // namespace

// The account-item book of the departments of 1122, its detail listing and back.
TEST_F(AssistantCountTest, AccountItemBookAndItsDetailListing)
{
    TFrmAssistantCount* window = Open("DKX", [](TFrm_AccountCondition01& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "科目部门总账选择框");
        EXPECT_FALSE(dialog.Edit_Xtype->isVisibleTo(&dialog));
        // The start period first shows the current period set in SetUp; Fill then changes it to 1.
        EXPECT_EQ(dialog.ComBox_SPeriod->currentText(), "03");
        Fill(dialog, "1122", QString(), 1, 3, true);
        dialog.Butt_Yes->click();
    });
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "辅助核算账簿-科目部门账-总账");
    EXPECT_EQ(window->MainGrid->GridCols()->Items(0)->Caption(), "部门编号");
    EXPECT_EQ(Cell(*window, TAuxRole::Code, 1), "01");
    EXPECT_EQ(Cell(*window, TAuxRole::Debit, 1), "100");
    EXPECT_EQ(Cell(*window, TAuxRole::Credit, 1), "30");
    EXPECT_EQ(Cell(*window, TAuxRole::Direction, 1), "借");
    EXPECT_EQ(Cell(*window, TAuxRole::Balance, 1), "70");
    EXPECT_EQ(Cell(*window, TAuxRole::Name, 2), "合计");
    EXPECT_EQ(Cell(*window, TAuxRole::Balance, 2), "70");
    // Four rows: the header, the one department, the total and an empty last row.
    EXPECT_EQ(window->MainGrid->RowCount(), 4);
    EXPECT_EQ(window->Label_Month->text(), "月份：" + Book->DateOf(1).left(4) + "年01月～" + Book->DateOf(1).left(4)
                                                + "年03月     ");
    EXPECT_TRUE(window->tbDetail->isEnabled());
    EXPECT_FALSE(window->tbBillMode->isEnabled());

    window->tbDetail->trigger();
    // ViewState tells the two views apart: "1" is the detail listing, "0" the general view to
    // which tbExit returns.
    EXPECT_EQ(window->ViewState, "1");
    EXPECT_EQ(window->windowTitle(), "辅助核算账簿-科目部门账-明细账");
    EXPECT_EQ(Cell(*window, TAuxRole::Summary, 1), "财务部期    初");
    EXPECT_TRUE(Cell(*window, TAuxRole::Summary, 2).startsWith("赊销 "));  // with the line's items
    EXPECT_EQ(Cell(*window, TAuxRole::Summary, 3), "本月合计");
    // Opening 0, plus 100 in period 2, minus 30 in period 3 gives 70 on the line of the second
    // voucher.
    EXPECT_EQ(Cell(*window, TAuxRole::Balance, 5), "70");
    EXPECT_EQ(Cell(*window, TAuxRole::Summary, 6), "当前合计");
    // The link grid runs beside the visible one and holds a value for a voucher row; the total in
    // row 3 is refused below when its voucher is asked for.
    EXPECT_FALSE(window->MainGrid->LinkGrid()->Cells(1, 2).isEmpty());
    EXPECT_TRUE(window->tbList->isEnabled());
    EXPECT_TRUE(window->tbBillMode->isEnabled());

    // "凭证" on a total row has no voucher to open.
    window->MainGrid->SetRow(3);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        window->tbBillMode->trigger();
        ASSERT_EQ(modal.Shown().size(), 1u);
        EXPECT_EQ(modal.Shown()[0].Text, "请将光标移动到有发生的数据行上，再调阅凭证！");
    }
    window->tbExit->trigger();
    EXPECT_EQ(window->ViewState, "0");
    EXPECT_EQ(window->windowTitle(), "辅助核算账簿-科目部门账-总账");
    EXPECT_TRUE(Cell(*window, TAuxRole::Summary, 2).startsWith("赊销"));  // the listing stays until refilled
}

// The three-column book of one customer: the opening row and each period with movement.
TEST_F(AssistantCountTest, ThreeColumnBookOfOneCustomer)
{
    // The account is given by its full name here and by its code in the other tests; the dialog
    // accepts both.
    TFrmAssistantCount* window = Open("CSL", [](TFrm_AccountCondition01& dialog) {
        Fill(dialog, "应收账款", "华东客户", 1, 3, false);
        dialog.Butt_Yes->click();
    });
    ASSERT_TRUE(window);
    QStringList summaries;
    // Starts at 1 to skip the header and includes the empty last row, hence the empty text at the
    // end of the expected list.
    for (int row = 1; row < window->MainGrid->RowCount(); ++row)
        summaries << Cell(*window, TAuxRole::Summary, row);
    EXPECT_EQ(summaries, (QStringList{"期初余额", "本月合计", "本月累计", ""}));  // the entered voucher is left out
    EXPECT_EQ(Cell(*window, TAuxRole::Month, 2), "02");
    EXPECT_EQ(Cell(*window, TAuxRole::Balance, 3), "100");
    EXPECT_EQ(window->Xtype_Edit->text(), "华东客户");
    EXPECT_EQ(window->Label_Xtype->text(), "客户名称");
    EXPECT_EQ(window->MainGrid->FixedCols(), 3);
}

// Bad conditions keep the dialog open with their message; cancelling at opening closes the
// window; a code outside the table and the analysis books show no figures.
TEST_F(AssistantCountTest, BadConditionsAndBooksWithoutFigures)
{
    struct TCase {
        const char* Code;
        const char* Account;
        const char* Item;
        int Start, End;
        const char* Message;
    };
    const TCase cases[] = {
        {"CSL", "1122", "", 1, 3, "客户条件不能为空，请选择客户！"},
        {"CSL", "9999", "华东客户", 1, 3, "请您先输入正确的会计科目的编号或全名！"},
        {"CSL", "1001", "华东客户", 1, 3, "请您先输入正确的会计科目的编号或全名！"},  // carries no customers
        {"DKX", "1122", "", 5, 3, "您选择的开始会计期间不能大于结束会计期间！"},
        {"DXK", "", "", 1, 3, "部门条件不能为空，请选择部门！"},
    };
    // Each pass shows two modals: the dialog, at index 0, and the message raised inside the click
    // on Butt_Yes, at index 1. The dialog stays open after the message, so Butt_No has to end it.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        ScopedResponder modal;
        modal.OnDialogOf<TFrm_AccountCondition01>([&](TFrm_AccountCondition01& dialog) {
                 Fill(dialog, c.Account, c.Item, c.Start, c.End, false);
                 dialog.Butt_Yes->click();
                 EXPECT_FALSE(dialog.Accepted);
                 dialog.Butt_No->click();
             })
            .AnswerMessage("myok");
        Services().Books.OpenAuxiliaryBook(102, c.Code);
        ASSERT_EQ(modal.Shown().size(), 2u);
        EXPECT_EQ(modal.Shown()[1].Text, c.Message);
        // Either outcome of a cancel passes: the window is gone, or it exists but isn't visible.
        EXPECT_FALSE(OpenedWindow<TFrmAssistantCount>() && OpenedWindow<TFrmAssistantCount>()->isVisible());
        // A window left from this pass would be found by the next one in place of its own.
        while (QWidget* window = OpenedWindow<TFrmAssistantCount>())
            delete window;
    }

    // An unknown code opens the window without a condition dialog, so no responder is needed.
    Services().Books.OpenAuxiliaryBook(102, "XYZ");
    TFrmAssistantCount* empty = OpenedWindow<TFrmAssistantCount>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->lblCaption->text(), "辅助核算账簿");
    for (QAction* tool : {empty->tbQuery, empty->tbDetail, empty->tbList, empty->tbBillMode, empty->tbDraft})
        EXPECT_FALSE(tool->isEnabled());
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        // Called directly because tbQuery is disabled, and triggering a disabled action does
        // nothing.
        empty->tbQueryClick();  // the command itself, as its shortcut runs it
        ASSERT_EQ(modal.Shown().size(), 1u);
        EXPECT_EQ(modal.Shown()[0].Text, "请先选择您要查询的账簿种类，再执行“查询”！");
    }
    delete empty;

    Services().Books.OpenAuxiliaryBook(102, "DFX");
    TFrmAssistantCount* analysis = OpenedWindow<TFrmAssistantCount>();
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->windowTitle(), "辅助核算账簿-部门科目分析");
    EXPECT_FALSE(analysis->DisMode_Box->isVisibleTo(analysis));
    EXPECT_FALSE(analysis->Xtype_Edit->isVisibleTo(analysis));
    EXPECT_EQ(analysis->DisMode_Box->count(), 2);  // no foreign-currency format while switch 88 is off
}

// The customer book of units chosen from the tree: refusals of the list, then the chosen unit only.
TEST_F(AssistantCountTest, CustomerBookOfUnitsChosenFromTheTree)
{
    // Customers and suppliers share this table. The two rows with isClient 1 have to appear under
    // the customer root, and the row with 2 must not.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAABY SET NodeIndex = 1;"
                                   "INSERT INTO AAAAABY (SelfID, CodeName, LongName, isClient, NodeIndex)"
                                   " VALUES ('00002', 'C02', '华南客户', 1, 1), ('00003', 'S01', '甲供应商', 2, 1)");
    ScopedResponder modal;
    // Three of the clicks raise a message, in this order: confirming an empty choice, adding the
    // same customer twice, and adding a customer while the whole kind is chosen. The three message
    // answers chained below match them one for one.
    modal.OnDialogOf<TFrm_AccountCondition02>([](TFrm_AccountCondition02& dialog) {
             EXPECT_EQ(dialog.windowTitle(), "科目客户总账选择框");
             QTreeWidgetItem* root = dialog.XtypeTree0->topLevelItem(0);
             ASSERT_EQ(root->text(0), "客户资料");
             ASSERT_EQ(root->childCount(), 2);  // the supplier is no customer
             dialog.Edit_Atype->setText("1122");
             dialog.Butt_Yes->click();  // nothing chosen yet
             dialog.XtypeTree0->setCurrentItem(root->child(0));
             dialog.Butt_ChoseOne->click();
             dialog.Butt_ChoseOne->click();  // the same customer again
             dialog.Butt_ChoseAll->click();
             dialog.Butt_ChoseOne->click();  // below the whole kind
             // Drops the whole kind, after which the single customer can be chosen again.
             dialog.Butt_DeleteAll->click();
             dialog.Butt_ChoseOne->click();
             EXPECT_EQ(dialog.XtypeList1, (QStringList{"'00001'"}));
             dialog.ComBox_SPeriod->setCurrentIndex(0);
             dialog.ComBox_EPeriod->setCurrentIndex(2);
             dialog.Butt_Yes->click();
         })
        .AnswerMessage("myok")
        .AnswerMessage("myok")
        .AnswerMessage("myok");
    Services().Books.OpenAuxiliaryBook(102, "CKX");
    ASSERT_EQ(modal.Shown().size(), 4u);
    EXPECT_EQ(modal.Shown()[1].Text, "请选择您需要查看的客户！");
    EXPECT_EQ(modal.Shown()[2].Text, "已经有名称为“华东客户”的客户被选择，请重新选择！");
    EXPECT_EQ(modal.Shown()[3].Text, "您已经选择了名称为“华东客户”的客户的父类，不能再选择该客户，请重新选择！");
    TFrmAssistantCount* window = OpenedWindow<TFrmAssistantCount>();
    ASSERT_TRUE(window);
    // The chosen ids reach the window already quoted; more than one customer exists, so a single
    // id shows that the choice limits the book.
    EXPECT_EQ(window->AtypeSQL, "'00001'");
    EXPECT_EQ(window->MainGrid->RowCount(), 4);  // one customer, the total and the empty row
    EXPECT_EQ(window->MainGrid->Cells(window->Layout.Column(TAuxRole::Code), 1), "C01");
    EXPECT_EQ(window->MainGrid->Cells(window->Layout.Column(TAuxRole::Debit), 1), "100");
}

TEST(AuxiliaryBookPieces, PiecesAreCutBetweenCharacters)
{
    const QString names = QString("客户").repeated(375);  // 1500 bytes
    // Each of these characters takes 2 bytes, so 512 bytes hold 256 of them. The 750 characters
    // give 256, 256 and 238, and the fourth piece is empty because the number of pieces is fixed
    // by the last argument.
    const QStringList pieces = GbkPieces(names, 512, 4);
    ASSERT_EQ(pieces.size(), 4);
    EXPECT_EQ(pieces[0].size(), 256);
    EXPECT_EQ(pieces.join(QString()), names);
    EXPECT_TRUE(pieces[3].isEmpty());
    // After the single-byte letter and 255 characters, 511 bytes are used. One more character
    // would need 513, so the piece ends one byte short rather than splitting it.
    EXPECT_EQ(GbkPieces("a" + QString("客").repeated(300), 512, 2)[0].size(), 256);  // 1 + 255 * 2 bytes
}
