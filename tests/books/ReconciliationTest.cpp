/*
 * Checks the reconciliation of one account over a range of dates, from the arithmetic of its rows
 * to the group numbers stored on the server. The window tests write vouchers first, then open the
 * window through its date dialog and compare the visible grid with those vouchers. Group numbers
 * entered there are read back from the database, and the server call behind them is also made
 * directly with arguments it must refuse. The last test recomputes the opening and every balance
 * in the range from random vouchers, without using the row functions.
 */
#include "BooksFixture.h"

#include "books/ATypeWldz.h"
#include "books/AccSetGroupIDDlg.h"
#include "books/core/ReconcileRows.h"
#include "platform/calls/BookCalls.h"
#include "platform/calls/CallMethod.h"
#include "server/storage/Statement.h"
#include "shell/core/Conversions.h"
#include "shell/SelectDateWindow.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <random>

namespace {

// Answers the date dialog. Its title is checked because the class name is not specific to this
// use. Both dates must be ISO text, which is also what allows the last test to compare them as
// strings.
auto Range(const QString& start, const QString& end)
{
    return [start, end](TfrmSelectDateWindow& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "科目对账");
        dialog.DateTime1->setDate(QDate::fromString(start, Qt::ISODate));
        dialog.DateTime2->setDate(QDate::fromString(end, Qt::ISODate));
        dialog.OK_Button->click();
    };
}

// The first text is what the dialog must already show: empty for a line without a group, otherwise
// its present number. The second is what gets typed in.
auto EnterGroup(const QString& shown, const QString& entered)
{
    return [shown, entered](TfrmAccSetGroupIDDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "设置组号");
        EXPECT_EQ(dialog.Label1->text(), "请输入往来明细的新组号：");
        EXPECT_TRUE(dialog.RadioGroup1->isHidden());
        EXPECT_EQ(dialog.Edit1->text(), shown);
        dialog.Edit1->setText(entered);
        dialog.btnOK->click();
    };
}

}  // namespace

// "d" marks a debit account and "l" a credit account. A figure on the account's own side counts as
// positive and one on the other side as negative. The credit figure is looked at first, so 100
// debit and 40 credit on a debit account open with -40, not 60.
TEST(ReconcileRows, OpeningSideAndRunningBalance)
{
    struct Case {
        const char* what;
        const char* direction;
        double debit, credit, opening;
    } cases[] = {
        {"a debit account's debit figure", "d", 100, 0, 100},
        {"a credit account's credit figure", "l", 0, 80, 80},
        {"a debit figure of a credit account", "l", 25, 0, -25},
        {"both positive: the credit figure decides", "d", 100, 40, -40},
        {"neither", "d", 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ReconcileOpening(c.direction, c.debit, c.credit), c.opening) << c.what;

    // A debit is an increase on a debit account and a decrease on a credit account. The direction
    // is accepted in either case: "L" here, "l" in the table above.
    const TReconcileMovement debitLine = ReconcileMovement("d", "30", "");
    EXPECT_EQ(debitLine.Increase, "30");
    const TReconcileMovement onCreditAccount = ReconcileMovement("L", "30", "");
    EXPECT_EQ(onCreditAccount.Decrease, "30");
    // From 100: plus 50 is 150, minus 30 is 120, plus 0.1 and minus 0.3 is 119.8. The last
    // movement has both sides, and the text must carry no floating-point remainder.
    EXPECT_EQ(ReconcileBalances(100, {{"50", ""}, {"", "30"}, {"0.1", "0.3"}}),
              QStringList({"150", "120", "119.8"}));
}

// The windows outlive the test bodies, so the teardown deletes them one by one before the base
// class cleans up.
class ReconciliationTest : public BooksTest {
protected:
    void TearDown() override
    {
        while (QWidget* window = OpenedWindow<TfrmATypeWldz>())
            delete window;
        BooksTest::TearDown();
    }

    // The responder lives only for this call, which is enough because the date dialog is answered
    // before the call returns. The window stays open; a test that opens a second one deletes the
    // first, so that the lookup cannot return the old one.
    TfrmATypeWldz* Open(const QString& code, const QString& start, const QString& end, int voucherState = 0)
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmSelectDateWindow>(Range(start, end));
        ShowATypeWldz(Book->AccountID(code), voucherState, 1);
        return OpenedWindow<TfrmATypeWldz>();
    }

    // Reads the group from the table itself, so a number that only reached the grid would not
    // pass.
    qint64 StoredGroup(const QString& serial)
    {
        return TStatement(Book->Db(), "SELECT DetailGroup FROM AAAAAHO WHERE BillSerial = ?")
            .Bind(serial.toLongLong())
            .Scalar()
            .toLongLong();
    }

    // Increase, decrease, balance and group of the first rows, so "50/0/150/" is a line without a
    // group.
    static QStringList Figures(TfrmATypeWldz* window, int rows)
    {
        QStringList figures;
        for (int row = 1; row <= rows; ++row)
            figures << QStringList{window->MainGrid->Cells(4, row), window->MainGrid->Cells(5, row),
                                   window->MainGrid->Cells(6, row), window->MainGrid->Cells(7, row)}
                           .join("/");
        return figures;
    }
};

// A debit account: the posted opening before the range, its lines by voucher with increase,
// decrease and running balance, an empty group cell for 0, a red reversal in red and the
// grid's 20 rows.
TEST_F(ReconciliationTest, ListsTheLinesWithTheirRunningBalance)
{
    // This voucher lies before the range and is posted, so it appears only as the opening of 100.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5), {{"1001", 100, 0, "收"}, {"3001", 0, 100, "收"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 3), {{"1001", 50, 0, "卖"}, {"3001", 0, 50, "卖"}},
                     TBookState::Posted);
    // Left unposted, yet it is listed as the second line: voucher state 0 keeps unposted vouchers
    // out of the opening, not out of the range.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 9), {{"1002", 30, 0, "存"}, {"1001", 0, 30, "存"}});
    TfrmATypeWldz* window = Open("1001", Book->DateOf(2, 1), Book->DateOf(2, 28));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->windowTitle().startsWith("科目对账【日期:" + Book->DateOf(2, 1) + "至"));
    EXPECT_EQ(window->lblAType->text(), "库存现金");
    EXPECT_EQ(window->lblLastTotal->text(), "100");
    EXPECT_EQ(window->MainGrid->RowCount(), 20);
    EXPECT_EQ(Figures(window, 2), QStringList({"50/0/150/", "0/30/120/"}));
    EXPECT_EQ(window->MainGrid->Cells(0, 2), "2");
    EXPECT_EQ(window->MainGrid->Cells(3, 1), "卖");
    // The grid keeps its 20 rows even for two lines, so the list's end shows as an empty number
    // cell and not in the row count.
    EXPECT_TRUE(window->MainGrid->Cells(0, 3).isEmpty());
    EXPECT_EQ(window->MainGrid->LinkGrid()->Cells(2, 1), "a");
    EXPECT_FALSE(window->Changed);

    // A credit account: its credit lines are its increase.
    delete window;
    TfrmATypeWldz* credit = Open("3001", Book->DateOf(1, 1), Book->DateOf(1, 31));
    ASSERT_TRUE(credit);
    // The only voucher on this account falls inside the range, so nothing is left for the opening.
    EXPECT_EQ(credit->lblLastTotal->text(), "0");
    EXPECT_EQ(Figures(credit, 1), QStringList({"100/0/100/"}));
}

// Groups are stored at once on posted and unposted lines alike, read back from the server, and
// an emptied number stores no group.
TEST_F(ReconciliationTest, GroupNumbersAreStoredAndReadBack)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5), {{"1122", 80, 0, "销", true}, {"3001", 0, 80, "销"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 20), {{"1002", 80, 0, "收"}, {"1122", 0, 80, "收", true}});
    TfrmATypeWldz* window = Open("1122", Book->DateOf(1, 1), Book->DateOf(1, 31));
    ASSERT_TRUE(window);
    // Column 4 of the link grid is the serial of the voucher line, the key under which the group
    // is stored. The serials are kept here to query the table after each step.
    const QString first = window->MainGrid->LinkGrid()->Cells(4, 1);
    const QString second = window->MainGrid->LinkGrid()->Cells(4, 2);
    {
        ScopedResponder modal;
        // Each line is given its number separately, so the second dialog must open empty although
        // the first line already has group 7.
        modal.OnDialogOf<TfrmAccSetGroupIDDlg>(EnterGroup("", "7"))
            .OnDialogOf<TfrmAccSetGroupIDDlg>(EnterGroup("", "7"));
        window->MainGrid->SetRow(1);
        window->tbDistribution->trigger();
        window->MainGrid->SetRow(2);
        window->tbDistribution->trigger();
    }
    EXPECT_EQ(StoredGroup(first), 7);
    EXPECT_EQ(StoredGroup(second), 7);
    EXPECT_EQ(Figures(window, 2), QStringList({"80/0/80/7", "0/80/0/7"}));
    // Because each number is stored as soon as it is entered, the window has nothing left to save.
    EXPECT_FALSE(window->Changed);

    {
        ScopedResponder modal;
        // The dialog offers the stored 7. Clearing it stores 0, which the grid shows as an empty
        // cell, and the other line of the group keeps its 7.
        modal.OnDialogOf<TfrmAccSetGroupIDDlg>(EnterGroup("7", ""));
        window->MainGrid->SetRow(1);
        window->tbDistribution->trigger();
    }
    EXPECT_EQ(StoredGroup(first), 0);
    EXPECT_EQ(window->MainGrid->Cells(7, 1), "");
    EXPECT_EQ(window->MainGrid->Cells(7, 2), "7");

    // Cancelled, or on a row without a line: nothing changes.
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmAccSetGroupIDDlg>([](TfrmAccSetGroupIDDlg& dialog) { dialog.btnCancel->click(); });
        // Row 1 is still current from the block above, so this opens the dialog that is cancelled.
        // Row 5 has no line and must open none; no further answer is queued for it.
        window->tbDistribution->trigger();
        window->MainGrid->SetRow(5);
        window->tbDistribution->trigger();
    }
    EXPECT_EQ(StoredGroup(second), 7);
}

// The server stores a group only for a voucher line it has, of source "a", and not below 0.
TEST_F(ReconciliationTest, TheServerRefusesWhatIsNoLine)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5), {{"1122", 80, 0, "销", true}, {"3001", 0, 80, "销"}},
                     TBookState::Posted);
    // The lowest serial belongs to a line that exists, which the unknown serial below is derived
    // from by adding 1000.
    const qint64 serial = TStatement(Book->Db(), "SELECT min(BillSerial) FROM AAAAAHO").Scalar().toLongLong();
    struct Case {
        const char* what;
        qint64 negatedSerial, group;
        const char* source;
        int status;
    } cases[] = {
        {"a line", -serial, 3, "a", 0},
        {"an unknown line", -(serial + 1000), 3, "a", -1},
        {"a serial not negated", serial, 3, "a", -1},
        {"another source", -serial, 3, "b", -1},
        {"a negative group", -serial, -2, "a", -1},
    };
    for (const Case& c : cases) {
        // The call expects the serial negated, so the plain serial is among the refused cases. The
        // list must be a variable because the status is read from it after the call; the trailing
        // 0 is its initial value.
        QVariantList args{c.negatedSerial, c.group, QString::fromLatin1(c.source), 0};
        CallMethod(*DataModule1->GetServer(), BookCalls::SetReconcileGroup, args);
        EXPECT_EQ(StatusOf(BookCalls::SetReconcileGroup, args), c.status) << c.what;
    }
    // Only the first case was accepted, and the later negative group did not replace its 3.
    EXPECT_EQ(StoredGroup(QString::number(serial)), 3);
}

// No lines in the range: the beep and the message, and an empty list.
TEST_F(ReconciliationTest, ARangeWithoutLines)
{
    // The date dialog is the first modal shown and the message the second, hence index 1 below.
    // The window opens in spite of the message.
    ScopedResponder modal;
    modal.OnDialogOf<TfrmSelectDateWindow>(Range(Book->DateOf(4, 1), Book->DateOf(4, 30))).AnswerMessage("myok");
    ShowATypeWldz(Book->AccountID("1001"), 0, 1);
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "这段时间无任何往来!");
    auto* window = OpenedWindow<TfrmATypeWldz>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->MainGrid->Cells(0, 1).isEmpty());
}

// On a seeded random book, each line's balance is the opening plus every line of the account up
// to it, recomputed from the lines written; voucher state 1 counts the unposted vouchers in the
// opening too.
TEST_F(ReconciliationTest, RunningBalancesEqualTheLinesWritten)
{
    // A fixed seed repeats the same sequence, so a failure can be reproduced. Days stop at 28 to
    // be valid in every month.
    std::mt19937 random(29);
    std::uniform_int_distribution<int> fen(1, 99999), period(1, 6), day(1, 28), coin(0, 1);
    struct TWritten {
        qint64 id;
        QString date;
        // Amounts are summed as whole fen, so 60 additions gather no rounding error. The rounding
        // on conversion is needed since 0.29 * 100 comes out just under 29 and would be cut to 28.
        qint64 signedFen;
    };
    std::vector<TWritten> written;
    for (int n = 0; n < 60; ++n) {
        const double amount = fen(random) / 100.0;
        const bool debit = coin(random);
        const QString date = Book->DateOf(period(random), day(random));
        // Account 1001 is in every voucher, debited against 3001 or credited against 1002, so each
        // voucher gives exactly one line to check.
        const std::vector<TBookLine> lines = debit ? std::vector<TBookLine>{{"1001", amount, 0, "入"}, {"3001", 0, amount, "入"}}
                                                   : std::vector<TBookLine>{{"1002", amount, 0, "出"}, {"1001", 0, amount, "出"}};
        const qint64 id = Book->AddVoucher(TVoucherBook::kOwnOnly, date, lines,
                                           coin(random) ? TBookState::Posted : TBookState::Entered);
        written.push_back({id, date, (debit ? 1 : -1) * qint64(std::llround(amount * 100))});
    }
    const QString start = Book->DateOf(3, 1), end = Book->DateOf(5, 28);
    TfrmATypeWldz* window = Open("1001", start, end, 1);
    ASSERT_TRUE(window);
    qint64 balance = 0;
    // ISO dates sort as text in calendar order. Posted and entered vouchers are both added, which
    // matches voucher state 1.
    for (const TWritten& line : written)
        if (line.date < start)
            balance += line.signedFen;
    EXPECT_EQ(window->lblLastTotal->text(), RoundByKind(3, balance / 100.0));
    // The window lists lines by voucher ID and not by date, and the running balance depends on
    // that order.
    std::sort(written.begin(), written.end(), [](const TWritten& a, const TWritten& b) { return a.id < b.id; });
    int row = 1;
    for (const TWritten& line : written) {
        // Both ends of the range belong to it, so a line dated on the start or end day is counted.
        if (line.date < start || line.date > end)
            continue;
        balance += line.signedFen;
        SCOPED_TRACE(row);
        EXPECT_EQ(window->MainGrid->LinkGrid()->Cells(0, row), QString::number(line.id));
        EXPECT_EQ(window->MainGrid->Cells(6, row), RoundByKind(3, balance / 100.0));
        ++row;
    }
    // The row starts at 1 and moves on once per line, so this proves that at least ten lines were
    // compared.
    EXPECT_GT(row, 10);
    // The row after the last expected line must be empty, or the window lists a line that was not
    // written in the range.
    EXPECT_TRUE(window->MainGrid->Cells(0, row).isEmpty());
}
