// The cheque register against the in-process server: purchases of number ranges with their
// checks (the whole range checked for registered numbers before any is registered), the list with
// its filters, the use dialog's buttons and refusals, and deleting.
#include "CashierFixture.h"

#include "cashier/BuyCheck.h"
#include "cashier/CheckManage.h"
#include "cashier/CheckUse.h"
#include "controls/ExEdit.h"
#include "server/ledger/CashierCheques.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Works the cheque register through its list window and its purchase and use dialogs, and checks
// the outcome both in the grid and in table AAAAAHW. Tests either buy through the dialog or put
// cheques in place with Register, then open the window, select a row by cheque number and trigger
// the toolbar actions. The code sets the grid row itself, so UpdateButtons is called after it
// wherever the button state matters. Answers have to be queued before the action that raises the
// message.
constexpr int IDOK = 1;

class CheckManageTest : public CashierTest {
protected:
    // The list window is not modal and is still open when a test body ends, so it is closed before
    // the base class takes down what it works on.
    void TearDown() override
    {
        CloseWindows<TFrm_checkmanage>();
        CashierTest::TearDown();
    }

    // Gives null when the module refuses to open, which the last test relies on.
    TFrm_checkmanage* Open()
    {
        ShowCheckManage(414);
        return OpenWindow<TFrm_checkmanage>();
    }

    // Buys one cheque through the server's own class, without the dialog. A status other than 0 is
    // then written straight into the table with a drawer and a write-off person; the tests use 1
    // for a drawn cheque and 3 for a void one.
    void Register(const QString& number, int status = 0)
    {
        TChequePurchase purchase;
        purchase.BankName = "工行";
        purchase.PurchaseTime = QDateTime::currentDateTime().toString("yyyy-MM-dd hh-mm-ss");
        purchase.Number = number;
        purchase.Buyer = "张三";
        purchase.BankID = Bank;
        TCashierCheques(Book->Ledger(TServerFixture::kAdminId)).Purchase(purchase);
        if (status != 0) {
            const TLedgerWriting writing(Book->Db());
            TStatement use(Book->Db(), "UPDATE AAAAAHW SET status = ?, useman = '王五', hxr = '赵六' WHERE checknum = ?");
            use.Bind(status).Bind(number).Run();
        }
    }

    // With the default condition every row counts, including those marked deleted.
    int Count(const QString& where = "1")
    {
        TStatement count(Book->Db(), "SELECT count(*) FROM AAAAAHW WHERE " + where);
        count.Step();
        return int(count.Integer(0));
    }

    // Fills the purchase dialog: the bank, the range typed key by key, the purchaser.
    void Fill(TFrm_buycheck& d, const QString& start, const QString& end)
    {
        d.BankID = Bank;
        d.KivPickEdit1->setText("工行");
        QTest::keyClicks(d.Edit1, start);
        QTest::keyClicks(d.Edit2, end);
    }

    // Looks the number up in column 2, starting below the heading row, and gives -1 when it is not
    // listed. Rows are looked up again after a reload, since their order may have changed.
    int RowOf(TStringExGrid& grid, const QString& number)
    {
        for (int r = 1; r < grid.RowCount(); ++r)
            if (grid.Cells(2, r) == number)
                return r;
        return -1;
    }
};

TEST_F(CheckManageTest, APurchaseRegistersTheWholeRangeKeepingItsWidth)
{
    TFrm_checkmanage* window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->MainGrid->RowCount(), 26);
    EXPECT_FALSE(window->tbEdit->isEnabled());
    EXPECT_FALSE(window->tbDel->isEnabled());
    ScopedResponder modal;
    modal.OnDialogOf<TFrm_buycheck>([this](TFrm_buycheck& d) {
        EXPECT_EQ(d.ComboBox1->currentText(), "现金支票");
        EXPECT_FALSE(d.Edit3->text().isEmpty());
        // The letters are dropped while typing, which leaves 0098 to 0102: five cheques that run
        // past 99 and still keep four digits.
        Fill(d, "00a98", "0b102");
        EXPECT_EQ(d.Edit1->text(), "0098");
        EXPECT_EQ(d.Edit2->text(), "0102");
        d.ComboBox1->setCurrentIndex(1);
        d.b_ok->click();
    });
    window->tbAdd->trigger();
    EXPECT_EQ(Count(), 5);
    TStringExGrid& grid = *window->MainGrid;
    for (const char* number : {"0098", "0099", "0100", "0101", "0102"})
        EXPECT_GT(RowOf(grid, number), 0) << number;
    const int row = RowOf(grid, "0100");
    EXPECT_EQ(grid.Cells(5, row), "未使用");
    EXPECT_EQ(grid.Cells(6, row), "转账支票");
    EXPECT_EQ(grid.Cells(3, row), QDate::currentDate().toString(Qt::ISODate));
    grid.SetRow(row);
    window->UpdateButtons();
    EXPECT_TRUE(window->tbEdit->isEnabled());
    EXPECT_TRUE(window->tbDel->isEnabled());
}

TEST_F(CheckManageTest, PurchasesAreCheckedBeforeAnyNumberIsRegistered)
{
    // This number lies inside the range 0098 to 0102 below. Had the purchase registered 0098 and
    // 0099 before meeting it, the count would have risen and the case would fail.
    Register("0100");
    // The limit is 50 when MaxChequeNo is empty or not a number. 0001 to 0051 is 51 cheques and is
    // refused, 0101 to 0150 is exactly 50 and passes. A limit of 10 refuses the 11 of 0001 to
    // 0011, and a limit of 5 lets 95 to 99 through.
    const struct {
        const char* Start;
        const char* End;
        const char* MaxChequeNo;
        const char* Message;  // empty: registered
    } cases[] = {
        {"", "0102", "", "必须输入支票起始号！"},
        {"0098", "", "", "必须输入支票结束号！"},
        {"200", "100", "", "支票起始号不能大于支票结束号！"},
        {"100", "0999", "", "支票起始号和结束号位数不相同！"},
        {"0001", "0051", "", "一次购入支票数量不能大于50张，请重新输入购入支票号码段！"},
        {"0001", "0051", "五十", "一次购入支票数量不能大于50张，请重新输入购入支票号码段！"},
        {"0001", "0011", "10", "一次购入支票数量不能大于10张，请重新输入购入支票号码段！"},
        {"0098", "0102", "", "支票号【0100】重复"},
        {"0101", "0150", "", ""},
        {"95", "99", "5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Start) + "-" + c.End);
        WriteSystemValue(Book->Db(), "MaxChequeNo", c.MaxChequeNo);
        const int before = Count();
        ScopedResponder modal;
        bool closed = false;
        modal.OnDialogOf<TFrm_buycheck>([&](TFrm_buycheck& d) {
            Fill(d, c.Start, c.End);
            d.b_ok->click();
            closed = !d.isVisible();
            if (!closed)
                d.reject();
        });
        const QString message = QString::fromUtf8(c.Message);
        // The limit and duplicate refusals come in the program's own message box, the input
        // refusals in the system's, and each needs its own kind of answer.
        if (message.startsWith("一次") || message.startsWith("支票号【"))
            modal.AnswerMessage("myok");
        else if (!message.isEmpty())
            modal.AnswerSystemMessage(IDOK);
        QString bank;
        const bool bought = BuyCheques(bank);
        EXPECT_EQ(bought, message.isEmpty());
        EXPECT_EQ(closed, message.isEmpty());
        EXPECT_EQ(Count() > before, message.isEmpty());
        if (!message.isEmpty()) {
            ASSERT_EQ(modal.Shown().size(), 2);
            EXPECT_EQ(modal.Shown()[1].Text, message);
        }
    }
    // The cheque registered at the start, the 50 of 0101 to 0150 and the 5 of 95 to 99; the
    // refused cases added nothing.
    EXPECT_EQ(Count(), 1 + 50 + 5);
}

TEST_F(CheckManageTest, TheStatusFilterAndTheUseDialogFollowTheStateTable)
{
    Register("1001");
    Register("1002", 1);
    Register("1003", 3);
    TFrm_checkmanage* window = Open();
    ASSERT_TRUE(window);
    TStringExGrid& grid = *window->MainGrid;
    window->ComboBox2->setCurrentIndex(2);  // "未核销": the drawn ones
    window->tbQuery->trigger();
    EXPECT_EQ(grid.Cells(2, 1), "1002");
    EXPECT_EQ(grid.Cells(5, 1), "领用");
    EXPECT_TRUE(grid.Cells(2, 2).isEmpty());

    window->ComboBox2->setCurrentIndex(0);
    window->tbQuery->trigger();
    // A void cheque: only "作废", and the purchase date as the draw date.
    grid.SetRow(RowOf(grid, "1003"));
    window->UpdateButtons();
    ScopedResponder modal;
    modal.OnDialogOf<TFrm_checkuse>([](TFrm_checkuse& d) {
        EXPECT_FALSE(d.b_hx->isEnabled());
        EXPECT_FALSE(d.b_zf->isEnabled());
        EXPECT_TRUE(d.b_whx->isEnabled());
        EXPECT_EQ(d.Date1->date(), QDate::currentDate());
        // The purchase was registered with a time of day, but the dialog takes over only its date,
        // so the time is midnight.
        EXPECT_EQ(d.Date1->time(), QTime(0, 0));
        d.reject();
    });
    window->tbEdit->trigger();

    // Drawing an unused cheque: an amount without a limit is refused, then saved within it.
    grid.SetRow(RowOf(grid, "1001"));
    window->UpdateButtons();
    modal.OnDialogOf<TFrm_checkuse>([](TFrm_checkuse& d) {
        EXPECT_TRUE(d.b_hx->isEnabled() && d.b_zf->isEnabled() && d.b_whx->isEnabled());
        // Three refusals come in turn while the dialog stays open: no drawer, an amount without a
        // limit, and a write-off without a person. The fourth click has a limit of 200 over the
        // amount of 100.50 and saves.
        d.b_hx->click();  // no drawer
        d.Edit3->setText("王五");
        QTest::keyClicks(d.Edit5, "100.5.0");
        EXPECT_EQ(d.Edit5->text(), "100.50");
        d.b_hx->click();  // no limit
        EXPECT_EQ(d.Edit4->text(), "0");
        d.b_zf->click();  // written off without a person
        d.Edit4->setText("200");
        d.Edit6->setText("付房租");
        d.b_hx->click();
    });
    modal.AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK);
    window->tbEdit->trigger();
    // The responder is shared with the void cheque above, so index 0 is that dialog, index 1 this
    // one, and the refusals follow from 2.
    ASSERT_EQ(modal.Shown().size(), 5);
    EXPECT_EQ(modal.Shown()[2].Text, "必须输入领用人！");
    EXPECT_EQ(modal.Shown()[3].Caption, "警告");
    EXPECT_EQ(modal.Shown()[4].Text, "必须输入核销或作废人！");
    const int row = RowOf(grid, "1001");
    EXPECT_EQ(grid.Cells(5, row), "领用");
    EXPECT_EQ(grid.Cells(7, row), "王五");
    EXPECT_EQ(grid.Cells(8, row), "200");
    EXPECT_EQ(grid.Cells(9, row), "100.5");
    EXPECT_EQ(grid.Cells(12, row), "付房租");
    EXPECT_EQ(grid.Cells(10, row), QDate::currentDate().toString(Qt::ISODate));
}

TEST_F(CheckManageTest, OnlyAnUnusedChequeIsDeletedAndItsNumberStaysBought)
{
    Register("2001");
    Register("2002", 1);
    TFrm_checkmanage* window = Open();
    ASSERT_TRUE(window);
    TStringExGrid& grid = *window->MainGrid;
    ScopedResponder modal;
    grid.SetRow(RowOf(grid, "2002"));
    modal.AnswerSystemMessage(IDOK);
    window->tbDel->trigger();
    // A used cheque is refused at once, without the deletion question first.
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "该支票已经使用，不能删除！");
    grid.SetRow(RowOf(grid, "2001"));
    modal.AnswerMessage("myok");
    window->tbDel->trigger();
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "真的要删除吗？");
    EXPECT_EQ(RowOf(grid, "2001"), -1);
    // Deleting only marks the row: it leaves the list but stays in the table, so both cheques are
    // still counted.
    EXPECT_EQ(Count("deleted = 1"), 1);
    EXPECT_EQ(Count(), 2);
}

TEST_F(CheckManageTest, IsRefusedWhileTheCashierBooksAreNotEnabled)
{
    WriteSystemValue(Book->Db(), "RPInitOver", "0");
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    // No window appears, only the refusal, so the pointer is null.
    EXPECT_FALSE(Open());
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "出纳还未启用，不能使用该模块！");
}

}  // namespace
