// From the voucher window: the detail ledger of a line's account, the cash-flow allocation of the
// voucher, and printing it through the print menu.
#include "ToolsFixture.h"

#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "shell/ConfigSwitches.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "vouchers/MoneyStreamMoneyAssign.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

// Follows the voucher window's links outward: to the detail ledger, the source bill, the cash-flow
// dialog and the printer. The ledger call is caught by a replaced service hook, the cash-flow
// dialog is worked by queued responders, and printing goes to a PDF that is read back as text.
// Cash-flow figures are stored at once for a saved voucher but kept in the window for a new one
// until its first save, so those tests check both the window's pending state and the table.
TEST_F(ToolsTest, TheDetailLedgerOpensOnTheLinesAccountAndTheVouchersPeriod)
{
    const qint64 id = Save(DateOf(3, 4), {{"1002", 12, 0}, {"1001", 0, 12}}, TServerFixture::kAdminId);
    // Services() is shared by the whole process, so a copy is kept to undo the replaced hook.
    const TServices saved = Services();
    QList<TEveryRecord> opened;
    Services().Books.OpenDetailLedgerForAccount = [&opened](int module, const TEveryRecord& condition, bool navigation) {
        EXPECT_EQ(module, 210);
        EXPECT_FALSE(navigation);
        opened.append(condition);
    };
    TfrmBill_AccountForm* window = Open(id);
    ASSERT_NE(window, nullptr);
    // Row 2 is the 1001 line. Row 1 holds 1002, so a window that ignored the current row would
    // report the wrong account.
    window->normal_grid->SetCurrentRow(2);
    window->acDetailAccount->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].SAtypeId, AccountID("1001"));
    EXPECT_EQ(opened[0].code, "1001");
    // The voucher is dated in period 3, and the ledger is asked for that period alone: start and
    // end are equal.
    EXPECT_EQ(opened[0].StartPeriod, 3);
    EXPECT_EQ(opened[0].EndPeriod, 3);
    EXPECT_EQ(opened[0].Visable, 1);

    // A hand-made voucher has no source document.
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    window->acSourceBill->trigger();
    EXPECT_EQ(Texts(modal), QStringList{"这张凭证没有对应的物流单据!"});
    // The hook holds a reference to opened, a local of this test, so it must not outlive the test.
    Services() = saved;
}

// A voucher made from an inventory bill (mode 11) names its bill; the same link under another
// mode is not a source bill.
TEST_F(ToolsTest, OnlyAVoucherMadeFromAnInventoryBillShowsItsSourceBill)
{
    const qint64 id = Save(DateOf(3, 4), {{"1002", 12, 0}, {"1001", 0, 12}}, TServerFixture::kAdminId);
    Set->Exec("INSERT INTO AAAAABQ (BillType, LongName) VALUES (11, '销售单')");
    Set->Exec("INSERT INTO AAAAABG (BillID, BillType, Number, [Date]) VALUES (7, 11, 'XS-0007', '2026-03-04')");
    for (int mode : {11, 1}) {
        SCOPED_TRACE(mode);
        // The link to bill 7 stays the same in both passes and only the mode changes, so a
        // difference in what is shown can come only from the mode.
        Set->Exec(QStringLiteral("UPDATE AAAAAHR SET ModeNo = %1, OriginVchcode = 7 WHERE BillID = %2").arg(mode).arg(id));
        TfrmBill_AccountForm* window = Open(id);
        ASSERT_NE(window, nullptr);
        // isVisibleTo asks whether the label would show if the window did, so the result does not
        // depend on the window being on screen.
        EXPECT_EQ(window->lblJxcBillTypeV->isVisibleTo(window), mode == 11);
        EXPECT_EQ(window->lblJxcBillNumberV->text(), mode == 11 ? QStringLiteral("XS-0007") : QString());
        window->close();
    }
}

// Seeds one inflow item (id 1) and one outflow item (id 2), and sets CheckMoneySpare on accounts
// 1001 and 1002. The tests rely on this: a line on either account makes a voucher one to allocate,
// while one on 3001 or 560202 does not.
class CashFlowTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        Set->Exec("INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction) VALUES"
                  " (1, 0, 0, '0101', '销售商品收到的现金', '+'), (2, 0, 0, '0102', '支付的其他现金', '-')");
        Set->Exec("UPDATE AAAAAGE SET CheckMoneySpare = 1 WHERE CodeName IN ('1001', '1002')");
    }
    QList<QVariantList> Allocation(qint64 id)
    {
        // Sorted by item, so the rows can be compared with a literal list of item, inflow and
        // outflow.
        return Sql("SELECT ItemID, Inflow, Outflow FROM CashFlowAllocation WHERE BillID = ? ORDER BY ItemID", {id});
    }
    // Types the inflow of the first item and saves.
    static auto AllocateInflow(const QString& amount)
    {
        // The amount is captured by value because the responder runs later, when the dialog opens,
        // after the caller's argument is gone.
        return [amount](TMoneySAllot& d) {
            // Three rows are the heading and the two seeded items.
            EXPECT_EQ(d.MainGrid->RowCount(), 3);
            EXPECT_EQ(d.MainGrid->Cells(1, 1), "0101");
            d.MainGrid->SetCells(3, 1, amount);
            d.bbSave->click();
        };
    }
};

TEST_F(CashFlowTest, ASavedVouchersAllocationIsStoredAtOnce)
{
    const qint64 id = Save(Today(), {{"1001", 100, 0}, {"3001", 0, 100}}, TServerFixture::kAdminId);
    TfrmBill_AccountForm* window = Open(id);
    ASSERT_NE(window, nullptr);
    ScopedResponder modal;
    modal.OnDialogOf<TMoneySAllot>([](TMoneySAllot& d) {
        EXPECT_DOUBLE_EQ(d.CashNet, 100);
        // 99.99 against a net of 100 is 0.01 short, enough to raise the question. With 100.00 the
        // two agree and the save goes through unasked, which is why one answer is queued and one
        // text expected.
        d.MainGrid->SetCells(3, 1, "99.99");
        d.bbSave->click();  // the difference is asked about; Cancel keeps the dialog open
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Confirmed);
        d.MainGrid->SetCells(3, 1, "100.00");
        d.bbSave->click();
    });
    modal.AnswerMessage("mycancel");
    window->acCashFlow->trigger();
    EXPECT_EQ(Texts(modal).size(), 1);
    EXPECT_TRUE(Texts(modal)[0].contains("两者不相等，是否继续保存？"));
    EXPECT_EQ(Allocation(id), (QList<QVariantList>{{1, 100.0, 0.0}}));
    EXPECT_EQ(window->PendingCashFlowMode, 1);

    // Opening it again starts from what is stored.
    modal.OnDialogOf<TMoneySAllot>([](TMoneySAllot& d) {
        // The dialog was left with "100.00" typed in; "100" shows that the figure now comes from
        // the stored number and not from the old text.
        EXPECT_EQ(d.MainGrid->Cells(3, 1), "100");
        d.btbExit->click();
    });
    window->acCashFlow->trigger();
}

TEST_F(CashFlowTest, ANewVouchersAllocationWaitsForItsFirstSave)
{
    TfrmBill_AccountForm* window = Open();
    ASSERT_NE(window, nullptr);
    window->normal_grid->SetRowCount(2);
    // The sign picks the side: 60 gives a debit of 60 and a credit of 0, and -60 gives a debit of
    // 0 and a credit of 60.
    const std::pair<const char*, double> lines[] = {{"1002", 60}, {"3001", -60}};
    for (int row = 1; row <= 2; ++row) {
        // The account is set twice, as the id in the line's data and as the code in the grid,
        // because this test fills the lines itself instead of typing them.
        window->Line(row).AccountID = AccountID(lines[row - 1].first);
        window->normal_grid->SetSubjectCode(row, lines[row - 1].first);
        window->normal_grid->SetAbstract(row, "投入资本");
        window->normal_grid->SetDebit(row, qMax(0.0, lines[row - 1].second));
        window->normal_grid->SetLend(row, qMax(0.0, -lines[row - 1].second));
    }
    ScopedResponder modal;
    modal.OnDialogOf<TMoneySAllot>(AllocateInflow("60"));
    window->acCashFlow->trigger();
    EXPECT_TRUE(window->PendingCashFlow);
    // Nothing may reach the table yet, as the voucher has no id to store the allocation under.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM CashFlowAllocation").toInt(), 0);
    window->Modified = true;
    window->acSave->trigger();
    // The voucher got its id during the save, so the highest id among those with Draft = 2 is
    // taken as the new one.
    const qint64 id = Value("SELECT MAX(BillID) FROM AAAAAHR WHERE Draft = 2").toLongLong();
    EXPECT_EQ(Allocation(id), (QList<QVariantList>{{1, 60.0, 0.0}}));
    EXPECT_FALSE(window->PendingCashFlow);
}

// The locked voucher has a 1001 line and would qualify but for the lock. The other has only 560202
// and 3001, neither of them marked for cash flow by SetUp, so each case has a single reason to be
// refused.
TEST_F(CashFlowTest, ALockedVoucherOrOneWithoutCashLinesIsRefused)
{
    const qint64 locked = Save(Today(), {{"1001", 5, 0}, {"3001", 0, 5}}, TServerFixture::kAdminId);
    Set->Query("UPDATE AAAAAHR SET CASHFLOWLOCK = 1 WHERE BillID = ?", {locked});
    const qint64 transfer = Save(Today(), {{"560202", 5, 0}, {"3001", 0, 5}}, TServerFixture::kAdminId);
    const struct {
        qint64 id;
        const char* text;
    } cases[] = {{locked, "该凭证当前已被锁定，不能进行现金流量分配!"},
                 {transfer, "该凭证没有需要核算现金流量的科目，不用进行分配！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TfrmBill_AccountForm* window = Open(c.id);
        ASSERT_NE(window, nullptr);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        window->acCashFlow->trigger();
        EXPECT_EQ(Texts(modal), QStringList{QString::fromUtf8(c.text)});
    }
}

// Calls the storing function directly with a grid built by hand. The visible grid holds the
// amounts, inflow in column 3 and outflow in column 4, and its link grid holds the item id in
// column 1 of the same row.
TEST_F(CashFlowTest, StoringSendsNothingForAnUnknownModeAndSkipsRowsWithoutAnItem)
{
    const qint64 id = Save(Today(), {{"1001", 30, 0}, {"3001", 0, 30}}, TServerFixture::kAdminId);
    TStringExGrid rows;
    // This has to come before the first use of LinkGrid(), which the lines below size and fill.
    rows.SetCreateLinkGrid(true);
    rows.SetColCount(5);
    rows.LinkGrid()->SetColCount(5);
    rows.SetRowCount(3);
    for (int c = 0; c < 5; ++c) {
        // Each column's ColIndex is set to its own position in both grids, so cell addresses and
        // column numbers agree.
        rows.GridCols()->Items(c)->ColIndex = c;
        rows.LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    }
    rows.LinkGrid()->SetCells(1, 1, "2");
    rows.SetCells(4, 1, "30");
    rows.SetCells(3, 2, "8");  // no item id: never sent
    StoreVoucherCashFlow(int(id), 7, &rows);
    EXPECT_TRUE(Allocation(id).isEmpty());
    // The same grid is sent again with a mode that is known, so the empty result before it was due
    // to mode 7 and not to the rows. Row 1 arrives as item 2 with outflow 30 and its blank inflow
    // as 0; the 8 in row 2 is left out.
    StoreVoucherCashFlow(int(id), 0, &rows);
    EXPECT_EQ(Allocation(id), (QList<QVariantList>{{2, 0.0, 30.0}}));
}

// ---- printing -----------------------------------------------------------------------------------

class VoucherPrintTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        SetProgramPath(Folder.path());
    }
    void TearDown() override
    {
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
        ToolsTest::TearDown();
    }
    // Prints the window's voucher in its default style; the text of the PDF, empty when nothing
    // was printed.
    QString Print(TfrmBill_AccountForm* window)
    {
        // Each call gets a new file name, voucher1.pdf, voucher2.pdf and so on, so a refused print
        // cannot be mistaken for a success by finding the file of an earlier one.
        const QString pdf = Folder.filePath(QStringLiteral("voucher%1.pdf").arg(++Prints));
        TPrintReport::SetPrintToFile(pdf);
        window->PrintPopupMenu->MenuItemClick(nullptr);
        if (!QFile::exists(pdf))
            return QString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QTemporaryDir Folder;
    int Prints = 0;
};

TEST_F(VoucherPrintTest, AVoucherPrintsItsSummariesAccountsAmountsAndTotals)
{
    // The two debits, 1234.50 and 20.00, add up to the single credit of 1254.50, so that figure
    // appears once as a line and once in each total.
    const qint64 id = Posted(Save(Today(), {{"560202", 1234.5, 0}, {"560201", 20, 0}, {"1001", 0, 1254.5}}));
    TfrmBill_AccountForm* window = Open(id);
    ASSERT_NE(window, nullptr);
    const QString text = Print(window);
    for (const char* expected : {"摘要", "560202", "管理费用→办公费", "560201", "1001", "库存现金", "1234.50", "20.00",
                                 "合   计", "测试凭证"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(text.count("1254.50"), 3) << "the credit line and the two totals";
    // Four rows are the heading and the three lines of the voucher.
    EXPECT_EQ(window->MyPrintGrid->RowCount(), 4);
    EXPECT_TRUE(window->MyPrintGrid->Cells(5, 1).isEmpty());  // no credit: an empty cell, not 0.00
}

TEST_F(VoucherPrintTest, AnUnauditedVoucherIsRefusedWhenOnlyAuditedOnesPrint)
{
    const qint64 id = SaveCash(Today(), 9);
    TfrmBill_AccountForm* window = Open(id);
    ASSERT_NE(window, nullptr);
    SetConfigSwitches({{16, true}});
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    EXPECT_TRUE(Print(window).isEmpty());
    EXPECT_EQ(Texts(modal), QStringList{"只有审核后的凭证才能打印！"});
    // With the switches cleared the same window prints the same unaudited voucher, so the refusal
    // came from the switch alone.
    SetConfigSwitches({});
    EXPECT_FALSE(Print(window).isEmpty());
}
