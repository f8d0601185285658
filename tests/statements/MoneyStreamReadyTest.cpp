// The cash-flow data preparation window against the server, with the vouchers' own allocation
// dialog: the period dialog, the list of a range's cash vouchers, allocating one, and the lock.
#include "shell/DataModuleFixture.h"
#include "support/ModalResponder.h"
#include "support/VoucherBook.h"

#include "controls/StringExGrid.h"
#include "shell/Services.h"
#include "statements/MoneyStreamFilter.h"
#include "statements/MoneyStreamReady.h"
#include "vouchers/MoneyStreamMoneyAssign.h"
#include "vouchers/Vouchers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Columns of the voucher list, counted from 0; row 0 holds the captions, so the lines begin at row
// 1.
enum { colRowNo, colDate, colNumber, colAccount, colSummary, colDebit, colCredit };

class MoneyStreamReadyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ExecSql(Book.Db(), "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction) VALUES"
                           " (1, 0, 0, '0101', '销售商品收到的现金', '+'), (2, 0, 0, '0102', '支付的其他现金', '-')");
        // The vouchers below are built around these two accounts, whose lines are the ones counted
        // as cash.
        ExecSql(Book.Db(), "UPDATE AAAAAGE SET CheckMoneySpare = 1 WHERE CodeName IN ('1001', '1002')");
        // Sale has two lines and fills rows 1 and 2 of the list. Mixed has three and fills rows 3
        // to 5, its two cash lines adding up to 30 + 20 = 50.
        Sale = Book.AddVoucher(TServerFixture::kAdminId, Book.DateOf(1, 3), {{"1001", 100, 0, "收货款"}, {"3001", 0, 100, "收货款"}});
        Mixed = Book.AddVoucher(TServerFixture::kAdminId, Book.DateOf(1, 9),
                                {{"1001", 30, 0, "投资"}, {"1002", 20, 0, "投资"}, {"3001", 0, 50, "投资"}});
        // Has no line on a cash account and must stay out of the list; its id is not needed.
        Book.AddVoucher(TServerFixture::kAdminId, Book.DateOf(1, 9), {{"560202", 5, 0, "转账"}, {"3001", 0, 5, "转账"}});
        Fixture.Start();
        // A fatal failure inside the helper returns only from the helper; the macro stops SetUp as
        // well, before a module that is not logged in gets used.
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
        // The services are shared by the whole process, so they are saved before the voucher ones
        // are registered and put back in TearDown.
        Saved = Services();
        RegisterVoucherServices();
    }
    void TearDown() override
    {
        // The order matters: the window goes first, while the services and the module it works
        // with still exist, and the global pointer is cleared before the module it may refer to is
        // destroyed.
        delete Window;
        Services() = Saved;
        DataModule1 = nullptr;
        Module.reset();
    }

    // Answers the period dialog with the first to last month of the book's year.
    auto Periods(int first, int last, bool includeDone = false)
    {
        // Returns a handler that runs later, when the dialog opens, so the arguments are captured
        // by value. Months count from 1 and list entries from 0: Periods(1, 2) picks entries 0 and
        // 1.
        return [=, this](TMoneyStreamFilter& d) {
            d.uYear->setValue(QDate::fromString(Book.DateOf(1), Qt::ISODate).year());
            d.cobMonth1->setCurrentIndex(first - 1);
            d.cobMonth2->setCurrentIndex(last - 1);
            d.cbCash->setChecked(includeDone);
            d.btnOK->click();
        };
    }
    TMoneyStreamReady* Open(bool includeDone = false)
    {
        Window = new TMoneyStreamReady(nullptr, false);
        Window->show();
        ScopedResponder modal;
        // Set before OpenPreparation, which asks for the period; the responder lives until that
        // call has returned.
        modal.OnDialogOf<TMoneyStreamFilter>(Periods(1, 1, includeDone));
        Window->OpenPreparation();
        return Window;
    }
    void Select(int row)
    {
        // Moving the current cell is what makes the window take up the row's voucher, so
        // CurrentVoucherID and the buttons can be checked right after it.
        Window->MainGrid->FocusCell(1, row, true);
    }
    QList<QVariantList> Sql(const QString& sql, const QVariantList& binds = {})
    {
        return Fixture.OpenAccountSet()->Query(sql, binds);
    }

    // Book is built from Fixture and must be declared after it. Members are destroyed in reverse
    // order, so the server outlives the book and the module.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TDataModule1> Module;
    TServices Saved;
    qint64 Sale = 0, Mixed = 0;
    TMoneyStreamReady* Window = nullptr;
};

TEST_F(MoneyStreamReadyTest, TheListHoldsTheRangesCashVouchersLineByLine)
{
    Open();
    TStringExGrid* grid = Window->MainGrid;
    EXPECT_EQ(grid->RowCount(), 18) << "five lines still show 18 rows";
    const QStringList rowNumbers{grid->Cells(colRowNo, 1), grid->Cells(colRowNo, 2), grid->Cells(colRowNo, 3),
                                 grid->Cells(colRowNo, 4), grid->Cells(colRowNo, 5)};
    // The running number stands on a voucher's first line only: two lines for Sale, then three for
    // Mixed.
    EXPECT_EQ(rowNumbers, (QStringList{"1", "", "2", "", ""}));
    EXPECT_EQ(grid->Cells(colDate, 1), Book.DateOf(1, 3));
    EXPECT_TRUE(grid->Cells(colDate, 2).isEmpty());
    EXPECT_TRUE(grid->Cells(colNumber, 1).endsWith("-1"));
    EXPECT_TRUE(grid->Cells(colAccount, 1).startsWith("1001"));
    EXPECT_EQ(grid->Cells(colDebit, 1), "100");
    EXPECT_TRUE(grid->Cells(colCredit, 1).isEmpty()) << "a zero amount is left empty";
    EXPECT_TRUE(grid->Cells(colAccount, 6).isEmpty()) << "the transfer has no cash line";
    EXPECT_EQ(Window->lblPeriod->text(), "会计期间：1至1");
    // 30 + 20 from accounts 1001 and 1002; the credit of 50 on 3001 is not cash and does not
    // cancel them out.
    EXPECT_EQ(Window->VoucherCashNet(int(Mixed)), 50);

    // An empty row empties the lines below.
    Select(8);
    EXPECT_EQ(Window->CurrentVoucherID, 0);
}

TEST_F(MoneyStreamReadyTest, AnotherQueryReplacesTheLinesListedBefore)
{
    Open();
    ScopedResponder modal;
    modal.OnDialogOf<TMoneyStreamFilter>(Periods(2, 2));
    Window->tbQueryClick();
    EXPECT_TRUE(Window->MainGrid->Cells(colAccount, 1).isEmpty()) << "February has no cash voucher";
    EXPECT_EQ(Window->VoucherCashNet(int(Mixed)), 0) << "January's lines are gone with their vouchers";
    // Row 3 held Mixed before this query, so a leftover voucher id would be found here.
    Select(3);
    EXPECT_EQ(Window->CurrentVoucherID, 0);

    modal.OnDialogOf<TMoneyStreamFilter>(Periods(1, 1));
    Window->tbQueryClick();
    EXPECT_EQ(Window->MainGrid->Cells(colRowNo, 3), "2");
    Select(3);
    EXPECT_EQ(Window->CurrentVoucherID, Mixed);
}

TEST_F(MoneyStreamReadyTest, AllocatingThroughTheDialogMarksTheVoucherDone)
{
    Open();
    Select(3);
    EXPECT_TRUE(Window->tbPrice->isEnabled());
    {
        ScopedResponder modal;
        modal.OnDialogOf<TMoneySAllot>([](TMoneySAllot& d) {
            EXPECT_DOUBLE_EQ(d.CashNet, 50);
            EXPECT_DOUBLE_EQ(d.CashDebit, 50);
            // Column 3 is the inflow and row 1 the first item; 50 allocates the voucher's whole
            // cash net.
            d.MainGrid->SetCells(3, 1, "50");
            d.bbSave->click();
        });
        Window->tbPriceClick();
    }
    EXPECT_EQ(Sql("SELECT ItemID, Inflow FROM CashFlowAllocation WHERE BillID = ?", {Mixed}),
              (QList<QVariantList>{{1, 50.0}}));
    EXPECT_EQ(Sql("SELECT Done FROM CashFlowDone WHERE BillID = ?", {Mixed}), (QList<QVariantList>{{1}}));
    EXPECT_TRUE(Window->MainGrid->Cells(colAccount, 3).isEmpty()) << "a done voucher leaves the list";

    // With the done ones included it comes back in the done colour, its lines below it.
    delete Window;
    Open(true);
    Select(3);
    EXPECT_EQ(Window->MainGrid->GetRowColor(3), QColor(0x80, 0x80, 0xC0));
    EXPECT_EQ(Window->MainGrid2->Cells(1, 1), "0101");
    EXPECT_EQ(Window->MainGrid2->Cells(3, 1), "50");
    EXPECT_EQ(Window->MainGrid2->GetRowColor(1), QColor(0x80, 0x80, 0xC0));
}

TEST_F(MoneyStreamReadyTest, TheLockSwitchesAndRefusalsLeaveTheStateShown)
{
    Open();
    Select(1);
    Window->tbEdit->trigger();
    EXPECT_TRUE(Window->tbEdit->isChecked());
    EXPECT_FALSE(Window->tbPrice->isEnabled());
    // The join returns a row only if the voucher has a holder, so one comparison checks both the
    // flag and who set it.
    EXPECT_EQ(Sql("SELECT h.CashFlowLock, o.Holder FROM AAAAAHR h JOIN CashFlowLockHolder o ON o.BillID = h.BillID"
                  " WHERE h.BillID = ?", {Sale}),
              (QList<QVariantList>{{1, TServerFixture::kAdminId}}));
    Window->tbEdit->trigger();
    EXPECT_FALSE(Window->tbEdit->isChecked());
    EXPECT_TRUE(Window->tbPrice->isEnabled());

    // Locked meanwhile elsewhere: the information box, and the window keeps what it showed.
    Fixture.OpenAccountSet()->Query("UPDATE AAAAAHR SET CashFlowLock = 1 WHERE BillID = ?", {Sale});
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        Window->tbEdit->trigger();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "该凭证已经锁定，不用再次锁定。");
        EXPECT_EQ(modal.Shown()[0].SystemIcon, MB_ICONINFORMATION);
    }
    EXPECT_FALSE(Window->tbEdit->isChecked());

    // Held by another operator: neither lock nor allocation.
    Fixture.OpenAccountSet()->Query("UPDATE CashFlowLockHolder SET Holder = ? WHERE BillID = ?", {TVoucherBook::kOwnOnly, Sale});
    {
        ScopedResponder modal;
        modal.OnDialogOf<TMoneyStreamFilter>(Periods(1, 1));
        // The window learns of the new holder by querying again.
        Window->tbQueryClick();
    }
    // Going to row 3 first makes the return to row 1 a real change of cell, so the buttons are
    // worked out afresh.
    Select(3);
    Select(1);
    EXPECT_FALSE(Window->tbEdit->isEnabled());
    EXPECT_FALSE(Window->tbPrice->isEnabled());
}

TEST_F(MoneyStreamReadyTest, ThePeriodDialogStartsTodayAndRefusesPeriodsWithoutDates)
{
    // Open is not used here because its handler would confirm the period dialog, and this test has
    // to look at it and cancel.
    Window = new TMoneyStreamReady(nullptr, false);
    Window->show();
    {
        ScopedResponder modal;
        modal.OnDialogOf<TMoneyStreamFilter>([](TMoneyStreamFilter& d) {
            EXPECT_EQ(d.uYear->value(), QDate::currentDate().year());
            EXPECT_EQ(d.cobMonth1->currentText().toInt(), QDate::currentDate().month());
            EXPECT_EQ(d.cobMonth2->currentText().toInt(), QDate::currentDate().month());
            EXPECT_FALSE(d.cbCash->isChecked());
            // The first month is never after the last.
            d.cobMonth2->setCurrentIndex(2);
            // Entries 2 and 5 are March and June: choosing June as the first month must pull the
            // last one up from March to June. The signal is emitted by hand because
            // setCurrentIndex does not send activated.
            d.cobMonth1->setCurrentIndex(5);
            emit d.cobMonth1->activated(5);
            EXPECT_EQ(d.cobMonth2->currentIndex(), 5);
            d.btnCancel->click();
        });
        Window->OpenPreparation();
    }
    EXPECT_TRUE(Window->MainGrid->Cells(colAccount, 1).isEmpty()) << "cancelled: an empty window";

    // With these rows gone the chosen months have no dates, and confirming the dialog leads to a
    // message instead of a list.
    Fixture.OpenAccountSet()->Exec("DELETE FROM AAAAAGH");
    ScopedResponder modal;
    modal.OnDialogOf<TMoneyStreamFilter>(Periods(1, 2));
    modal.AnswerMessage("myok");
    Window->tbQueryClick();
    // The period dialog is counted too: it is entry 0 and the message entry 1.
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "没有对应的会计期间日期值.");
}

}  // namespace
