/*
 * Drives the general ledger from its menu entry to the detail ledger and compares the grid with
 * three vouchers, two posted and one only entered. The dialog handler is registered before
 * ShowAccountLedger because the dialog is answered while that call runs; the window is looked up
 * afterwards by its type.
 */
#include "BooksFixture.h"

#include "controls/ExEdit.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

// From the menu: blank codes take every account of the levels; the ledger shows the posted
// months of the first one, steps on, and opens the detail ledger of the account shown.
TEST_F(BooksTest, TheGeneralLedgerShowsThePostedMonthsOfEachAccount)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5),
                     {{"1001", 100, 0, "收"}, {"3001", 0, 100, "收"}}, TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 5),
                     {{"1002", 40, 0, "存"}, {"1001", 0, 40, "存"}}, TBookState::Posted);
    // Stays unposted, so row 03 keeps credit 40 and balance 100 - 40 = 60; counting it would give
    // 47 and 53.
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 6),
                     {{"1002", 7, 0, "未记"}, {"1001", 0, 7, "未记"}}, TBookState::Entered);
    SetCurrentPeriod(3);
    ScopedResponder modal;
    modal.OnDialogOf<TSAccountAtypeForm>([](TSAccountAtypeForm& dialog) {
        dialog.StartClass_Edit->setValue(1);
        dialog.EndClass_Edit->setValue(1);
        dialog.OkAction->click();
    });
    Services().Books.ShowAccountLedger(209);
    auto* ledger = OpenedWindow<TAccountLedgerForm>();
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->Atype_Edit->text(), "1001库存现金");
    // Cells are joined with slashes, so an empty cell shows as two slashes in a row. February has
    // no voucher and gets no row.
    EXPECT_EQ(Rows(ledger->MainGrid, {"月", "摘要", "借方|金额", "贷方|金额", "方;向", "余额|金额"}).mid(0, 6),
              QStringList({"/期初余额///平/", "01//100/0/借/100", "/累    计/100/0//", "03//0/40/借/60",
                           "/当前累计/100/40//", "/////"}));
    EXPECT_GE(ledger->MainGrid->RowCount(), 18);
    EXPECT_FALSE(ledger->DisMode_Box->isEnabled());
    ledger->tbDownAcc->trigger();
    EXPECT_EQ(ledger->Atype_Edit->text(), "1002银行存款");
    ledger->tbDetail->trigger();
    auto* detail = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Condition.code, "1002");
    EXPECT_EQ(detail->Condition.EndPeriod, 12);
    delete ledger;
}
