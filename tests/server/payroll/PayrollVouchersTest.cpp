// The payroll vouchers on a small book: a month allocated by employee and paid twice, against the
// test's own recomputation; a bill that is never stored leaves nothing; a re-allocation replaces
// the earlier voucher; the undo and the re-opening; the rights.
#include "../ledger/LedgerBook.h"

#include "platform/calls/PayrollCalls.h"
#include "platform/calls/PayrollVoucherCalls.h"
#include "server/ledger/OpeningBalances.h"
#include "server/ledger/VoucherStates.h"
#include "server/payroll/Payroll.h"

using namespace PayrollCalls;

namespace {

// Drives the payroll and voucher classes directly on a small ledger book, without a server or
// transport. SetUp stores employees, piece rates, pay items and a saved wage sheet whose total is
// worked out by hand; Allocate and Pay then send the same steps as the windows and return the
// bill's number. The tests follow that number to its ledger voucher, lines and markers. One
// TPayroll object serves the maker throughout a test, since a bill is built up over several calls
// before it is stored.
class PayrollVouchersTest : public LedgerBook {
protected:
    void SetUp() override
    {
        LedgerBook::SetUp();
        // The third employee is out of service (Incumbency 0); a wage total that included the 900
        // would show the error.
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                 " Incumbency) VALUES ('00001', '00000', 'E1', '张三', 0, 1, 101, 3000, 1),"
                 " ('00002', '00000', 'E2', '李四', 0, 1, 102, 2000, 1), ('00003', '00000', 'E3', '王五', 0, 1, 103, 900, 0)");
        db->Exec("INSERT INTO AAAAAIT (Date, PersonID, workoid, Quantity, SumTo) VALUES ('2026-01-10', '00001', 1, 5, 500)");
        // Accounts and dates come before the pay items and the sheet, which use them.
        wages = SystemAccount(*db, "ACCOUNT_SHOULD_WAGE_ID");
        expense = AccountId("560201");
        bank = AccountId("1002");
        other = AccountId("2241");
        january = QString::fromStdString(Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1"));
        januaryEnd = QString::fromStdString(Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 1"));
        bonus = Payroll().SavePayItem({0, 1, "奖金", "I", "Enabled", wages, 0}, true);
        // Rent is deducted on the wages account itself and so only lowers what is payable. The
        // union fee below names another account and needs a credit line of its own.
        kept = Payroll().SavePayItem({0, 2, "房租", "D", "Enabled", wages, 0}, true);
        union_ = Payroll().SavePayItem({0, 3, "工会费", "D", "Enabled", other, 0}, true);
        SaveSheet(3000);
    }

    // Created at first use and then kept: a second object would not know the bill that AddHeader
    // began on the first.
    TPayroll& Payroll()
    {
        if (!payroll)
            payroll = std::make_unique<TPayroll>(Ledger(kMaker));
        return *payroll;
    }
    TPayrollVouchers& Vouchers() { return Payroll().Vouchers(); }
    void SwitchVouchers(bool on)
    {
        db->Exec(std::string("INSERT OR REPLACE INTO AAAAAHK (ConID, ShortName, Stats) VALUES (86, '', ")
                 + (on ? "1" : "0") + ")");
    }

    // Zhang: 3000 + 500 piece rates + 800 bonus - 100 rent; Li: 2000 - 50 union fee (booked apart).
    void SaveSheet(double zhangBase)
    {
        // The base wage is changed on the employee's record; only the other items are saved as
        // amounts.
        db->Exec("UPDATE AAAAADG SET Emolument = " + std::to_string(zhangBase) + " WHERE IndexID = 101");
        Payroll().SaveWageAmount(101, bonus, january, 800);
        Payroll().SaveWageAmount(101, kept, january, 100);
        Payroll().SaveWageAmount(102, union_, january, 50);
        // The saved-month marker comes last and carries the sheet's total: 3000 + 500 + 800 - 100
        // + 2000 - 50 = 6150, or 6250 with a base of 3100.
        Payroll().SaveWageAmount(kSavedMonth, kSavedMonth, january, zhangBase + 500 + 800 - 100 + 2000 - 50);
    }

    // The allocation as the window sends it: the debit per employee, wages payable and the
    // deduction's subject on the credit side.
    int Allocate(double zhang, double li, double payable)
    {
        Vouchers().MonthMarkers(kAllocatedMonth, january, januaryEnd);
        // Removes the month's earlier allocation. It takes no argument, so MonthMarkers with the
        // month's dates goes first.
        Vouchers().UndoAllocation();
        const int bill = Vouchers().AddHeader("2026-01-31", "00001", "", kMaker);
        Vouchers().AddLine(bill, {expense, "", "", "", "", "分配", zhang + li, 0, 0, 0});
        Vouchers().AddLine(bill, {wages, "", "", "", "", "分配", 0, payable, 0, 0});
        Vouchers().AddLine(bill, {other, "", "", "", "", "分配", 0, 50, 0, 0});
        Vouchers().Commit(bill);
        // With the switch off there is nothing to hand over, and the call would be refused.
        if (IsSwitchOn(*db, 86))
            Vouchers().HandOver(bill);
        // The allocated marker follows the hand-over, whereas Pay sends its marker before the
        // commit.
        EXPECT_TRUE(Vouchers().TakesMarker(kAllocatedMonth, kAllocatedMonth, january, 1));
        return bill;
    }

    int Pay(double amount)
    {
        const int bill = Vouchers().AddHeader("2026-01-31", "00001", "", kMaker);
        Vouchers().AddLine(bill, {wages, "", "00001", "", "", "支付", amount, 0, 0, 0});
        Vouchers().AddLine(bill, {bank, "", "00001", "", "", "支付", 0, amount, 0, 0});
        EXPECT_TRUE(Vouchers().TakesMarker(kPaidMonth, kPaidMonth, "2026-01-01", 1));
        Vouchers().Commit(bill);
        if (IsSwitchOn(*db, 86))
            Vouchers().HandOver(bill);
        return bill;
    }

    // The number of the ledger voucher made from this payroll bill, or 0 if there is none.
    qint64 LedgerVoucherOf(int bill) const
    {
        const std::string id = Scalar("SELECT BillID FROM AAAAAHR WHERE ModeNo = 3 AND Draft = 2 AND OriginVchcode = "
                                      + std::to_string(bill));
        return id.empty() ? 0 : std::stoll(id);
    }
    // Joins account code, debit and credit of each line into one string. The inner ORDER BY sets
    // the order the expected strings rely on.
    std::string LinesOf(qint64 voucher) const
    {
        return Scalar("SELECT group_concat(a.CodeName || ' ' || o.DebitTotal || ' ' || o.LendTotal, '; ') FROM"
                      " (SELECT * FROM AAAAAHO WHERE BillID = " + std::to_string(voucher) + " ORDER BY BillSerial) o"
                      " JOIN AAAAAGE a ON a.SelfID = o.AccountID");
    }
    std::string Count(const std::string& table, const std::string& where = "1") const
    {
        return Scalar("SELECT count(*) FROM " + table + " WHERE " + where);
    }
    // Credit less debit, so an amount still owed is positive; coalesce gives stod a number even
    // without rows.
    double Payable() const
    {
        return std::stod(Scalar("SELECT coalesce(sum(LendTotal - DebitTotal), 0) FROM AAAAAIM WHERE AccountID = '"
                                + wages.toStdString() + "'"));
    }

    std::unique_ptr<TPayroll> payroll;
    QString wages, expense, bank, other, january, januaryEnd;
    int bonus = 0, kept = 0, union_ = 0;
};

TEST_F(PayrollVouchersTest, AMonthIsAllocatedPostedAndPaidTwice)
{
    SwitchVouchers(true);
    // Recomputed here: base + piece rates + additions - every deduction, employees in service only.
    EXPECT_EQ(Vouchers().ActualWageTotal(january, januaryEnd), RoundedFen(3000 + 500 + 800 - 100 + 2000 - 50));

    const int allocation = Allocate(4200, 2000, 6150);
    const qint64 voucher = LedgerVoucherOf(allocation);
    ASSERT_NE(voucher, 0);
    // Debit 4200 + 2000 = 6200 against 6150 payable plus the 50 union fee.
    EXPECT_EQ(LinesOf(voucher), "560201 6200.0 0.0; 221101 0.0 6150.0; 2241 0.0 50.0");
    EXPECT_EQ(HeaderField(voucher, "ModeNo"), "3");
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec = -400 AND Date = '" + january.toStdString() + "'"), "1");
    EXPECT_EQ(Count("PayrollBillLine", "BillID = " + std::to_string(allocation)), "3");

    // Another operator than the maker audits the voucher first and then posts it.
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher);
    Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher);
    EXPECT_DOUBLE_EQ(Payable(), 6150);

    const int first = Pay(4000);
    EXPECT_EQ(LinesOf(LedgerVoucherOf(first)), "221101 4000.0 0.0; 1002 0.0 4000.0");
    // The two payments, 4000 and 2150, add up to the 6150 payable.
    const int second = Pay(2150);
    EXPECT_NE(LedgerVoucherOf(second), 0);
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec = -300 AND Date = '2026-01-01'"), "1");

    // The latest payment goes with its voucher; the month stays paid by the first.
    Vouchers().Reopen(kPaidMonth);
    EXPECT_EQ(LedgerVoucherOf(second), 0);
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec = -300"), "1");
    // This takes back the first payment, the last one left, and only now does the month's marker
    // go.
    Vouchers().Reopen(kPaidMonth);
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec = -300"), "0");

    // The posted allocation cannot be undone.
    Vouchers().MonthMarkers(kAllocatedMonth, january, januaryEnd);
    // The refusal must also leave the voucher in place, which the next line checks.
    EXPECT_NE(CodeOf([&] { Vouchers().UndoAllocation(); }), 0);
    EXPECT_NE(LedgerVoucherOf(allocation), 0);
}

TEST_F(PayrollVouchersTest, AReallocationReplacesTheEarlierVoucher)
{
    SwitchVouchers(true);
    const int earlier = Allocate(4200, 2000, 6150);
    // The sheet is locked until the month is re-opened; the voucher stays until the next allocation.
    EXPECT_NE(CodeOf([&] { Payroll().SaveWageAmount(kSavedMonth, kSavedMonth, january, 1); }), 0);
    Vouchers().MonthMarkers(kSavedMonth, january, januaryEnd);
    // Removes only the marker, which unlocks the sheet.
    Vouchers().Reopen(kAllocatedMonth);
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec = -400"), "0");
    EXPECT_NE(LedgerVoucherOf(earlier), 0);

    SaveSheet(3100);
    EXPECT_EQ(Vouchers().ActualWageTotal(january, januaryEnd), RoundedFen(6250));
    // The undo inside Allocate drops the earlier bill and its voucher before the new one is built:
    // 4300 + 2000 = 6250 + 50.
    const int later = Allocate(4300, 2000, 6250);
    EXPECT_EQ(LedgerVoucherOf(earlier), 0);
    EXPECT_EQ(Count("PayrollBill", "BillID = " + std::to_string(earlier)), "0");
    EXPECT_EQ(LinesOf(LedgerVoucherOf(later)), "560201 6300.0 0.0; 221101 0.0 6250.0; 2241 0.0 50.0");
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec = -400"), "1");
}

TEST_F(PayrollVouchersTest, ABillThatIsNeverStoredLeavesNothing)
{
    SwitchVouchers(true);
    struct TCase {
        const char* Name;
        QList<TPayrollBillLine> Lines;
        const char* Named;  // what the refusal names
    };
    // Each case breaks one rule. The 100.001 stands on both sides, so that bill balances and can
    // only be refused for its tenth of a fen; 5602 is the class above 560201.
    const QList<TCase> cases = {
        {"no line", {}, "没有分录"},
        {"unbalanced", {{expense, "", "", "", "", "x", 100, 0, 0, 0}, {wages, "", "", "", "", "x", 0, 99, 0, 0}}, ""},
        {"finer than a fen", {{expense, "", "", "", "", "x", 100.001, 0, 0, 0}, {wages, "", "", "", "", "x", 0, 100.001, 0, 0}}, ""},
        {"a class account", {{AccountId("5602"), "", "", "", "", "x", 100, 0, 0, 0}, {wages, "", "", "", "", "x", 0, 100, 0, 0}}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int bill = Vouchers().AddHeader("2026-01-31", "00001", "", kMaker);
        // Lines are added outside CodeOf: they must be accepted here, and the refusal has to come
        // from the commit.
        for (const TPayrollBillLine& line : c.Lines)
            Vouchers().AddLine(bill, line);
        // The marker is accepted although the bill will fail; the counts at the end show that it
        // was not stored.
        EXPECT_TRUE(Vouchers().TakesMarker(kPaidMonth, kPaidMonth, "2026-01-01", 1));
        QString text;
        EXPECT_LT(CodeOf([&] { Vouchers().Commit(bill); }, &text), 0);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Named))) << text.toStdString();
    }
    // A header never committed, dropped by the next one.
    const int dropped = Vouchers().AddHeader("2026-01-31", "00001", "", kMaker);
    // Only one bill can be under construction, so this header discards the one before, and a line
    // for the old number finds no bill.
    Vouchers().AddHeader("2026-01-31", "00001", "", kMaker);
    EXPECT_EQ(CodeOf([&] { Vouchers().AddLine(dropped, {}); }), PayrollVoucherCalls::Codes::NoSuchBill);
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec IN (-300, -400)"), "0");
    EXPECT_EQ(Count("PayrollBill"), "0");
    EXPECT_EQ(Count("AAAAAHR", "ModeNo = 3"), "0");
}

TEST_F(PayrollVouchersTest, WithTheSwitchOffTheBooksGetNoVoucher)
{
    SwitchVouchers(false);
    const int bill = Pay(100);
    EXPECT_EQ(Count("AAAAAHR", "ModeNo = 3"), "0");
    // Without the ledger the commit alone stores the bill and its marker, and LedgerBillID stays
    // 0.
    EXPECT_EQ(Count("PayrollBill", "BillID = " + std::to_string(bill) + " AND LedgerBillID = 0"), "1");
    EXPECT_EQ(Count("AAAAAIP", "ETypeRec = -300"), "1");
    EXPECT_LT(CodeOf([&] { Vouchers().HandOver(bill); }), 0);
}

TEST_F(PayrollVouchersTest, TheOperatorMustHaveTheRightAndBeTheMaker)
{
    TPayroll nobody(Ledger(kNobody));
    // The maker named is the operator itself, so the missing right is the only ground for refusal.
    EXPECT_EQ(CodeOf([&] { nobody.Vouchers().AddHeader("2026-01-31", "00001", "", kNobody); }),
              PayrollVoucherCalls::Codes::NoRight);
    EXPECT_EQ(CodeOf([&] { nobody.Vouchers().Reopen(kPaidMonth); }), PayrollVoucherCalls::Codes::NoRight);
    // Here the operator has the right but names someone else as maker.
    EXPECT_LT(CodeOf([&] { Vouchers().AddHeader("2026-01-31", "00001", "", kAuditor); }), 0);
}

}  // namespace
