// The period end on a small book: what a close refuses, what a closed period locks, reopening,
// and the carry-forward that lets the close pass.
#include "LedgerBook.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/CashierReconciliation.h"
#include "server/ledger/OpeningBalances.h"
#include "server/ledger/OpeningItems.h"
#include "server/schema/OpeningColumns.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/TrialBalance.h"

namespace {

// Starts from opened books in period 1. Tests save vouchers, post them through the auditor and
// read results from the kept balances and the system values, so that the ledger's own answers are
// checked against the stored data.
class PeriodClose : public LedgerBook {
protected:
    void SetUp() override
    {
        LedgerBook::SetUp();
        // Closing, reopening and carrying forward are all refused while this value is 0.
        WriteSystemValue(*db, "INIOVER", "1");
    }

    // Takes a saved voucher through both steps as the auditor, audit before post, and returns its
    // id so that a save can be wrapped in the call.
    qint64 Post(qint64 id)
    {
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, id);
        return id;
    }
    // A sale into the bank (income) and an office cost (expense) of the period, posted.
    void PostIncomeAndExpense(const QString& date, double sale, double cost)
    {
        Post(Save(date, {{"1002", sale, 0}, {"5001", 0, sale}}));
        Post(Save(date, {{"560202", cost, 0}, {"1002", 0, cost}}));
    }
    // The balance of an account up to the period, debit minus credit, from the kept balances.
    qint64 BalanceFen(const QString& code, int period) const
    {
        // Each amount is rounded to fen before it is summed, so comparisons are exact. Period 0 is
        // part of the sum, which brings the opening in. A credit balance is negative, and an
        // account without rows gives 0.
        TStatement select(*db, "SELECT coalesce(sum(round(DebitTotal * 100)) - sum(round(LendTotal * 100)), 0)"
                               " FROM AAAAAIM WHERE AccountID = ? AND Period <= ?");
        select.Bind(AccountId(code)).Bind(period);
        return select.Step() ? select.Integer(0) : 0;
    }
    int Period() { return Ledger().CurrentPeriod(); }
    // Saves a finished voucher with a type and number of the test's choosing, so that gaps and
    // numbers out of date order can be set up.
    qint64 SaveNumbered(const QString& date, int voucherType, int number, const QList<TLedgerLine>& lines)
    {
        TVoucherHeaderInput header = Header(date, number);
        header.VoucherTypeID = voucherType;
        const qint64 id = Write(Ledger(), header, lines);
        Ledger().CommitVoucher(id);
        return id;
    }
    int NumberOf(qint64 id) const { return std::stoi(HeaderField(id, "VoucherNo")); }
    // Period 12 stays current after its close, so the period number cannot show that it is closed;
    // this flag does.
    std::string LastClosed() const { return Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'CheckOut12'"); }
};

TEST_F(PeriodClose, RefusesWhatTheCloseNeedsFirst)
{
    const qint64 unposted = SaveTransfer("2026-01-10", 10);
    EXPECT_EQ(CodeOf([&] { Ledger().CloseMonth(); }), PeriodCode::UnpostedVouchers);

    // Posting removes the first obstacle and brings up the next: the transfer now leaves a balance
    // in profit and loss.
    Post(unposted);
    EXPECT_EQ(CodeOf([&] { Ledger().CloseMonth(); }), PeriodCode::ProfitAndLossLeft);

    // That balance is still there, so the code expected below also shows that unopened books are
    // reported ahead of it.
    WriteSystemValue(*db, "INIOVER", "0");
    EXPECT_EQ(CodeOf([&] { Ledger().CloseMonth(); }), PeriodCode::BooksNotOpened);
    EXPECT_EQ(CodeOf([&] { Ledger().ReverseCloseMonth(); }), PeriodCode::BooksNotOpened);
    EXPECT_EQ(CodeOf([&] { Ledger().CarryForwardProfitLoss(true); }), PeriodCode::CarryBooksNotOpened);
    EXPECT_EQ(Period(), 1);
}

TEST_F(PeriodClose, ClosedPeriodLocksItsVouchersUntilReopened)
{
    SaveCash("2026-01-05", 50);  // no income or expense: nothing to carry forward
    // The period now holds one voucher that is only saved, one audited and one posted. A voucher
    // that is merely audited still counts as unposted for the close.
    const qint64 audited = SaveCash("2026-01-06", 20);
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, audited);
    Post(SaveCash("2026-01-07", 30));
    EXPECT_EQ(CodeOf([&] { Ledger().CloseMonth(); }), PeriodCode::UnpostedVouchers);
    // An empty AccountE marks a voucher that is not posted. The ids are collected before any state
    // changes, so the select has finished when the ledger writes to the same table.
    TStatement ids(*db, "SELECT BillID FROM AAAAAHR WHERE trim(AccountE) = '' ORDER BY BillID");
    QList<qint64> open;
    while (ids.Step())
        open << ids.Integer(0);
    // The voucher audited earlier is skipped because it already has that state; the batch posting
    // below takes it together with the rest.
    for (const qint64 id : open)
        if (id != audited)
            Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
    Ledger(kAuditor).PostVouchers(open);

    Ledger().CloseMonth();
    EXPECT_EQ(Period(), 2);

    const qint64 posted = open.first();
    // Saving into, unposting and changing the closed period are refused by the ledger and by the
    // database alike.
    EXPECT_EQ(CodeOf([&] { SaveCash("2026-01-20", 1); }), LedgerCode::PeriodClosed);
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).ChangeState(TReviewAction::Unpost, posted); }), LedgerCode::PeriodClosed);
    EXPECT_ANY_THROW(db->Exec("UPDATE AAAAAHR SET Summary = 'x' WHERE BillID = " + std::to_string(posted)));
    EXPECT_ANY_THROW(db->Exec("UPDATE AAAAAHO SET Comment = 'x' WHERE BillID = " + std::to_string(posted)));
    SaveCash("2026-02-03", 5);

    // Reopening needs the current period free of posted vouchers: the one above is unposted.
    Ledger().ReverseCloseMonth();
    EXPECT_EQ(Period(), 1);
    // Unposting and posting again both pass now, where the same unposting was refused while the
    // period was closed.
    Ledger(kAuditor).ChangeState(TReviewAction::Unpost, posted);
    Ledger(kAuditor).ChangeState(TReviewAction::Post, posted);
}

TEST_F(PeriodClose, ReverseCloseRefusals)
{
    // Nothing lies before period 1, so there is nothing to reopen.
    EXPECT_EQ(CodeOf([&] { Ledger().ReverseCloseMonth(); }), PeriodCode::FirstPeriod);

    // Jumps to period 3 without closing anything, which leaves period 2 without vouchers for the
    // refusal further down.
    SetCurrentPeriod(3);
    const qint64 posted = Post(SaveCash("2026-03-02", 10));
    EXPECT_EQ(CodeOf([&] { Ledger().ReverseCloseMonth(); }), PeriodCode::PostedInCurrentPeriod);
    // Unposting clears the first reason, and the empty period 2 becomes the next one.
    Ledger(kAuditor).ChangeState(TReviewAction::Unpost, posted);
    EXPECT_EQ(CodeOf([&] { Ledger().ReverseCloseMonth(); }), PeriodCode::PreviousPeriodEmpty);

    // Period 2 is still empty, yet the opening period is the reason given, so that check comes
    // first.
    WriteSystemValue(*db, "OpenPeriod", "3");
    EXPECT_EQ(CodeOf([&] { Ledger().ReverseCloseMonth(); }), PeriodCode::BeforeOpeningPeriod);
    EXPECT_EQ(Period(), 3);
}

TEST_F(PeriodClose, ClosingPeriodTwelveKeepsItCurrentAndLocked)
{
    SetCurrentPeriod(12);
    const qint64 posted = Post(SaveCash("2026-12-10", 10));
    // There is no period 13 to move to. The close sets the flag instead, and the flag is what
    // locks the vouchers and refuses a second close.
    Ledger().CloseMonth();
    EXPECT_EQ(Period(), 12);
    EXPECT_EQ(LastClosed(), "1");
    EXPECT_EQ(CodeOf([&] { Ledger().CloseMonth(); }), PeriodCode::YearEndReached);
    EXPECT_EQ(CodeOf([&] { SaveCash("2026-12-20", 1); }), LedgerCode::PeriodClosed);
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).ChangeState(TReviewAction::Unpost, posted); }), LedgerCode::PeriodClosed);
    EXPECT_ANY_THROW(db->Exec("DELETE FROM AAAAAHO WHERE BillID = " + std::to_string(posted)));

    // The reverse close reopens period 12 itself.
    Ledger().ReverseCloseMonth();
    EXPECT_EQ(Period(), 12);
    EXPECT_EQ(LastClosed(), "0");
    SaveCash("2026-12-20", 1);
}

TEST_F(PeriodClose, CarryForwardBringsProfitAndLossToZeroSoTheClosePasses)
{
    // The profit is 1000.10 - 300.25 = 699.85, expected below as -69985 fen on 3103.
    PostIncomeAndExpense("2026-01-08", 1000.10, 300.25);
    // With true the carry-forward also posts its voucher. It is dated on the last day of the
    // period and must balance to the fen.
    const qint64 billId = Ledger().CarryForwardProfitLoss(true);
    EXPECT_EQ(HeaderField(billId, "Date"), "2026-01-31");
    EXPECT_EQ(HeaderField(billId, "Period"), "1");
    EXPECT_EQ(Scalar("SELECT trim(AccountE) <> '' FROM AAAAAHR WHERE BillID = " + std::to_string(billId)), "1");
    EXPECT_EQ(Scalar("SELECT sum(round(DebitTotal * 100)) = sum(round(LendTotal * 100)) FROM AAAAAHO"
                     " WHERE BillID = " + std::to_string(billId)), "1");
    EXPECT_EQ(BalanceFen("5001", 1), 0);
    EXPECT_EQ(BalanceFen("560202", 1), 0);
    EXPECT_EQ(BalanceFen("3103", 1), -69985);  // the profit on the credit side

    // A second run in the same period is told that the carry-forward is done. After the close,
    // period 2 has nothing to carry and gets a different code.
    EXPECT_EQ(CodeOf([&] { Ledger().CarryForwardProfitLoss(true); }), PeriodCode::AlreadyCarriedForward);
    Ledger().CloseMonth();

    // The next month's carry-forward takes only what is left since.
    EXPECT_EQ(CodeOf([&] { Ledger().CarryForwardProfitLoss(true); }), PeriodCode::NoProfitAndLoss);
    // A loss of 10 - 40 = -30 goes to the debit side, so the credit balance shrinks from 69985 to
    // 66985 fen.
    PostIncomeAndExpense("2026-02-08", 10, 40);
    Ledger().CarryForwardProfitLoss(true);
    EXPECT_EQ(BalanceFen("3103", 2), -69985 + 3000);
    Ledger().CloseMonth();
    EXPECT_EQ(Period(), 3);
}

// An expense kept by department with lines on the period's last day: after the carry-forward no
// income or expense account keeps a balance, and the close passes.
TEST_F(PeriodClose, CarryForwardTakesTheLastDaysLinesOfAccountsKeptByItems)
{
    // From here lines on 560202 carry a department, and the carry-forward has to clear it for each
    // of them.
    db->Exec("UPDATE AAAAAGE SET CheckDep = 1 WHERE CodeName = '560202'");
    // Writes its voucher step by step because the department must be set on the cost line before
    // that line is added.
    const auto officeCost = [&](const QString& date, double amount, const QString& department) {
        const qint64 id = Ledger().AddVoucherHeader(Header(date));
        TVoucherLineInput cost = Line(id, {"560202", amount, 0});
        cost.DepartmentID = department;
        Ledger().AddVoucherLine(cost);
        Ledger().AddVoucherLine(Line(id, {"1002", 0, amount}));
        Ledger().CommitVoucher(id);
        Post(id);
    };
    // Department 00001 gets 25 + 40 and 00002 gets 15, together 80. Against the sale of 100 that
    // leaves a profit of 20, the -2000 fen below. Leaving out the lines of the 31st would give a
    // different figure.
    officeCost("2026-01-12", 25, "00001");
    officeCost("2026-01-31", 40, "00001");
    officeCost("2026-01-31", 15, "00002");
    Post(Save("2026-01-31", {{"1002", 100, 0}, {"5001", 0, 100}}));
    Ledger().CarryForwardProfitLoss(true);
    // Counts the accounts whose code starts with 5 and whose debit and credit still differ in fen,
    // opening included. Zero means each of them was cleared.
    EXPECT_EQ(Scalar("SELECT count(*) FROM (SELECT i.AccountID FROM AAAAAIM i JOIN AAAAAGE a ON a.SelfID = i.AccountID"
                     " WHERE a.CodeName LIKE '5%' AND i.Period <= 1 GROUP BY i.AccountID"
                     " HAVING sum(round(i.DebitTotal * 100)) <> sum(round(i.LendTotal * 100)))"),
              "0");
    EXPECT_EQ(BalanceFen("3103", 1), -2000);
    EXPECT_EQ(CodeOf([&] { Ledger().CloseMonth(); }), 0);
}

TEST_F(PeriodClose, CarryForwardLeftUnpostedBlocksTheClose)
{
    PostIncomeAndExpense("2026-01-08", 100, 30);
    // With false the voucher is written but left unposted. It then blocks both a second
    // carry-forward and the close, as any other unposted voucher would, until the auditor posts
    // it.
    const qint64 billId = Ledger().CarryForwardProfitLoss(false);
    EXPECT_EQ(HeaderField(billId, "AccountE"), "");
    EXPECT_EQ(CodeOf([&] { Ledger().CarryForwardProfitLoss(false); }), PeriodCode::UnpostedVouchers);
    EXPECT_EQ(CodeOf([&] { Ledger().CloseMonth(); }), PeriodCode::UnpostedVouchers);
    Post(billId);
    Ledger().CloseMonth();
}

TEST_F(PeriodClose, CarryForwardRefusesUnpostedVouchersAndWritesNothing)
{
    PostIncomeAndExpense("2026-01-08", 100, 30);
    SaveTransfer("2026-01-09", 5);
    // The number of vouchers before the attempt; a refused carry-forward must not leave even a
    // header behind.
    const std::string before = Scalar("SELECT count(*) FROM AAAAAHR");
    EXPECT_EQ(CodeOf([&] { Ledger().CarryForwardProfitLoss(true); }), PeriodCode::UnpostedVouchers);
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR"), before);
}

TEST_F(PeriodClose, RenumberingLeavesNoGapPerTypeFromOneOrOnFromTheEarlierPeriods)
{
    // Under this setting the test expects types 2 and 4 to be numbered in separate runs.
    WriteSystemValue(*db, "vtGroupNo", "2");
    const QList<TLedgerLine> receipt = {{"1002", 10, 0}, {"1001", 0, 10}};
    const QList<TLedgerLine> transfer = {{"560202", 10, 0}, {"1122", 0, 10, "00001"}};
    // January ends at 4 for receipts and at 5 for transfers, which is where February continues
    // when numbering does not restart.
    SaveNumbered("2026-01-05", 2, 4, receipt);
    SaveNumbered("2026-01-06", 4, 5, transfer);
    // In February the numbers run against the dates: the later receipt has 2 and the earlier 9,
    // the later transfer 3 and the earlier 8. Renumbering has to follow the dates. One transfer is
    // posted, to show that posting does not exempt it.
    const qint64 receiptLate = SaveNumbered("2026-02-03", 2, 2, receipt);
    const qint64 receiptEarly = SaveNumbered("2026-02-01", 2, 9, receipt);
    const qint64 transferLate = Post(SaveNumbered("2026-02-10", 4, 3, transfer));
    const qint64 transferEarly = SaveNumbered("2026-02-04", 4, 8, transfer);
    SetCurrentPeriod(2);

    struct TCase {
        bool RestartEachMonth;
        int ReceiptEarly, ReceiptLate, TransferEarly, TransferLate;
    };
    // Restarting gives 1 and 2 for both types. Continuing gives 5 and 6 after receipt 4, and 6 and
    // 7 after transfer 5. The first case is repeated last to show that numbers can go down again
    // after having gone up.
    for (const TCase& c : {TCase{true, 1, 2, 1, 2}, TCase{false, 5, 6, 6, 7}, TCase{true, 1, 2, 1, 2}}) {
        SCOPED_TRACE(c.RestartEachMonth ? "from 1" : "on from January");
        Ledger().RenumberVouchers(c.RestartEachMonth);
        EXPECT_EQ(NumberOf(receiptEarly), c.ReceiptEarly);
        EXPECT_EQ(NumberOf(receiptLate), c.ReceiptLate);
        EXPECT_EQ(NumberOf(transferEarly), c.TransferEarly);
        EXPECT_EQ(NumberOf(transferLate), c.TransferLate);
        // The next free number follows the last one given: 3 after a restart, 8 when continuing.
        EXPECT_EQ(Ledger().NextVoucherNumber("2026-02-20", 4), c.TransferLate + 1);
    }
    // January keeps its numbers; the posted voucher stays posted, and only the ledger renumbers it.
    EXPECT_EQ(Scalar("SELECT group_concat(VoucherNo) FROM AAAAAHR WHERE Period = 1"), "4,5");
    EXPECT_NE(HeaderField(transferLate, "AccountE"), "");
    EXPECT_ANY_THROW(db->Exec("UPDATE AAAAAHR SET VoucherNo = 99 WHERE BillID = " + std::to_string(transferLate)));

    EXPECT_EQ(CodeOf([&] { Ledger(kNobody).RenumberVouchers(true); }), LedgerCode::NoRight);
    // Period 12 with this flag set counts as closed, although it is the current period.
    WriteSystemValue(*db, "CheckOut12", "1");
    SetCurrentPeriod(12);
    EXPECT_EQ(CodeOf([&] { Ledger().RenumberVouchers(true); }), LedgerCode::PeriodClosed);
}

// A year that ends with the openings of the next: cash, a customer's receivable and capital
// opened, goods bought with a quantity, a sale with a foreign amount, part of the goods sold,
// part of the receivable paid, all posted and carried forward.
class YearClose : public PeriodClose {
protected:
    void SetUp() override
    {
        PeriodClose::SetUp();
        // The parent fixture has opened the books, and opening figures are refused while they are
        // open. They are reversed here and opened again at the end.
        WriteSystemValue(*db, "INIOVER", "0");
        TOpeningEntry cash, capital;
        cash.Opening = 1000;
        // Capital equals cash of 1000 plus the receivable of 100. With any other amount the
        // opening below would be refused as unbalanced.
        capital.Opening = 1100;
        WriteAccountOpening(*db, AccountId("1001"), cash);
        WriteAccountOpening(*db, AccountId("3001"), capital);
        db->Exec("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, NodeIndex, isClient) VALUES"
                 " ('00001', '00000', 'K1', '华东公司', 1, 1)");
        TOpeningItemRow receivable;
        receivable.AccountID = AccountId("1122");
        receivable.Items[3] = QStringLiteral("00001");
        receivable.Figures[0] = 100;
        WriteOpeningItem(*db, TOpeningItemWrite::Insert, receivable);
        ASSERT_EQ(OpenBooks(*db), OpeningStatus::Done);
    }

    // Each line is copied so that the id of the new header and a comment can be filled in; callers
    // leave both out.
    qint64 SaveLines(const QString& date, const QList<TVoucherLineInput>& lines)
    {
        const qint64 id = Ledger().AddVoucherHeader(Header(date));
        for (TVoucherLineInput line : lines) {
            line.BillID = id;
            line.Comment = QStringLiteral("摘要");
            Ledger().AddVoucherLine(line);
        }
        Ledger().CommitVoucher(id);
        return id;
    }
    // Hides the inherited Line, which takes a voucher id, for this fixture and those derived from
    // it. The foreign amount is always put on the debit side.
    TVoucherLineInput Line(const char* code, double debit, double credit, double quantity = 0, double foreign = 0)
    {
        TVoucherLineInput line;
        line.AccountID = AccountId(code);
        line.Debit = debit;
        line.Credit = credit;
        line.Quantity = quantity;
        line.DebitForeign = foreign;
        return line;
    }
    // Leaves the bank at 500 + 30 - 300 = 230, goods at 300 - 60 = 240 with 10 - 2 = 8 units, the
    // receivable at 100 - 30 = 70 and the profit at 500 - 60 = 440. With the carry-forward that
    // makes five vouchers.
    void PostTheYear()
    {
        Post(SaveLines("2026-01-10", {Line("1405", 300, 0, 10), Line("1002", 0, 300)}));
        Post(SaveLines("2026-03-15", {Line("1002", 500, 0, 0, 70), Line("5001", 0, 500)}));
        Post(SaveLines("2026-06-20", {Line("5401", 60, 0), Line("1405", 0, 60, 2)}));
        TVoucherLineInput paid = Line("1122", 0, 30);
        paid.ClientID = QStringLiteral("00001");
        Post(SaveLines("2026-07-02", {Line("1002", 30, 0), paid}));
        // Moves straight to period 12, so one carry-forward takes the income and expense of the
        // whole year.
        SetCurrentPeriod(12);
        Ledger().CarryForwardProfitLoss(true);
        Ledger().CloseMonth();
    }
    // Sets both ends of the range to one period and asks for all depths, so class accounts and
    // their children are both present. Codes are trimmed before they become keys.
    std::map<QString, TTrialBalanceRow> TrialRows(int period)
    {
        TTrialBalanceCondition condition;
        condition.FirstPeriod = condition.LastPeriod = period;
        condition.Depth = TTrialBalanceCondition::kAllDepths;
        std::map<QString, TTrialBalanceRow> rows;
        for (const TTrialBalanceRow& row : TrialBalance(*db, condition))
            rows[row.CodeName.trimmed()] = row;
        return rows;
    }
    std::string Opening(const char* column, const char* code) const
    {
        return Scalar(std::string("SELECT ") + column + " FROM AAAAAGE WHERE CodeName = '" + code + "'");
    }
};

TEST_F(YearClose, ClosingBalancesBecomeTheNextYearsOpenings)
{
    PostTheYear();
    db->Exec("INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction) VALUES (1, 0, 0, '01', '销售收到', '+')");
    const qint64 sale = std::stoll(Scalar("SELECT BillID FROM AAAAAHR WHERE Date = '2026-03-15'"));
    // Gives the sale a cash-flow allocation of 500.00. The day total is asserted first, so that
    // finding none after the close proves it was removed.
    ASSERT_TRUE(Ledger().StoreCashFlowStep(sale, TCashFlowStep::Row, {1, 50000, 0, "2026-03-15"}));
    ASSERT_EQ(Scalar("SELECT InflowFen FROM CashFlowDayTotal"), "50000");
    // Has to be read before the close, which removes the vouchers and the balances of the periods
    // behind it.
    const auto closing = TrialRows(12);
    int backups = 0;
    Ledger().CloseYear([&] {
        // The backup sees the year as it is, before any change.
        EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2"), "5");
        ++backups;
    });
    EXPECT_EQ(backups, 1);

    // Period 1 now belongs to the new year, and what it begins with must equal what period 12
    // ended with, account by account.
    const auto opening = TrialRows(1);
    for (const char* code : {"1001", "1002", "1122", "1405", "3001", "3103", "5001", "5401"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(opening.count(code));
        EXPECT_EQ(opening.at(code).DebitBegin, closing.at(code).DebitEnd);
        EXPECT_EQ(opening.at(code).CreditBegin, closing.at(code).CreditEnd);
    }
    qint64 debit = 0, credit = 0;
    for (const auto& [code, row] : opening)
        if (row.SelfID.size() == 10) {
            // Ids of 10 characters are taken alone, so an amount that also appears in its class
            // account counts once. Debit is 1000 + 230 + 70 + 240 = 1540 and credit 1100 + 440 =
            // 1540, or 154000 fen.
            debit += row.DebitBegin;
            credit += row.CreditBegin;
        }
    EXPECT_EQ(debit, credit);
    EXPECT_EQ(debit, 154000);
    EXPECT_EQ(opening.at("1002").DebitBegin, 23000);
    // The receivable of 100 less the 30 paid becomes one opening row for the customer.
    EXPECT_EQ(Scalar(std::string("SELECT client2id || ' ' || DebitTTL00 FROM ") + kOpeningItemTable), "00001 70.0");
    EXPECT_EQ(opening.at("3103").CreditBegin, 44000);
    // This 70 is the foreign amount of the March sale, not the receivable that happens to have the
    // same figure.
    EXPECT_EQ(Opening("wDebitTTL00", "1002"), "70.0");
    EXPECT_EQ(Scalar("SELECT Quantity FROM AAAAAGP WHERE AccountID = '" + AccountId("1405").toStdString() + "'"), "8.0");
    EXPECT_EQ(Opening("DebitLend", "5001"), "0.0");

    // The year's vouchers are gone, the periods are those of 2027 and period 1 is current.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2") + Scalar("SELECT count(*) FROM AAAAAHO"), "00");
    EXPECT_EQ(Scalar("SELECT StartDate || ' ' || EndDate FROM AAAAAGH WHERE Period = 1"), "2027-01-01 2027-01-31");
    EXPECT_EQ(Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 12"), "2027-12-31");
    EXPECT_EQ(Period(), 1);
    EXPECT_EQ(LastClosed(), "0");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAIM WHERE Period <> 0"), "0");
    EXPECT_EQ(Scalar("SELECT count(*) FROM CashFlowDayTotal") + Scalar("SELECT count(*) FROM CashFlowAllocation"), "00");

    // The new year takes vouchers as any other.
    Post(SaveCash("2027-01-05", 10));
    EXPECT_NE(CodeOf([&] { SaveCash("2026-12-05", 10); }), 0);  // no period of the set holds the old year
}

// A draft at the close is no part of the year: next year's openings by item are the closing
// balances of the finished vouchers alone, and the draft stays a draft.
TEST_F(YearClose, DraftsAtTheCloseStayOutOfNextYearsOpeningsByItem)
{
    PostTheYear();
    // The payment is found by its customer. Its draft copy credits the receivable with another 30,
    // which would show in the opening row if drafts were counted.
    const qint64 paid = std::stoll(Scalar("SELECT BillID FROM AAAAAHO WHERE trim(ClientID) = '00001'"));
    const qint64 draft = Ledger().CopyToDrafts(paid);
    Ledger().CloseYear([] {});
    EXPECT_EQ(Scalar(std::string("SELECT group_concat(client2id || ' ' || DebitTTL00 || ' ' || LendTTL00) FROM ")
                     + kOpeningItemTable),
              "00001 70.0 0.0");
    // Finished vouchers have 2 here and are removed by the close; the draft keeps its 1 and
    // survives.
    EXPECT_EQ(HeaderField(draft, "Draft"), "1");
}

TEST_F(YearClose, RefusalsAndAFailedBackupLeaveTheYearAsItWas)
{
    // Leaves the profit and loss that the third case needs, since the cash voucher of the second
    // case brings none.
    SavePosted("2026-02-10", 5);
    qint64 unposted = 0;
    struct TCase {
        const char* What;
        std::function<void()> Arrange;
        int Code;
    };
    // The cases build on each other and must run in this order: the third posts the voucher saved
    // by the second. The last one still has profit and loss left, so the unopened books are
    // reported ahead of it.
    const TCase cases[] = {
        {"period 5", [&] { SetCurrentPeriod(5); }, PeriodCode::YearNotEnded},
        {"unposted voucher", [&] { SetCurrentPeriod(12); unposted = SaveCash("2026-12-10", 5); },
         PeriodCode::YearUnpostedVouchers},
        {"profit and loss left", [&] { Post(unposted); }, PeriodCode::YearProfitAndLossLeft},
        {"books not opened", [&] { WriteSystemValue(*db, "INIOVER", "0"); }, PeriodCode::BooksNotOpened},
    };
    int backups = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Arrange();
        EXPECT_EQ(CodeOf([&] { Ledger().CloseYear([&] { ++backups; }); }), c.Code);
    }
    // The books are still unopened here, so the missing right is reported before that. None of the
    // refused closes may have reached the backup.
    EXPECT_EQ(CodeOf([&] { Ledger(kNobody).CloseYear([&] { ++backups; }); }), LedgerCode::NoRight);
    EXPECT_EQ(backups, 0);

    WriteSystemValue(*db, "INIOVER", "1");
    Ledger().CarryForwardProfitLoss(true);
    // All conditions are met now, so the close gets as far as the backup. Its error must come
    // through with its own code, and the three vouchers, the dates and the period must be
    // unchanged.
    EXPECT_EQ(CodeOf([&] {
        Ledger().CloseYear([] { throw ELedgerError(PeriodCode::BackupFailed, QStringLiteral("disk full")); });
    }), PeriodCode::BackupFailed);
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2"), "3");
    EXPECT_EQ(Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1"), "2026-01-01");
    EXPECT_EQ(Period(), 12);
}

// The cashier books of the year: cash and bank openings, a reconciled pair, the bank's lines
// still outstanding on both sides, a cash line and a settle date with its undo.
class YearCloseWithCashier : public YearClose {
protected:
    void SetUp() override
    {
        YearClose::SetUp();
        WriteSystemValue(*db, "RPOpenMonth", "1");
        Books().SetOpening(CashierCalls::kCashJournal, AccountId("1001"), 1000);
        // The bank sees the account from the other side, so this credit of 300 matches the
        // statement's debit of 300. These two are reconciled below; the remaining bank lines stay
        // outstanding.
        journal = Add(CashierCalls::kBankJournal, "2026-01-10", 0, 300);
        Add(CashierCalls::kBankJournal, "2026-03-15", 500, 0);
        Add(CashierCalls::kBankJournal, "2026-07-02", 30, 0);
        statement = Add(CashierCalls::kBankStatement, "2026-01-11", 300, 0);
        Add(CashierCalls::kBankStatement, "2026-03-16", 0, 500);
        Add(CashierCalls::kCashJournal, "2026-05-01", 20, 0);
        Books().EnableBooks();
        // Both halves of the pair are marked before the single save, so the run holds equal
        // amounts when it is stored.
        TBankReconciliationRun run;
        TBankReconciliation reconciliation(Ledger(), run);
        reconciliation.Mark(CashierCalls::kReconcileJournal, journal, false, "2026-01-31");
        reconciliation.Mark(CashierCalls::kReconcileStatement, statement, false, "2026-01-31");
        reconciliation.Save();
        WriteSystemValue(*db, "RPSettleDateBak", "2026-05-31");
        WriteSystemValue(*db, "RPSettleDate", "2026-06-30");
    }
    TCashierBooks Books() { return TCashierBooks(Ledger()); }
    // Derives the period from the date and takes the next serial number for the kind. Cash lines
    // go to 1001, the other kinds to 1002.
    qint64 Add(int kind, const QString& date, double debit, double credit)
    {
        TCashierLine line;
        line.Kind = kind;
        line.Date = date;
        line.Period = Ledger().PeriodOfDate(date);
        line.AccountID = AccountId(kind == CashierCalls::kCashJournal ? "1001" : "1002");
        line.SerialNo = Books().NextSerial(kind, false, date);
        line.Debit = debit;
        line.Credit = credit;
        return Books().SaveLine(line);
    }
    // Lists the lines of a table by date as period and date, such as "5:2026-05-01", or gives an
    // empty text when there are none.
    std::string Lines(const char* table) const
    {
        return Scalar(std::string("SELECT coalesce(group_concat(Period || ':' || KeepAcntDate, ' '), '') FROM (SELECT * FROM ") + table
                      + " ORDER BY KeepAcntDate)");
    }
    qint64 journal = 0, statement = 0;
};

TEST_F(YearCloseWithCashier, TheCashierBooksStartTheNewYearFromTheirClosingBalances)
{
    PostTheYear();
    Ledger().CloseYear([] {});
    // The cash opening of 1000 plus the line of 20.
    EXPECT_EQ(Scalar("SELECT DebitTotal FROM AAAAAHV"), "1020.0");
    // The journal closes at 500 + 30 - 300 = 230. The statement counts credit less debit, 500 -
    // 300 = 200.
    EXPECT_EQ(FenToAmount(Books().Opening(CashierCalls::kBankJournal, {AccountId("1002")})), 230);
    EXPECT_EQ(FenToAmount(Books().Opening(CashierCalls::kBankStatement, {AccountId("1002")})), 200);
    EXPECT_EQ(Lines("AAAAAHX"), "");
    EXPECT_EQ(Lines("AAAAAHU"), "0:2026-03-15 0:2026-07-02") << "the unreconciled lines become opening items";
    EXPECT_EQ(Lines("AAAAAHT"), "0:2026-03-16");
    // Each balance plus the other side's outstanding lines gives the same sum: 230 + 500 = 730 and
    // 200 + 500 + 30 = 730. Dropping an outstanding line would break this.
    EXPECT_EQ(Books().FirstDisagreeingBankAccount(), QString()) << "the new openings agree as the old ones did";
    EXPECT_EQ(ReadSystemValue(*db, "RPSettleDate"), "");
    EXPECT_EQ(ReadSystemValue(*db, "RPSettleDateBak"), "");
    EXPECT_EQ(ReadSystemValue(*db, "RPOpenMonth"), "1");
    EXPECT_TRUE(Books().Enabled());
}

TEST_F(YearCloseWithCashier, AFailedCarryRefusesTheCloseAndChangesNothing)
{
    PostTheYear();
    // Makes the close fail midway, when it moves the bank journal's lines to period 0. The
    // ledger's vouchers must then still be there too, which shows that ledger and cashier books
    // are carried together or not at all.
    db->Exec("CREATE TEMP TRIGGER carry_fails BEFORE UPDATE OF Period ON main.AAAAAHU BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_EQ(CodeOf([&] { Ledger().CloseYear([] {}); }), CashierCalls::Codes::YearCarryFailed);
    db->Exec("DROP TRIGGER temp.carry_fails");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2"), "5");
    EXPECT_EQ(ReadSystemValue(*db, "RPSettleDate"), "2026-06-30");
    EXPECT_EQ(Lines("AAAAAHX"), "5:2026-05-01");
    // The reconciled journal line is still there with its mark, so the pair need not be matched
    // again.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHU WHERE IsCheck = 1"), "1");
}

} // namespace
