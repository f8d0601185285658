// The bank bill register against the in-process server: the list and its rows, the bill dialog's
// refusals, the commands on finished and empty rows, the search with its filters, and a refusal of
// the server shown instead of a silent reload.
#include "CashierFixture.h"

#include "cashier/Ticket.h"
#include "cashier/TicketEdit.h"
#include "cashier/TicketFind.h"
#include "controls/ExEdit.h"
#include "server/ledger/CashierBills.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The value of the OK answer in Windows message boxes, used for the system message below.
constexpr int IDOK = 1;

class TicketTest : public CashierTest {
protected:
    // The windows are closed before the base class takes down what it set up, so no open register
    // outlives it.
    void TearDown() override
    {
        CloseWindows<TfrmTicket>();
        CashierTest::TearDown();
    }

    TfrmTicket* Open()
    {
        ShowTicket(239);
        return OpenWindow<TfrmTicket>();
    }

    // Writes the bill straight into the ledger, past the window. A list that is already open
    // therefore does not show it until it is reloaded. Finishing is a second step on the new id.
    qint64 Register(const QString& number, const QString& unit, double amount, const QString& due, bool finished = false)
    {
        TCashierBills bills(Book->Ledger(TServerFixture::kAdminId));
        const qint64 id = bills.Add({number, unit, due, amount, QString()});
        if (finished)
            bills.Finish(id);
        return id;
    }

    // Reads column 1 downwards and stops at the first blank cell, because the grid keeps empty
    // rows below the bills.
    QString Numbers(TStringExGrid& grid)
    {
        QStringList numbers;
        for (int r = 1; r < grid.RowCount() && !grid.Cells(1, r).isEmpty(); ++r)
            numbers << grid.Cells(1, r);
        return numbers.join(QLatin1Char(','));
    }

    // Starts below the header and gives -1 if the number is not listed.
    int RowOf(TStringExGrid& grid, const QString& number)
    {
        for (int r = 1; r < grid.RowCount(); ++r)
            if (grid.Cells(1, r) == number)
                return r;
        return -1;
    }

    // where is put into the statement as SQL text. The default "1" is true for each row, so a call
    // without an argument counts the whole table.
    int Count(const QString& where = "1")
    {
        TStatement count(Book->Db(), "SELECT count(*) FROM BankBill WHERE " + where);
        count.Step();
        return int(count.Integer(0));
    }
};

TEST_F(TicketTest, ABillIsAddedThroughTheDialogAndListedWithItsRows)
{
    TfrmTicket* window = Open();
    ASSERT_TRUE(window);
    TStringExGrid& grid = *window->MainGrid;
    // A list without bills has the header and 19 empty rows. Two listed bills later make 1 + 2 +
    // 19 = 22.
    EXPECT_EQ(grid.RowCount(), 20);
    EXPECT_EQ(grid.Cells(5, 0), "完成否");
    Register("B1", "华联商厦", 100, "2026-03-01");
    Register("B2", "燕莎", 200, "2026-03-02", true);
    // Both filters are set to test what adding does to them. 0 lists unfinished bills, so B2 stays
    // out. A counterparty filter left at 华联 would also hide the new B3, whose unit is 燕莎商城.
    window->FinishFilter = 0;
    window->CounterpartyFilter = "华联";
    ScopedResponder modal;
    modal.OnDialogOf<TfrmTicketEdit>([](TfrmTicketEdit& d) {
        EXPECT_EQ(d.edtToDate->date(), QDate::currentDate());
        EXPECT_FALSE(d.ckFinish->isEnabled());
        QTest::keyClicks(d.edtTicketNo, "B3");
        d.edtBtype->setText("燕莎商城");
        d.edtToDate->setDate(QDate(2026, 3, 3));
        // A negative amount is accepted; zero is what the dialog refuses, as the next test shows.
        QTest::keyClicks(d.edtTotal, "-50");
        d.edtMemo->setText("贴现");
        d.bbYes->click();
    });
    window->tbAdd->trigger();
    // The counterparty filter is emptied, the finish filter stays.
    EXPECT_TRUE(window->CounterpartyFilter.isEmpty());
    EXPECT_EQ(window->FinishFilter, 0);
    EXPECT_EQ(Numbers(grid), "B1,B3");
    EXPECT_EQ(grid.RowCount(), 22);
    const QStringList row = RowTexts(grid, 2);
    EXPECT_EQ(row, QStringList({"2", "B3", "燕莎商城", "2026-03-03", "-50", "未完成", "贴现"}));

    // -1 drops the finish filter, so the finished B2 joins the list after the reload.
    window->FinishFilter = -1;
    window->RefreshList();
    EXPECT_EQ(Numbers(grid), "B1,B2,B3");
    EXPECT_EQ(grid.Cells(5, 2), "完成");
    // A header, three bills and 19 empty rows.
    EXPECT_EQ(grid.RowCount(), 23);
}

TEST_F(TicketTest, TheBillDialogRefusesWhatIsMissingAndKeepsItsInput)
{
    // System marks the refusals that come as a system message box with the caption 金额; the others
    // use the program's own message with 提示. A number or unit made of blanks counts as missing.
    const struct {
        const char* Number;
        const char* Unit;
        const char* Amount;
        const char* Message;
        bool System;
    } cases[] = {
        {"  ", "华联", "100", "票据票号不能为空！", false},
        {"B1", " ", "100", "往来单位不能为空！", false},
        {"B1", "华联", "0", "请填写正确的金额，金额不能为零。", true},
        {"B1", "华联", "", "请填写正确的金额，金额不能为零。", true},
        {"B1", "华联", "12.345", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        ScopedResponder modal;
        bool closed = false;
        QString amount;
        modal.OnDialogOf<TfrmTicketEdit>([&](TfrmTicketEdit& d) {
            d.edtTicketNo->setText(c.Number);
            d.edtBtype->setText(c.Unit);
            d.edtTotal->setText(c.Amount);
            d.bbYes->click();
            // An accepted dialog is hidden by the time the click returns, while a refused one is
            // still visible. The amount is read in both cases, as the dialog object still exists
            // inside this callback.
            closed = !d.isVisible();
            amount = d.edtTotal->text();
            // A refused dialog stays open and would keep EditTicket from returning.
            if (!closed)
                d.reject();
        });
        if (c.System)
            modal.AnswerSystemMessage(IDOK);
        else if (*c.Message)
            modal.AnswerMessage("myok");
        TTicketValues values;
        EXPECT_EQ(EditTicket("I", values), !*c.Message);
        if (*c.Message) {
            // The dialog itself is the first entry of Shown(), so the message is the second.
            ASSERT_EQ(modal.Shown().size(), 2);
            EXPECT_EQ(modal.Shown()[1].Text, c.Message);
            EXPECT_EQ(modal.Shown()[1].Caption, c.System ? "金额" : "提示");
        } else {
            // 12.345 is rounded to two decimals, both in the box and in the values handed back.
            EXPECT_EQ(values.SumTo, "12.35");
            EXPECT_EQ(amount, "12.35");
        }
    }
}

TEST_F(TicketTest, FinishedAndEmptyRowsAreOnlyShownAndNeverSent)
{
    Register("B1", "华联", 100, "2026-03-01", true);
    Register("B2", "燕莎", 200, "2026-03-02");
    TfrmTicket* window = Open();
    ASSERT_TRUE(window);
    TStringExGrid& grid = *window->MainGrid;
    grid.SetRow(RowOf(grid, "B1"));
    {
        // The inner block gives these commands a responder of their own, so the indexes into
        // Shown() start again at 0 in the next block.
        ScopedResponder modal;
        modal.OnDialogOf<TfrmTicketEdit>([](TfrmTicketEdit& d) {
            EXPECT_FALSE(d.bbYes->isEnabled());
            EXPECT_FALSE(d.edtTicketNo->isEnabled());
            EXPECT_TRUE(d.ckFinish->isChecked());
            EXPECT_EQ(d.edtTotal->text(), "100");
            d.reject();
        });
        // One answer is enough: editing a finished bill opens the dialog with its fields locked,
        // and only the deletion raises a message.
        modal.AnswerMessage("myok");
        window->tbEdit->trigger();
        window->tbDel->trigger();
        EXPECT_EQ(modal.Shown()[1].Text, "已经完成的票据不能删除！");
    }
    // Two bills fill rows 1 and 2, so row 5 is empty.
    grid.SetRow(5);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        window->tbEdit->trigger();
        window->tbSave->trigger();
        window->tbDel->trigger();
        // Three commands on an empty row give a single message; the other two pass without one.
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "请选择相应银行票据号！");
    }
    // Both bills are still there and B1 alone is finished, so none of the commands above changed
    // the table.
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Count("Finish = 1"), 1);

    // "完成" at once, then "删除" with its question.
    grid.SetRow(RowOf(grid, "B2"));
    window->tbSave->trigger();
    EXPECT_EQ(grid.Cells(5, RowOf(grid, "B2")), "完成");
    Register("B3", "燕莎", 300, "2026-03-03");
    window->RefreshList();
    grid.SetRow(RowOf(grid, "B3"));
    ScopedResponder modal;
    // The answers are used in order: the first deletion is cancelled and leaves three bills, the
    // second is confirmed and leaves two. No dialog opens here, so Shown()[1] is the second
    // question.
    modal.AnswerMessage("mycancel").AnswerMessage("myok");
    window->tbDel->trigger();
    EXPECT_EQ(Count(), 3);
    window->tbDel->trigger();
    EXPECT_EQ(modal.Shown()[1].Text, "数据删除后不能恢复，请确认删除！");
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Numbers(grid), "B1,B2");
}

TEST_F(TicketTest, TheSearchSendsItsFilterWithTheLoginDate)
{
    // The login date is 15 March.
    Register("B1", "北京华联", 100, Book->DateOf(3, 10));
    Register("B2", "上海华联", 200, Book->DateOf(3, 15), true);
    Register("B3", "北京华联", 300, Book->DateOf(3, 15));
    Register("B4", "北京燕莎", 400, Book->DateOf(3, 16));
    TfrmTicket* window = Open();
    ASSERT_TRUE(window);
    // Item is the button in the search dialog and Filter the value it becomes: 0 gives -1, 1 gives
    // 1, 2 gives 0 and 3 gives -2. With -2 the unfinished bills due by the login date are listed:
    // B3, due on 15 March itself, is in, B4, due a day later, is out, and so is the finished B2.
    const struct {
        const char* Unit;
        int Item;
        int Filter;
        const char* Numbers;
    } cases[] = {
        {"", 3, -2, "B1,B3"}, {"华联", 0, -1, "B1,B2,B3"}, {"北京", 2, 0, "B1,B3,B4"}, {"", 1, 1, "B2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Numbers);
        ScopedResponder modal;
        modal.OnDialogOf<TfrmTicketFind>([&](TfrmTicketFind& d) {
            // The dialog opens blank on each round, although the window still holds the filter of
            // the previous search.
            EXPECT_TRUE(d.edtTicketNo->text().isEmpty());
            EXPECT_EQ(d.rgFinish->checkedId(), 0);
            // In this dialog edtTicketNo takes part of the counterparty's name: 华联 finds both 北京华联
            // and 上海华联.
            d.edtTicketNo->setText(c.Unit);
            d.rgFinish->button(c.Item)->setChecked(true);
            d.bbYes->click();
        });
        window->tbQuery->trigger();
        EXPECT_EQ(window->FinishFilter, c.Filter);
        // The login date is set for each of the four filters, not just for -2.
        EXPECT_EQ(window->ReferenceDate, Book->DateOf(3, 15));
        EXPECT_EQ(Numbers(*window->MainGrid), c.Numbers);
    }
}

TEST_F(TicketTest, ARefusalOfTheServerIsShown)
{
    const qint64 id = Register("B1", "华联", 100, "2026-03-01");
    TfrmTicket* window = Open();
    ASSERT_TRUE(window);
    // Finished by another cashier after the list was read.
    TCashierBills(Book->Ledger(TServerFixture::kAdminId)).Finish(id);
    // The grid still shows the bill as unfinished, so the dialog can be edited and the change
    // reaches the server, which refuses it.
    window->MainGrid->SetRow(1);
    ScopedResponder modal;
    modal.OnDialogOf<TfrmTicketEdit>([](TfrmTicketEdit& d) {
        d.edtTotal->setText("150");
        d.bbYes->click();
    });
    modal.AnswerMessage("myok");
    window->tbEdit->trigger();
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "已经完成的票据不能修改或删除！");
    // The list was read again after the refusal: it shows the other cashier's 完成 and the old
    // amount of 100, not the 150 typed.
    EXPECT_EQ(window->MainGrid->Cells(5, 1), "完成");
    EXPECT_EQ(window->MainGrid->Cells(4, 1), "100");
}

}  // namespace
