#include "BooksFixture.h"
#include "support/ServerLostOnPaint.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

// The ledger of one account: its opening row, its entries with the running balance, and the
// period rows; unposted vouchers only when the condition asks for them.
TEST_F(BooksTest, DetailLedgerShowsEntriesRunningBalancesAndPeriodTotals)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5),
                     {{"1001", 100, 0, "收现金"}, {"3001", 0, 100, "收现金"}}, TBookState::Posted);
    const qint64 second = Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 9),
                                           {{"560202", 30.5, 0, "付费用"}, {"1001", 0, 30.5, "付费用"}},
                                           TBookState::Entered);
    SetCurrentPeriod(3);
    const QStringList columns = {"月", "日", "摘要", "借方|金额", "贷方|金额", "方;向", "余额|金额"};
    struct Case {
        bool withUnposted;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {false, {"//期    初///平/", "01/05/收现金/100/0/借/100", "01//本月合计/100/0/借/100",
                 "01//本月累计/100/0/借/100"}},
        {true, {"//期    初///平/", "01/05/收现金/100/0/借/100", "01//本月合计/100/0/借/100",
                "01//本月累计/100/0/借/100", "02/09/付费用/0/30.5/借/69.5",
                "02//本月合计/0/30.5/借/69.5", "02//本月累计/100/30.5/借/69.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withUnposted ? "with unposted" : "posted only");
        Services().Books.OpenDetailLedgerForAccount(210, AccountCondition("1001", 1, 2, c.withUnposted), false);
        TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
        ASSERT_TRUE(ledger);
        EXPECT_EQ(Rows(ledger->MainGrid, columns), c.rows);
        EXPECT_EQ(ledger->Edit_Month->text().trimmed(),
                  QString::number(Module->LoginDate.year()) + "年01月～" + QString::number(Module->LoginDate.year()) + "年02月");
        EXPECT_FALSE(ledger->tbUpSub->isEnabled());
        EXPECT_FALSE(ledger->tbBillMode->isEnabled());
        EXPECT_FALSE(ledger->tbJob->isVisible());
        delete ledger;
    }
    (void)second;
}

// "凭证" opens the voucher behind an entry row for inquiry, and refuses a total row.
TEST_F(BooksTest, DetailLedgerOpensTheVoucherOfAnEntryRow)
{
    const qint64 id = Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 2),
                                       {{"1001", 8, 0, "收"}, {"3001", 0, 8, "收"}}, TBookState::Entered);
    QList<QVariantList> opened;
    Services().Vouchers.OpenVoucherWindow = [&](int kind, int billId, QChar load, QChar edit, QChar source) {
        opened << QVariantList{kind, billId, load, edit, source};
        return 0;
    };
    Services().Books.OpenDetailLedgerForAccount(207, AccountCondition("1001", 3, 3, true), true);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    ledger->MainGrid->SetRow(1);
    ledger->tbBillMode->trigger();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "请将光标移动到有发生的数据行上，再调阅凭证！");
    ledger->MainGrid->SetRow(2);
    ledger->tbBillMode->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], (QVariantList{1000, int(id), QChar('D'), QChar('I'), QChar('N')}));
}


// The ledger read in packets of any size shows the rows it shows read whole: the running
// balances and the totals come out the same wherever a packet ends, inside a day's entries, on a
// period's last entry or just before the last period's totals.
TEST_F(BooksTest, DetailLedgerReadInPacketsShowsTheWholeLedger)
{
    for (const double amount : {10.0, 20.0, 30.0})
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5),
                         {{"1001", amount, 0, "收"}, {"3001", 0, amount, "收"}}, TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 9), {{"560202", 7, 0, "付"}, {"1001", 0, 7, "付"}},
                     TBookState::Posted);
    for (const double amount : {1.5, 2.25})
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 3),
                         {{"1001", amount, 0, "收"}, {"3001", 0, amount, "收"}}, TBookState::Posted);
    SetCurrentPeriod(3);
    const QStringList columns = {"月", "日", "凭证号数", "摘要", "借方|金额", "贷方|金额", "方;向", "余额|金额"};
    Services().Books.OpenDetailLedgerForAccount(210, AccountCondition("1001", 1, 2, false), false);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    const QStringList whole = Rows(ledger->MainGrid, columns);
    ASSERT_EQ(whole.size(), 11);  // the opening, six entries and two rows per period
    EXPECT_EQ(whole.back(), "02///本月累计/63.75/7/借/56.75");
    for (const auto& [first, rest] : std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 1}, {4, 2}, {6, 10}}) {
        SCOPED_TRACE(QStringLiteral("packets of %1, then %2").arg(first).arg(rest).toStdString());
        ledger->FirstPacketRows = first;
        ledger->RowsPerPacket = rest;
        ledger->FillDetailLedger();
        EXPECT_EQ(Rows(ledger->MainGrid, columns), whole);
    }
}

// A read broken off after its first screen (the connection lost, and made again to a server that
// no longer holds the rows) takes the rows shown away and says why.
TEST_F(BooksTest, DetailLedgerBrokenOffWhileItsPacketsComeShowsNothing)
{
    for (int day = 1; day <= 3; ++day)
        Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, day), {{"1001", 5, 0, "收"}, {"3001", 0, 5, "收"}},
                         TBookState::Posted);
    Services().Books.OpenDetailLedgerForAccount(210, AccountCondition("1001", 1, 1, false), false);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    ASSERT_EQ(ledger->MainGrid->RowCount(), 7);
    ledger->FirstPacketRows = 1;
    ledger->RowsPerPacket = 1;
    // The server goes away as the first screen is painted.
    ScopedResponder modal;
    TServerLostOnPaint lost(*ledger->MainGrid, Fixture, modal);
    modal.AnswerMessage("myok");
    ledger->FillDetailLedger();
    EXPECT_TRUE(lost.Lost()) << "the first screen was not painted";
    EXPECT_EQ(ledger->MainGrid->RowCount(), 2);
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_TRUE(modal.Shown().back().Text.contains("没有读完，账簿未显示")) << modal.Shown().back().Text.toStdString();
}

// A read broken off while a later packet is being taken into the ledger (the next one asked for
// meanwhile) shows nothing either, and the packets taken in before it leave nothing behind.
TEST_F(BooksTest, DetailLedgerBrokenOffWhileALaterPacketIsTakenInShowsNothing)
{
    for (int day = 1; day <= 28; ++day)
        for (const double amount : {5.0, 6.0})
            Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, day),
                             {{"1001", amount, 0, "收"}, {"3001", 0, amount, "收"}}, TBookState::Posted);
    Services().Books.OpenDetailLedgerForAccount(210, AccountCondition("1001", 1, 1, false), false);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    ASSERT_EQ(ledger->MainGrid->RowCount(), 60);
    ledger->FirstPacketRows = 3;
    ledger->RowsPerPacket = 4;
    // The server goes away as the rows first need the scroll bar, a packet after the first: the
    // next packet has come by then, and the one after it is asked for while it is taken in.
    QScrollBar* rows = nullptr;
    for (QScrollBar* bar : ledger->MainGrid->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical)
            rows = bar;
    ASSERT_TRUE(rows);
    struct TStopOnShow : QObject {
        std::function<void()> Stop;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show && Stop)
                std::exchange(Stop, nullptr)();
            return false;
        }
    } stopOnShow;
    int rowsWhenStopped = 0;
    stopOnShow.Stop = [&] {
        rowsWhenStopped = ledger->MainGrid->RowCount();
        Fixture.Stop();
    };
    rows->installEventFilter(&stopOnShow);
    ScopedResponder modal;
    modal.OnMessage([this](const TMessageRequest&) {
        Fixture.Start();
        return QStringLiteral("myok");
    });
    modal.AnswerMessage("myok");
    ledger->FillDetailLedger();
    rows->removeEventFilter(&stopOnShow);
    EXPECT_GT(rowsWhenStopped, 2 + 3 + 4) << "not stopped after a later packet";
    EXPECT_LT(rowsWhenStopped, 2 + 56) << "not stopped before the last packet";
    EXPECT_EQ(ledger->MainGrid->RowCount(), 2);
    ASSERT_FALSE(modal.Shown().isEmpty());
    EXPECT_TRUE(modal.Shown().back().Text.contains("没有读完，账簿未显示")) << modal.Shown().back().Text.toStdString();
}
