// The voucher search: its conditions turned into the server's condition text, the list of the
// lines found, opening a found voucher, and the list's red reversal, copying and deletion.
#include "ToolsFixture.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "vouchers/AccountSearchVoucherQuery.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

// Runs the voucher search form without its entry point: each test gets a freshly built form, fills
// its boxes or actions by hand and reads back either the condition text or the cells of the list.
// Vouchers are put on the in-process server by the fixture's helpers, so a search goes through the
// real condition text and query. List rows are counted from 1, one per voucher line found, so a
// voucher of three lines takes three rows. Messages and dialogs are modal, so their answers are
// queued in a responder before the action that raises them.
class SearchTest : public ToolsTest {
protected:
    void SetUp() override
    {
        // The account set, the March period and the voucher services have to stand before the form
        // is built and prepared on them.
        ToolsTest::SetUp();
        Window = std::make_unique<TSearchVoucherForm>();
        Window->BuildResultColumns();
        Window->MainGrid->LoadColSetup();  // as the entry does: without a saved layout
        Window->PrepareWindow(true);
    }
    void TearDown() override
    {
        // Destroys the form while the fixture it works on still stands; as a member it would
        // otherwise outlive the base TearDown.
        Window.reset();
        ToolsTest::TearDown();
    }
    // A voucher of the administrator's with its description.
    qint64 Described(const QString& description, const std::vector<TProcessingLine>& lines)
    {
        // The description is written by a separate update after saving. It goes in as a bound
        // parameter, so a text with an apostrophe such as O'Brien arrives unchanged.
        const qint64 id = Save(Today(), lines, TServerFixture::kAdminId);
        Set->Query("UPDATE AAAAAHR SET SUMMARY = ? WHERE BillID = ?", {description, id});
        return id;
    }
    void Search() { Window->bbFindYes->click(); }
    QString Cell(int col, int row) const { return Window->MainGrid->Cells(col, row); }

    std::unique_ptr<TSearchVoucherForm> Window;
};

TEST_F(SearchTest, TheConditionsBecomeOneConditionTextWithEveryValueQuoted)
{
    TSearchVoucherForm& w = *Window;
    // Index 1 is chosen below and VoucherTypeIDs[1] is read for the expected text, so two entries
    // must exist.
    ASSERT_GE(w.VohcherType_Box->count(), 2);
    EXPECT_EQ(w.StartDate_Edit->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w.EndDate_Edit->date(), QDate(2024, 3, 31));
    w.VohcherType_Box->setCurrentIndex(1);
    // A first number without a second one becomes an equality, [VoucherNo] = '3', not a range.
    w.edtNumberBegin->setText("3");
    // The apostrophe is doubled for the server, while the typed percent sign stays as it is beside
    // the closing wildcard: O'Brien 100% becomes '%O''Brien 100%%'.
    w.Vchsummary_Edit->setText("O'Brien 100%");
    w.VchPeriod_Box->setCurrentIndex(3);
    w.Vchredword_Box->setCurrentIndex(1);
    w.VchCheck_Box->setCurrentIndex(2);
    w.VchAccount_Box->setCurrentIndex(1);
    w.Btype_Edit->setText("某客户");
    // The condition is built from the id, not from the text in the box. The stray apostrophe shows
    // that ids are quoted too, and Left with Len makes it a prefix match, so units below this one
    // are found as well.
    w.UnitID = "00001'";
    w.MakeVch_Edit->setText("张三");
    w.MakerID = "00001";
    w.VchMemo_Edit->setText("[付款]");
    // Button 4 stands for "at least" and gives [debittotal]>=5.
    w.DebitChoice->button(4)->setChecked(true);
    w.DebitTotal_Edit->setText("5");
    // Button 1 stands for "less than". The text abc counts as 0, and lines with a zero amount are
    // excluded first, hence <>0 And <0.
    w.LendChoice->button(1)->setChecked(true);
    w.LendTotal_Edit->setText("abc");
    ASSERT_TRUE(w.BuildCondition());
    EXPECT_EQ(w.SearchCondition,
              QStringLiteral("[Date]>='2024-03-01' and [Date]<='2024-03-31' and [counttype]=%1"
                             " and ([VoucherNo] = '3')  and [summary] like '%O''Brien 100%%' and [period]=3"
                             " and [OldAbolish]='F' and [checke]='' and [accounte]<>''"
                             " and Left([ClientID], Len('00001'''))='00001''' and [AuditingMan]='00001'"
                             " and [dacomment] like '%[付款]%' and [debittotal]>=5 and [lendtotal]<>0 And [lendtotal]<0")
                  .arg(w.VoucherTypeIDs[1]));


    // After a reset, only the second number gives no number condition.
    w.tbRestore->trigger();
    w.edtNumberEnd->setText("9");
    ASSERT_TRUE(w.BuildCondition());
    EXPECT_EQ(w.SearchCondition, "[Date]>='2024-03-01' and [Date]<='2024-03-31'");
}

TEST_F(SearchTest, ATooLongNumberOrDescriptionIsRefusedAndTheListStays)
{
    Described("备用金", {{"1001", 5, 0}, {"1002", 0, 5}});
    Search();
    ASSERT_FALSE(Cell(0, 1).isEmpty());
    // Each text is one step past its limit: 11 digits against ten, and 51 Chinese characters
    // against a limit of 100, which fits each of them counting as two (102).
    const struct {
        TExEdit* TSearchVoucherForm::*box;
        QString text;
        const char* message;
    } cases[] = {{&TSearchVoucherForm::edtNumberBegin, "12345678901", "你的凭证编号长度超过了系统表的定义，\r请不要超过十位！"},
                 {&TSearchVoucherForm::Vchsummary_Edit, QString(51, QChar(0x8D39)), "你的凭证备注长度超过了系统表的定义，\r请限定在100字符以内！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Clears the text of the previous case, so that the search fills the list again before the
        // refused one is tried.
        Window->tbRestore->trigger();
        Search();
        (Window.get()->*c.box)->setText(c.text);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        Search();
        EXPECT_EQ(Texts(modal), QStringList{QString::fromUtf8(c.message).replace("\\r", "\r")});
        EXPECT_FALSE(Cell(0, 1).isEmpty());
    }
}

TEST_F(SearchTest, TheListShowsTheLinesFoundWithTheHeaderOnTheFirstLineOnly)
{
    const qint64 quoted = Described("O'Brien 的借款", {{"560202", 30, 0}, {"560201", 20, 0}, {"1001", 0, 50}});
    Described("别的凭证", {{"1001", 8, 0}, {"1002", 0, 8}});
    // Starting the text with the apostrophe proves that the quoted condition also works when the
    // server runs it.
    Window->Vchsummary_Edit->setText("'Brien");
    Search();
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_EQ(Cell(4, 1), "O'Brien 的借款");
    EXPECT_EQ(Cell(8, 2), "560201");
    EXPECT_TRUE(Cell(4, 2).isEmpty());  // a further line of the same voucher
    EXPECT_EQ(Cell(13, 3), "50");
    EXPECT_TRUE(Cell(0, 4).isEmpty());
    // The grid keeps its blank rows: three lines were found, yet the row count is 15.
    EXPECT_EQ(Window->MainGrid->RowCount(), 15);
    EXPECT_FALSE(Window->pnlFindClient->isVisible());
    const QFontMetrics metrics(Window->MainGrid->font());
    for (const int column : {1, 4})  // the date whole, the description at its given width
        EXPECT_GE(Window->MainGrid->ColWidths(column), metrics.horizontalAdvance(Cell(column, 1))) << column;

    // An account at class level finds the lines of every account below it.
    Window->tbRestore->trigger();
    Window->Atype_Edit->setText("5602");
    Window->AccountID = AccountID("5602");
    Search();
    EXPECT_EQ(Cell(8, 1), "560202");
    EXPECT_EQ(Cell(8, 2), "560201");
    // The condition picks lines, not whole vouchers: the 1001 line of the same voucher is absent,
    // so row 3 is empty.
    EXPECT_TRUE(Cell(0, 3).isEmpty());

    // The window's lookup hands the voucher of any of its rows back to the voucher window.
    TfrmBill_AccountForm* voucher = Open();
    ASSERT_NE(voucher, nullptr);
    ScopedResponder modal;
    // Queued before the trigger below, because the search dialog runs modally inside it.
    modal.OnDialogOf<TSearchVoucherForm>([](TSearchVoucherForm& w) {
        EXPECT_EQ(w.tbBillMode->text(), "打开凭证");
        w.Vchsummary_Edit->setText("O'Brien");
        w.bbFindYes->click();
        // Row 3 is a further line with blank header cells, and the voucher's id must still be
        // found from it.
        w.MainGrid->SetRow(3);
        w.tbBillMode->trigger();
    });
    voucher->acSearch->trigger();
    EXPECT_EQ(voucher->BillID, int(quoted));
}

TEST_F(SearchTest, AVoucherIsReversedFromTheListAndThePairDeletedByTheAdministrator)
{
    const qint64 posted = Posted(Save(Today(), {{"1002", 70, 0}, {"1001", 0, 70}}));
    Search();
    ASSERT_EQ(Cell(0, 1), "1");
    Window->MainGrid->SetRow(1);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        Window->tbDelClick();  // posted and not reversed
        EXPECT_EQ(Texts(modal), QStringList{"不能删除非红冲单据，请先红冲再继续。"});
    }
    ScopedResponder modal;
    // Two answers in order: the question before the reversal and the notice after it.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    Window->tbRed->trigger();
    EXPECT_EQ(Texts(modal), (QStringList{"你真的要对这张凭证进行红字反冲吗？", "红字反冲完毕，按确认继续!"}));
    EXPECT_EQ(Header(posted, "OldAbolish"), "T");
    // The search ran again: the original and its red voucher, both red in the list.
    EXPECT_EQ(Cell(0, 3), "3");
    // The detour over row 2 makes the step to row 1 a real change of row, whichever row the
    // refreshed list stands on, before the button's caption is checked.
    Window->MainGrid->SetRow(2);
    Window->MainGrid->SetRow(1);
    EXPECT_EQ(Window->tbRed->text(), "调阅红冲");
    EXPECT_EQ(Window->MainGrid->GetRowFontColor(1), QColor(Qt::red));

    // Deletion now asks through a system message box, so it needs a different kind of answer.
    modal.AnswerSystemMessage(IDYES);
    Window->tbDelClick();
    // One deletion removes both headers, the original and its red voucher; a count of 1 would mean
    // that half of the pair was left behind.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR").toInt(), 0);
    EXPECT_TRUE(Cell(0, 1).isEmpty());
}

TEST_F(SearchTest, CopyingTakesEachVoucherOfTheSelectionOnce)
{
    Save(Today(), {{"560202", 30, 0}, {"560201", 20, 0}, {"1001", 0, 50}}, TServerFixture::kAdminId);
    Search();
    // Selects rows 1 to 3, all lines of one voucher, so copying row by row would give three copies
    // instead of one.
    Window->MainGrid->SetSelection({0, 1, 13, 3});
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerMessage("myok");
    Window->tbCopy->trigger();
    EXPECT_EQ(Texts(modal), (QStringList{"您是否要将选中的凭证复制到凭证草稿中去？", "有1张凭证复制操作成功！"}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM AAAAAHR WHERE Draft <> 2").toInt(), 1);
}
