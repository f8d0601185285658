// The multi-column book of one auxiliary item against the server: its condition dialog with the
// refusals and saved conditions, and the book's figures against a recomputation from the lines
// written for that item.
#include "BooksFixture.h"

#include "books/AccountCondition03.h"
#include "books/AccountName.h"
#include "books/AssistantCount.h"
#include "books/MyBooksBox.h"
#include "controls/ExEdit.h"
#include "setup/AccSelBasicInfo.h"
#include "server/ledger/MultiColumnBooks.h"
#include "shell/DataModule1.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <map>
#include <random>

namespace {

const QString kSales = QStringLiteral("00002");  // a second department beside the book's own

// Adds to the books a second department and a stored multi-column book on 5602. Its columns come
// from the server's own proposal, so the tests work with however many columns that returns.
class AuxMultiColumnBookTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // The sub-accounts are changed along with 5602 itself, because the voucher lines are
        // written on them.
        Fixture.OpenAccountSet()->Exec("UPDATE AAAAAGE SET CheckDep = 1 WHERE CodeName LIKE '5602%';"
                                       "INSERT INTO AAAAABS (SelfID, CodeName, LongName) VALUES ('00002', '02', '销售部')");
        TDataPacket proposal;
        ASSERT_EQ(ProposeMultiColumnBookColumns(Book->Db(), Book->AccountID("5602"), proposal), 0);
        Book_ = AddMultiColumnBook(Book->Db(), GetCurrentUserID(), Book->AccountID("5602"), "管理费用多栏账");
        ASSERT_GT(Book_, 0);
        // A proposal row gives the column's account in cell 0 and its code in cell 2. Columns
        // keeps the codes in the order in which the columns are added, so an index into it is also
        // the column's place in the grid.
        for (const QVector<QVariant>& row : proposal.Rows) {
            TMultiColumnBookColumn column{Book_, row[0].toInt(), row[1].toString(), row[3].toString()};
            ASSERT_EQ(AddMultiColumnBookColumn(Book->Db(), GetCurrentUserID(), column), 0);
            Columns << row[2].toString();
        }
    }

    void TearDown() override
    {
        while (QWidget* window = OpenedWindow<TFrmAssistantCount>())
            delete window;
        BooksTest::TearDown();
    }

    // Chooses the book, the item and the periods; the item as the selector would give it.
    static void Fill(TFrm_AccountCondition03& dialog, const QString& itemName, const QString& itemId, int start,
                     int end, bool withUnposted)
    {
        // Skipped when the tree is empty, so the dialog is then left without a chosen book.
        if (QTreeWidgetItem* book = dialog.AtypeTree->topLevelItem(0))
            dialog.AtypeTree->setCurrentItem(book);
        // The text and the id are set separately, as the confirm is judged on the item while the
        // edit only displays its name.
        dialog.Edit_Xtype->setText(itemName);
        dialog.ItemID = itemId;
        dialog.ComBox_SPeriod->setCurrentIndex(start - 1);
        dialog.ComBox_EPeriod->setCurrentIndex(end - 1);
        (withUnposted ? dialog.Accounte_Included : dialog.Accounte_Excluded)->setChecked(true);
    }

    // The stored book's id, which the condition dialog has to hand back; Book without the
    // underscore is the fixture's voucher helper.
    int Book_ = 0;
    QStringList Columns;  // the column accounts' codes, in the book's order
};

// Amounts are summed as whole hundredths and turned into text only here, so the recomputation
// gathers no rounding errors: 12345 becomes 123.45.
QString Money(qint64 fen)
{
    return RoundByKind(3, double(fen) / 100);
}

// Gives the direction mark of a signed balance: debit above zero, credit below it, and its own
// mark for exactly zero.
QString Side(qint64 balance)
{
    return balance == 0 ? QStringLiteral("平") : balance > 0 ? QStringLiteral("借") : QStringLiteral("贷");
}

}  // namespace

// Random vouchers on 5602's sub-accounts for two departments, posted or not: every row of the
// book of one department equals a recomputation from that department's lines.
TEST_F(AuxMultiColumnBookTest, FiguresOfAnItemEqualARecomputationFromItsLines)
{
    // What the recomputation needs of a voucher. Columns holds lines of the book's own department
    // only and stays empty when a voucher has none.
    struct TWritten {
        QString Date;
        qint64 BillID = 0;
        bool Posted = false;
        std::map<int, std::pair<qint64, qint64>> Columns;  // the department's debit and credit by column
    };
    // The fixed seed gives the same sequence of random numbers in each run, so a failure can be
    // repeated.
    std::mt19937 random(121);
    std::vector<TWritten> vouchers;
    for (int n = 0; n < 80; ++n) {
        TWritten written;
        // Periods run from 1 to 6, so some vouchers fall before and some after the range 3 to 5.
        // Days stop at 28 to be valid in February too.
        written.Date = Book->DateOf(int(random() % 6) + 1, int(random() % 28) + 1);
        written.Posted = random() % 3 != 0;
        std::vector<TBookLine> lines;
        qint64 total = 0;
        for (int k = int(random() % 3) + 1; k > 0; --k) {
            const int column = int(random() % Columns.size());
            const qint64 fen = qint64(random() % 100000) + 1;
            // About one line in five is booked on the credit side, which lets column amounts and
            // balances go below zero.
            const bool refund = random() % 5 == 0;
            const QString department = random() % 2 ? Book->DepartmentID : kSales;
            TBookLine line{Columns[column], refund ? 0 : fen / 100.0, refund ? fen / 100.0 : 0, "费用"};
            line.Department = department;
            lines.push_back(line);
            // Sums the lines of both departments, as the closing line on 1002 has to balance the
            // whole voucher. The recomputed figures below take one department only.
            total += refund ? -fen : fen;
            if (department == Book->DepartmentID) {
                (refund ? written.Columns[column].second : written.Columns[column].first) += fen;
            }
        }
        // The sign picks the side: a debit of 500 and a refund of 200 leave 300, so 1002 is
        // credited with 3.00; a negative total is debited instead.
        lines.push_back({"1002", total < 0 ? -total / 100.0 : 0, total > 0 ? total / 100.0 : 0, "付款"});
        written.BillID = Book->AddVoucher(TVoucherBook::kOwnOnly, written.Date, lines,
                                          written.Posted ? TBookState::Posted : TBookState::Entered);
        vouchers.push_back(written);
    }
    // The current period lies inside the range, so the book shows the labels of past months as
    // well as those from the current month on.
    SetCurrentPeriod(4);
    // The book is expected in date order. A stable sort keeps vouchers of the same date in the
    // order in which they were entered.
    std::stable_sort(vouchers.begin(), vouchers.end(),
                     [](const TWritten& a, const TWritten& b) { return a.Date < b.Date; });

    for (const bool withUnposted : {false, true}) {
        SCOPED_TRACE(withUnposted ? "with unposted" : "posted only");
        ScopedResponder modal;
        modal.OnDialogOf<TFrm_AccountCondition03>([&](TFrm_AccountCondition03& dialog) {
            Fill(dialog, "财务部", Book->DepartmentID, 3, 5, withUnposted);
            dialog.Butt_Yes->click();
        });
        Services().Books.OpenAuxiliaryBook(102, "DDL");
        TFrmAssistantCount* window = OpenedWindow<TFrmAssistantCount>();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), "辅助核算账簿-部门多栏账");
        EXPECT_EQ(window->Dtypeid, Book->DepartmentID);
        EXPECT_EQ(window->Xtype_Edit->text(), "财务部");
        EXPECT_EQ(window->Label_Xtype->text(), "部门名称");
        EXPECT_FALSE(window->DisMode_Box->isVisibleTo(window));
        EXPECT_TRUE(window->tbBillMode->isEnabled());
        EXPECT_FALSE(window->tbDetail->isEnabled());
        const int first = window->Layout.Column(TAuxRole::FirstAnalysis);
        ASSERT_EQ(first, 7);
        // The analysis columns follow the seven leading ones, one for each column account.
        ASSERT_EQ(window->MainGrid->ColCount(), first + int(Columns.size()));
        EXPECT_TRUE(window->MainGrid->GridCols()->Items(first)->Caption().startsWith("借方|"));

        // The recomputation: the opening before period 3, then each voucher of the department in
        // periods 3 to 5, with each month's total and the year's accumulated figures.
        const int count = int(Columns.size());
        // The balance is kept signed, debit positive; its side and absolute value are derived when
        // a row is written.
        qint64 balance = 0, yearDebit = 0, yearCredit = 0;
        std::vector<qint64> opening(count, 0), yearColumns(count, 0);
        QStringList expected;
        const auto row = [&](const QString& month, const QString& label, qint64 debit, qint64 credit,
                             const QString& side, qint64 shown, const std::vector<qint64>& columns) {
            QStringList cells{month, label, Money(debit), Money(credit), side, Money(shown)};
            for (qint64 amount : columns)
                cells << Money(amount);
            expected << cells.join('/');
        };
        QString month;
        qint64 monthDebit = 0, monthCredit = 0;
        std::vector<qint64> monthColumns(count, 0);
        // Writes a month's two closing rows. The month is added to the year's figures between
        // them, so the accumulated row includes the month just closed, and the month's sums are
        // cleared last for the next one.
        const auto closeMonth = [&] {
            // The current period is 4: month 3 gets the labels of a past month, months 4 and 5 the
            // other pair.
            const bool past = month.toInt() < 4;
            row(month, past ? "本月合计" : "当前合计", monthDebit, monthCredit, Side(balance), std::llabs(balance),
                monthColumns);
            yearDebit += monthDebit;
            yearCredit += monthCredit;
            for (int k = 0; k < count; ++k)
                yearColumns[k] += monthColumns[k];
            row(month, past ? "本月累计" : "当前累计", yearDebit, yearCredit, Side(balance), std::llabs(balance),
                yearColumns);
            monthDebit = monthCredit = 0;
            monthColumns.assign(count, 0);
        };
        for (const TWritten& v : vouchers) {
            // A voucher that touches only the other department has no row in this book, and
            // neither has an unposted one unless it was asked for.
            if (v.Columns.empty() || (!v.Posted && !withUnposted))
                continue;
            const int period = v.Date.mid(5, 2).toInt();
            qint64 debit = 0, credit = 0;
            std::vector<qint64> cells(count, 0);
            // Several lines on one account are merged into one cell, which shows debit minus
            // credit: 500 and a refund of 200 give debit 5, credit 2 and 3 in the column.
            for (const auto& [column, amounts] : v.Columns) {
                debit += amounts.first;
                credit += amounts.second;
                cells[column] = amounts.first - amounts.second;
            }
            // Periods 1 and 2 get no rows of their own. They form the opening balance, and they
            // also enter the year's figures, so the accumulated rows count from period 1.
            if (period < 3) {
                balance += debit - credit;
                yearDebit += debit;
                yearCredit += credit;
                for (int k = 0; k < count; ++k) {
                    opening[k] += cells[k];
                    yearColumns[k] += cells[k];
                }
                continue;
            }
            if (period > 5)
                continue;
            // The opening row is written with the first voucher in range and takes that voucher's
            // month. Its side is fixed as debit, so the balance keeps its sign here instead of
            // being made absolute.
            if (month.isEmpty()) {
                row(v.Date.mid(5, 2), "期初余额", 0, 0, "借", balance, opening);
                // The opening row leaves debit and credit blank, while the helper writes zeros for
                // them.
                expected.last() = expected.last().replace("/0/0/借/", "///借/");
            } else if (v.Date.mid(5, 2) != month) {
                closeMonth();
            }
            month = v.Date.mid(5, 2);
            balance += debit - credit;
            monthDebit += debit;
            monthCredit += credit;
            for (int k = 0; k < count; ++k)
                monthColumns[k] += cells[k];
            row(month, QStringLiteral("#%1").arg(v.BillID), debit, credit, Side(balance), std::llabs(balance), cells);
        }
        // The loop closes a month only when a later one starts, so the last one is closed here.
        closeMonth();

        QStringList shown;
        for (int r = 1; r < window->MainGrid->RowCount(); ++r) {
            const auto cell = [&](TAuxRole role) { return window->MainGrid->Cells(window->Layout.Column(role), r); };
            // A voucher row is recognised by the bill id in the link grid and compared by that id
            // instead of by its voucher number. Opening and total rows have no id, so their label
            // is taken from the same column.
            const QString billId = window->MainGrid->LinkGrid()->Cells(1, r);
            QStringList cells{cell(TAuxRole::Month),
                              billId.isEmpty() ? cell(TAuxRole::VoucherNo) : "#" + billId,
                              cell(TAuxRole::Debit),
                              cell(TAuxRole::Credit),
                              cell(TAuxRole::Direction),
                              cell(TAuxRole::Balance)};
            for (int k = 0; k < count; ++k)
                cells << window->MainGrid->Cells(first + k, r);
            shown << cells.join('/');
        }
        EXPECT_EQ(shown, expected);  // the book ends with its last accumulated row
        // The second pass looks its window up by type and must not find this one.
        delete window;
    }
}

// The dialog of a supplier book: its captions, the refusals of a confirm without a book, without
// an item or with periods backwards, and of a saved condition without an item; a saved condition
// brings back the item's name and id, and confirming hands back that id.
TEST_F(AuxMultiColumnBookTest, TheConditionDialogRefusesWhatIsMissingAndKeepsTheItem)
{
    // A supplier beside the existing customer, so that the selector has one row to offer and one
    // to leave out.
    Fixture.OpenAccountSet()->Exec("INSERT INTO AAAAABY (SelfID, CodeName, LongName, isClient, NodeIndex)"
                                   " VALUES ('00003', 'S01', '甲供应商', 2, 1)");
    SetCurrentPeriod(3);
    int start = 1, end = 1, withUnposted = 0, book = 0;
    QString account = "00000", direction, item = "00000";
    ScopedResponder modal;
    // The answers chained below follow the clicks: selector, missing book, missing item, the name
    // for a save, its refusal, periods backwards, and the name again. Moving a click means moving
    // its answer.
    modal.OnDialogOf<TFrm_AccountCondition03>([](TFrm_AccountCondition03& dialog) {
             EXPECT_EQ(dialog.windowTitle(), "供应商三栏总账选择框");
             EXPECT_EQ(dialog.Label_Xtype->text(), "供 应 商：");
             EXPECT_EQ(dialog.ComBox_SPeriod->currentText(), "03");  // the current period
             ASSERT_EQ(dialog.AtypeTree->topLevelItemCount(), 1);
             QTest::keyClick(dialog.Edit_Xtype, Qt::Key_Return);  // the selector of suppliers
             EXPECT_EQ(dialog.Edit_Xtype->text(), "甲供应商");
             EXPECT_EQ(dialog.ItemID, "00003");
             dialog.Butt_Yes->click();  // no book
             // Chooses the book but gives the item as empty text with the id 00000, which counts
             // as no item.
             Fill(dialog, QString(), "00000", 1, 3, false);
             dialog.Butt_Yes->click();  // no item
             // The name is asked for before the item is checked, so this click needs a name answer
             // and then a message answer.
             dialog.GroupB_MySummary->Butt_Add->click();  // nor stored without one
             EXPECT_EQ(dialog.GroupB_MySummary->RootNode->childCount(), 0);
             Fill(dialog, "甲供应商", "00003", 5, 3, true);
             dialog.Butt_Yes->click();  // backwards
             EXPECT_FALSE(dialog.Result);
             // Index 1 is period 02, which turns the range 5 to 3 into 2 to 3; this valid range is
             // what the next click stores.
             dialog.ComBox_SPeriod->setCurrentIndex(1);
             dialog.GroupB_MySummary->Butt_Add->click();
             TMyBooksBox& saved = *dialog.GroupB_MySummary;
             ASSERT_EQ(saved.RootNode->childCount(), 1);
             // Selecting the root first makes the later selection of the saved entry a change of
             // the current item.
             saved.Tree->setCurrentItem(saved.RootNode);
             // The name is wiped so that its return can only come from the saved condition.
             dialog.Edit_Xtype->clear();
             saved.Tree->setCurrentItem(saved.RootNode->child(0));  // applies what was stored
             EXPECT_EQ(dialog.Edit_Xtype->text(), "甲供应商");
             dialog.Butt_Yes->click();
         })
        .OnDialogOf<TfrmSelectBasicInfo>([](TfrmSelectBasicInfo& selector) {
            selector.MainGrid->SetRow(1);  // the first row offered: the customer C01 is not
            selector.tbSelectClick();
        })
        .AnswerMessage("myok")
        .AnswerMessage("myok")
        .OnDialogOf<TFrm_AccountName>([](TFrm_AccountName& name) {
            name.Edit_Name->setText("甲");
            name.Butt_Yes->click();
        })
        .AnswerMessage("myok")
        .AnswerMessage("myok")
        .OnDialogOf<TFrm_AccountName>([](TFrm_AccountName& name) {
            name.Edit_Name->setText("甲");
            name.Butt_Yes->click();
        });
    ASSERT_TRUE(SelectAuxBookConditionThree("SDL", start, end, withUnposted, book, account, direction, item));
    // The dialogs themselves are also among the shown modals; they carry no text and are left out,
    // so only the messages are compared.
    QStringList messages;
    for (const TShownModal& shown : modal.Shown())
        if (!shown.Text.isEmpty())
            messages << shown.Text;
    EXPECT_EQ(messages, (QStringList{"请选择多栏账科目！", "供应商条件不能为空，请选择供应商！",
                                     "供应商条件不能为空，请选择供应商！",
                                     "您选择的开始会计期间不能大于结束会计期间！"}));
    EXPECT_EQ(item, "00003");
    EXPECT_EQ(book, Book_);
    EXPECT_EQ(account, Book->AccountID("5602"));
    EXPECT_EQ(direction, "d");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(withUnposted, 1);

    // Reset so that 00003 has to come from the stored condition. This time the dialog is confirmed
    // without any input.
    item = "00000";
    modal.OnDialogOf<TFrm_AccountCondition03>([](TFrm_AccountCondition03& dialog) {
        EXPECT_EQ(dialog.GroupB_MySummary->MyBookName, "甲");
        EXPECT_EQ(dialog.Edit_Xtype->text(), "甲供应商");
        // The stored start period; the first opening, with nothing saved yet, showed the current
        // period 03.
        EXPECT_EQ(dialog.ComBox_SPeriod->currentText(), "02");
        EXPECT_TRUE(dialog.AtypeTree->currentItem());
        dialog.Butt_Yes->click();
    });
    ASSERT_TRUE(SelectAuxBookConditionThree("SDL", start, end, withUnposted, book, account, direction, item));
    EXPECT_EQ(item, "00003");
}

// A book whose column account was deleted since: the server's refusal is shown, and the fill
// stops with the columns laid out and no rows, the toolbar as it was.
TEST_F(AuxMultiColumnBookTest, ARefusedBookStopsTheFillAfterItsMessage)
{
    // Gives the department a posted movement in the range, so the empty grid below comes from the
    // refusal and not from a lack of figures.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 3),
                     {{"560202", 10, 0, "办公", false, Book->DepartmentID}, {"1002", 0, 10, "付"}},
                     TBookState::Posted);
    // Deleted only now, after SetUp has built the book with its columns; the dialog still accepts
    // the book, and the refusal comes while it is being filled.
    Fixture.OpenAccountSet()->Exec(
        QStringLiteral("UPDATE AAAAAGE SET deleted = 1 WHERE SelfID = '%1'").arg(Book->AccountID("560203")));
    ScopedResponder modal;
    modal.OnDialogOf<TFrm_AccountCondition03>([this](TFrm_AccountCondition03& dialog) {
             Fill(dialog, "财务部", Book->DepartmentID, 1, 3, false);
             dialog.Butt_Yes->click();
         })
        .AnswerMessage("myok");
    Services().Books.OpenAuxiliaryBook(102, "DDL");
    // The dialog and one message: the fill stops at the first refusal and doesn't report it again.
    ASSERT_EQ(modal.Shown().size(), 2u);
    EXPECT_EQ(modal.Shown()[1].Text, "科目已经删除或分类！");
    TFrmAssistantCount* window = OpenedWindow<TFrmAssistantCount>();
    ASSERT_TRUE(window);
    // The columns are laid out before the figures are fetched, so they are complete even though
    // row 1 is empty.
    EXPECT_EQ(window->MainGrid->ColCount(), 7 + int(Columns.size()));
    EXPECT_TRUE(window->MainGrid->Cells(window->Layout.Column(TAuxRole::VoucherNo), 1).isEmpty());
    EXPECT_FALSE(window->tbQuery->isEnabled());
    EXPECT_FALSE(window->tbBillMode->isEnabled());
}
