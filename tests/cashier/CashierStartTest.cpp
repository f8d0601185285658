// The start of the cashier books against the server: the start month with its balances and the
// opening period, enabling and disabling with their refusals, settling and its undo, and the cash
// and bank opening dialogs with their amount boxes, adjusted balances and read-only state.
#include "CashierFixture.h"

#include "cashier/IniBankAdjust.h"
#include "cashier/IniCash.h"
#include "cashier/RPOpen.h"
#include "cashier/RPOpenMonth.h"
#include "cashier/RPSettle.h"

#include "controls/ExEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the cashier's start dialogs through their own widgets and then reads back what they left
// in the system values and openings. Each test queues its dialog handlers and message answers on a
// ScopedResponder before the Show call, because the dialog is worked and closed while that call
// runs. What was shown is recorded in order, so with one dialog its messages start at index 1.
// RPInitOver is the state shared by the dialogs: "0" leaves them editable, "1" makes them show
// only.
constexpr int IDYES = 6;

class CashierStartTest : public CashierTest {
protected:
    void SetUp() override
    {
        CashierTest::SetUp();
        WriteSystemValue(Book->Db(), "INIOVER", "1");
    }
    void Prepared() { WriteSystemValue(Book->Db(), "RPInitOver", "0"); }
    QString Value(const char* name) { return ReadSystemValue(Book->Db(), name); }
    // Saves an item dated on the first day of the year under the bank account, with a serial asked
    // for that kind and date. Kind 1 is the company's own journal and kind 2 the bank's statement,
    // whose sides run the other way: money received is a debit in kind 1 and a credit in kind 2.
    qint64 OpeningItem(int kind, double debit, double credit)
    {
        TCashierLine line;
        line.Kind = kind;
        line.AccountID = Bank;
        line.Date = Book->DateOf(1, 1);
        line.SerialNo = Books().NextSerial(kind, true, line.Date);
        line.Debit = debit;
        line.Credit = credit;
        return Books().SaveLine(line);
    }
};

TEST_F(CashierStartTest, TheStartMonthKeepsToTheOpeningPeriodAndShowsTheBalances)
{
    Prepared();
    WriteSystemValue(Book->Db(), "OpenPeriod", "3");
    ScopedResponder modal;
    modal.OnDialogOf<TfrmRPOpenMonth>([&](TfrmRPOpenMonth& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "设置出纳账启用月份");
        // The box starts on January even though OpenPeriod is 3; the limit takes effect only once
        // a month is picked.
        EXPECT_EQ(dialog.cbOpenMonth->currentText(), "01 一月");
        EXPECT_EQ(dialog.MainGrid->Cells(1, 1), "库存现金");
        EXPECT_EQ(dialog.MainGrid->RowCount(), 9);
        dialog.cbOpenMonth->setCurrentIndex(1);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand. February lies before period 3, so the dialog refuses it and
        // moves the box on to March.
        emit dialog.cbOpenMonth->activated(1);
        EXPECT_EQ(dialog.cbOpenMonth->currentText(), "03 三月");
        // Meanwhile another cashier enables the books: the server refuses, and the dialog says so.
        WriteSystemValue(Book->Db(), "RPInitOver", "1");
        dialog.btnOk->click();
        EXPECT_TRUE(dialog.isVisible());
        WriteSystemValue(Book->Db(), "RPInitOver", "0");
        dialog.btnOk->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    modal.AnswerMessage("myok").AnswerMessage("myok");
    ShowRPOpenMonth();
    // One dialog and two messages: the refused month and the refused first OK. The second OK saved
    // without a message.
    ASSERT_EQ(modal.Shown().size(), 3);
    EXPECT_EQ(modal.Shown()[1].Text, "不能选择系统开账期间(3)前的期间！");
    EXPECT_EQ(modal.Shown()[2].Text, "连接服务器失败，请检查网络是否正确连接。");
    EXPECT_EQ(Value("RPOpenMonth"), "3");

    // Once enabled the dialog only shows.
    WriteSystemValue(Book->Db(), "RPInitOver", "1");
    modal.OnDialogOf<TfrmRPOpenMonth>([](TfrmRPOpenMonth& dialog) {
        EXPECT_FALSE(dialog.cbOpenMonth->isEnabled());
        EXPECT_FALSE(dialog.btnOk->isEnabled());
        EXPECT_EQ(dialog.cbOpenMonth->currentText(), "03 三月");
        dialog.reject();
    });
    ShowRPOpenMonth();
}

// Runs one set of books through five steps that build on each other, so their order matters. An
// opening of 500 on the journal side alone disagrees, 500 on the statement side settles it and the
// books are enabled, and then an entry blocks disabling until it is deleted.
TEST_F(CashierStartTest, EnablingAndDisablingSayWhyTheyRefuse)
{
    Prepared();
    Books().SetOpening(1, Bank, 500);
    // Shared by two steps through the reference captures: one stores the id of the line it adds,
    // the next deletes that line.
    qint64 entry = 0;
    struct Step {
        const char* Name;
        std::function<void()> Before;
        const char* Button;
        const char* Message;  // nullptr: done, the dialog closed
    };
    const Step steps[] = {
        {"no start month", [&] { WriteSystemValue(Book->Db(), "RPOpenMonth", "0"); }, "btnOk",
         "未选择初始启用月份，不能启用！请检查！"},
        {"the bank's openings disagree", [&] { WriteSystemValue(Book->Db(), "RPOpenMonth", "1"); }, "btnOk",
         "[银行存款] 期初日记帐与银行对账单不平，不能启用！！"},
        {"agreeing openings", [&] { Books().SetOpening(2, Bank, 500); }, "btnOk", nullptr},
        {"disabling with entries", [&] { entry = AddLine(0, Book->DateOf(3, 2), 10, 0); }, "bbCancel",
         "反启用，必须是在没有录入出纳日常数据的情况下使用，请检查！"},
        {"disabling without entries", [&] { Books().DeleteLine(0, entry); }, "bbCancel", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Before();
        ScopedResponder modal;
        bool closed = false;
        modal.OnDialogOf<TfrmRPOpen>([&](TfrmRPOpen& dialog) {
            QPushButton* button = dialog.findChild<QPushButton*>(step.Button);
            ASSERT_TRUE(button->isEnabled());
            button->click();
            // Taken before the test's own reject, so that only a dialog closed by its button
            // counts as done.
            closed = !dialog.isVisible();
            if (!closed)
                dialog.reject();
        });
        // The question is answered Yes in refused steps too. The refusal comes after it, which is
        // why the last message shown is the one compared.
        modal.AnswerSystemMessage(IDYES);
        if (step.Message)
            modal.AnswerMessage("myok");
        ShowRPOpen();
        EXPECT_EQ(closed, step.Message == nullptr);
        if (step.Message) {
            EXPECT_EQ(modal.Shown().last().Text, step.Message);
        }
    }
    EXPECT_EQ(Value("RPInitOver"), "0");
}

// Settles through four dates in turn, each starting from the stored date the one before it left,
// and then undoes. Settling the same date twice is accepted; only an earlier day is refused.
TEST_F(CashierStartTest, SettlingMovesForwardAndTheUndoGoesBackOneStep)
{
    struct Step {
        const char* Name;
        QDate Date;
        const char* Message;  // nullptr: settled, the dialog closed
    };
    WriteSystemValue(Book->Db(), "RPOpenMonth", "2");
    const QDate march10 = QDate::fromString(Book->DateOf(3, 10), Qt::ISODate);
    const Step steps[] = {
        {"a date in a month before the start month", march10.addMonths(-2), "轧账月份不能小于出纳启用月份【2月份】"},
        {"a date", march10, nullptr},
        {"the same date again", march10, nullptr},
        {"a day earlier", march10.addDays(-1), "轧账日期不能小于上次轧账日期(%1)"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        ScopedResponder modal;
        bool closed = false;
        modal.OnDialogOf<TfrmRPSettle>([&](TfrmRPSettle& dialog) {
            EXPECT_EQ(dialog.dtpSettleDate->date(), Module->LoginDate);
            dialog.dtpSettleDate->setDate(step.Date);
            dialog.btnOk->click();
            closed = !dialog.isVisible();
            if (!closed)
                dialog.reject();
        });
        // The start month is checked before the question is asked, so that case must not queue a
        // Yes. The other refusal and both successes do ask. A null Message makes an empty string
        // that matches no prefix, hence the separate test for it.
        if (QString(step.Message).startsWith("轧账日期") || !step.Message)
            modal.AnswerSystemMessage(IDYES);
        if (step.Message)
            modal.AnswerMessage("myok");
        ShowRPSettle();
        EXPECT_EQ(closed, step.Message == nullptr);
        if (step.Message) {
            EXPECT_EQ(modal.Shown().last().Text, QString(step.Message).arg(Book->DateOf(3, 10)));
        }
    }
    EXPECT_EQ(Value("RPSettleDate"), Book->DateOf(3, 10));
    ScopedResponder modal;
    modal.OnDialogOf<TfrmRPSettle>([](TfrmRPSettle& dialog) {
        // Two settlings were made, both for 10 March. Two undos clear the stored date, and
        // GetCashierSettleDate then answers 1800-01-01, a date before any entry, in place of an
        // empty one.
        dialog.btnUnOk->click();
        dialog.btnUnOk->click();
        dialog.reject();
    });
    modal.AnswerMessage("myok").AnswerMessage("myok");
    ShowRPSettle();
    EXPECT_EQ(modal.Shown()[1].Text, "已成功操作反轧账!");
    EXPECT_EQ(Value("RPSettleDate"), "");
    EXPECT_EQ(GetCashierSettleDate(), "1800-01-01");
}

TEST_F(CashierStartTest, TheCashOpeningTakesDigitsAndOnePointAndIsSentInFen)
{
    Prepared();
    ScopedResponder modal;
    modal.OnDialogOf<TfrmIniCash>([](TfrmIniCash& dialog) {
        EXPECT_EQ(dialog.edtSubject->text(), "1001 - 库存现金");
        EXPECT_FALSE(dialog.labPrompt->isVisible());
        dialog.edtBalance->clear();
        // Typed key by key so that the box can drop the minus, the letter and the second point as
        // they come, leaving 1234.56.
        QTest::keyClicks(dialog.edtBalance, "-12a34.5.6");
        EXPECT_EQ(dialog.edtBalance->text(), "1234.56");
        dialog.edtBalance->setText("1234.5");
        // setText does not emit textEdited, so the signal a user's typing would send is emitted
        // here, and the exit handler is called directly instead of moving the focus.
        emit dialog.edtBalance->textEdited("1234.5");
        dialog.edtBalanceExit();
        EXPECT_EQ(dialog.edtBalance->text(), "1234.5");
        dialog.btnOk->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    ShowIniCash();
    // The table holds the amount itself, 1234.5, and not 123450.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT DebitTotal FROM AAAAAHV WHERE AccountID = '" + Cash + "'").toDouble(),
              1234.5);

    // Once enabled: shown only, "确定" closes without saving or asking.
    WriteSystemValue(Book->Db(), "RPInitOver", "1");
    modal.OnDialogOf<TfrmIniCash>([](TfrmIniCash& dialog) {
        EXPECT_TRUE(dialog.edtBalance->isReadOnly());
        EXPECT_EQ(dialog.edtBalance->text(), "1234.5");
        dialog.btnOk->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    ShowIniCash();
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(CashierStartTest, TheBankOpeningAdjustsBothSidesAsItIsTyped)
{
    Prepared();
    OpeningItem(2, 0, 200);  // the bank received, the company not
    OpeningItem(2, 50, 0);   // the bank paid, the company not
    OpeningItem(1, 30, 0);   // the company received, the bank not
    ScopedResponder modal;
    modal.OnDialogOf<TfrmIniBankAdjust>([](TfrmIniBankAdjust& dialog) {
        EXPECT_EQ(dialog.edtBankIn->text(), "200");
        EXPECT_EQ(dialog.edtBankOut->text(), "50");
        EXPECT_EQ(dialog.edtCoIn->text(), "30");
        EXPECT_EQ(dialog.edtCoOut->text(), "0");
        dialog.edtBankTotal00->clear();
        QTest::keyClicks(dialog.edtBankTotal00, "1000");
        // The company's side takes in what only the bank has booked: 1000 + 200 - 50 = 1150.
        EXPECT_EQ(dialog.edtBankAdjustTotal->text(), "1150");
        dialog.edtCheckTotal00->clear();
        QTest::keyClicks(dialog.edtCheckTotal00, "1120");
        // The bank's side takes in what only the company has booked: 1120 + 30 - 0 = 1150.
        EXPECT_EQ(dialog.edtCheckAdjustTotal->text(), "1150");
        dialog.btnOk->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    ShowIniBankAdjust();
    EXPECT_EQ(FenToAmount(Books().Opening(1, {Bank})), 1000);
    EXPECT_EQ(FenToAmount(Books().Opening(2, {Bank})), 1120);
    // The raw openings still differ by 120. Agreement is judged on the adjusted balances, both
    // 1150.
    EXPECT_EQ(Books().FirstDisagreeingBankAccount(), QString());

    // A changed figure asks before the dialog closes; Cancel keeps it open with the figure.
    modal.OnDialogOf<TfrmIniBankAdjust>([](TfrmIniBankAdjust& dialog) {
        QTest::keyClicks(dialog.edtBankTotal00, "5");
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.edtBankTotal00->text(), "10005");
        // Clearing the flag lets the second reject close without asking again; only one answer is
        // queued.
        dialog.Changed = false;
        dialog.reject();
    });
    modal.AnswerSystemMessage(2);
    ShowIniBankAdjust();
    EXPECT_EQ(modal.Shown().last().Text, "数据已改变，是否存盘？");
}

}  // namespace
