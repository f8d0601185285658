// The cash and bank journals against the server: the condition dialog's defaults, steps and
// refusals; the journal's rows, colours and title; the voucher behind an entry row.
#include "BooksFixture.h"

#include "books/EveryDayCash.h"
#include "books/EveryDayCashCondition.h"
#include "controls/ExEdit.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

const QStringList kJournalColumns = {"日", "凭证号数", "摘要", "对方科目", "借方", "贷方", "方;向", "余额"};

}  // namespace

// With only an account entered: the current period, "不展开", codes, posted only, no red
// reversals; a bank account is not a cash account; the tabs step both ways.
TEST_F(BooksTest, TheJournalConditionOffersTheKindsAccountsAndItsDefaults)
{
    SetCurrentPeriod(3);
    ScopedResponder modal;
    modal.OnDialogOf<TSEveryAtypeForm>([](TSEveryAtypeForm& dialog) {
             EXPECT_EQ(dialog.windowTitle(), "现金日记账选择");
             EXPECT_FALSE(dialog.Up_Button->isEnabled());
             EXPECT_FALSE(dialog.Date_Group->isEnabled());
             dialog.Next_Button->click();
             EXPECT_TRUE(dialog.Up_Button->isEnabled() && dialog.Next_Button->isEnabled());
             dialog.Next_Button->click();
             EXPECT_FALSE(dialog.Next_Button->isEnabled());
             dialog.AtypeUser_Edit->setText("1002");  // a bank account
             dialog.Ok_Button->click();
             EXPECT_FALSE(dialog.Confirmed);
             EXPECT_EQ(dialog.Main_Control->currentIndex(), 2);
             dialog.AtypeUser_Edit->setText("库存现金");
             dialog.Ok_Button->click();
         })
        .AnswerMessage("myok");
    TEveryRecord condition;
    condition.EAtypeId = "kept";
    ASSERT_TRUE(SelectEveryAtype(u'C', condition));
    EXPECT_EQ(modal.Shown()[1].Text, "请您先输入正确的会计科目的编号或全名！");
    EXPECT_EQ(condition.code, "1001");
    EXPECT_EQ(condition.EAtypeId, "kept");
    EXPECT_EQ(condition.DepartmentId, "00000");
    EXPECT_EQ(condition.TimeMode, 0);
    EXPECT_EQ(condition.StartPeriod, 3);
    EXPECT_EQ(condition.EndPeriod, 3);
    EXPECT_TRUE(condition.StartDate.isEmpty());
    EXPECT_EQ((std::array<int, 4>{condition.Other, condition.Visable, condition.Accounte, condition.Abolish}),
              (std::array<int, 4>{1, 0, 0, 0}));

    modal.OnDialogOf<TSEveryAtypeForm>([](TSEveryAtypeForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "银行日记账选择");
        dialog.AtypeUser_Edit->setText("1002");
        dialog.TimeMode_Group.Items[1]->click();
        EXPECT_TRUE(dialog.Date_Group->isEnabled());
        EXPECT_FALSE(dialog.StartPeriod_Box->isEnabled());
        dialog.StartDate_Edit->setDate(QDate(2026, 5, 9));
        dialog.EndDate_Edit->setDate(QDate(2026, 5, 1));  // backwards is taken as it is
        dialog.Ok_Button->click();
    });
    ASSERT_TRUE(SelectEveryAtype(u'B', condition));
    EXPECT_EQ(condition.code, "1002");
    EXPECT_EQ(condition.TimeMode, 1);
    EXPECT_EQ(condition.StartPeriod, 0);
    EXPECT_EQ(condition.StartDate, "2026-05-09");
    EXPECT_EQ(condition.EndDate, "2026-05-01");
}

// The journal of the menu: opening, entries per opposite line, day and period rows, the
// colours, the title; "凭证" opens an entry row's voucher and ignores a total row; a new
// condition for an account without lines leaves the opening row alone.
TEST_F(BooksTest, TheCashJournalShowsDaysPeriodsAndOpensTheVoucherOfAnEntry)
{
    const qint64 sale = Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 3),
                                         {{"1001", 113, 0, "零售"}, {"5001", 0, 100, "零售"}, {"2241", 0, 13, "零售"}},
                                         TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 7), {{"560202", 20, 0, "付费"}, {"1001", 0, 20, "付费"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 7), {{"560202", 5, 0, "未记"}, {"1001", 0, 5, "未记"}});
    SetCurrentPeriod(3);
    QList<int> opened;
    Services().Vouchers.OpenVoucherWindow = [&](int, int billId, QChar, QChar, QChar) {
        opened << billId;
        return 0;
    };
    ScopedResponder modal;
    modal.OnDialogOf<TSEveryAtypeForm>([](TSEveryAtypeForm& dialog) {
        dialog.AtypeUser_Edit->setText("1001");
        dialog.StartPeriod_Box->setCurrentIndex(1);
        dialog.EndPeriod_Box->setCurrentIndex(1);
        dialog.Other_Group.SetItemIndex(0);
        dialog.Ok_Button->click();
    });
    Services().Books.ShowEveryDayCash(206, u'C');
    TFrmEveryDayCash* journal = OpenedWindow<TFrmEveryDayCash>();
    ASSERT_TRUE(journal);
    EXPECT_EQ(Rows(journal->MainGrid, kJournalColumns), QStringList({
        "//期初金额////平/",
        "03/记_0001/零售/5001/100/0/借/100",
        "03/记_0001/零售/2241/13/0/借/113",
        "03//本日合计//113/0/借/113",
        "07/记_0002/付费/560202/0/20/借/93",
        "07//本日合计//0/20/借/93",
        "//本月合计//113/20/借/93",
        "//本月累计//113/20/借/93",
        "///////",
    }));
    TStringExGrid* grid = journal->MainGrid;
    EXPECT_TRUE(grid->HasRowColor(1));
    EXPECT_FALSE(grid->HasRowColor(2));
    EXPECT_TRUE(grid->HasRowColor(4) && grid->HasRowColor(7));
    EXPECT_FALSE(grid->HasRowColor(8));
    EXPECT_EQ(journal->windowTitle(), "1001库存现金日记账");
    const QString year = QString::number(Module->LoginDate.year()) + "年";
    EXPECT_EQ(journal->Time_Edit->text(), year + "2月到" + year + "2月");

    grid->SetRow(4);
    journal->tbBillMode->trigger();
    grid->SetRow(3);
    journal->tbBillMode->trigger();
    EXPECT_EQ(opened, QList<int>{int(sale)});

    modal.OnDialogOf<TSEveryAtypeForm>([](TSEveryAtypeForm& dialog) {
        dialog.AtypeUser_Edit->setText("1001");
        dialog.StartPeriod_Box->setCurrentIndex(5);
        dialog.EndPeriod_Box->setCurrentIndex(5);
        dialog.Ok_Button->click();
    });
    journal->tbQuery->trigger();
    EXPECT_EQ(Rows(journal->MainGrid, kJournalColumns), QStringList({"//期初金额////借/93"}));
    EXPECT_FALSE(grid->HasRowColor(1));
}
