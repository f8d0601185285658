// The exchange gain and loss on a small book with a dollar bank account: the adjustment to the
// next period's rate against the gain-and-loss account, the mark that keeps the voucher from
// being deleted or reversed, the undo, and the refusals that leave nothing made.
#include "LedgerBook.h"

#include "server/ledger/PeriodClose.h"

namespace {

// Values a dollar balance at the next period's rate and books the difference from its carrying
// amount against 560303. SetUp ties account 1002 to the dollar and enters the rates of two
// periods; PostDollars gives the account a posted balance. MakeExchangeGainLoss then makes the
// voucher and leaves its id in the period's rate row, and UndoExchangeGainLoss removes both. The
// tests read the outcome straight from the tables through Lines and Mark.
class ExchangeGainLoss : public LedgerBook {
protected:
    void SetUp() override
    {
        LedgerBook::SetUp();
        WriteSystemValue(*db, "INIOVER", "1");
        db->Exec("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat, deleted) VALUES (1, '美元', '$', 0)");
        // Makes 1002 an account kept in currency 1, the dollar added just above.
        db->Exec("UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE CodeName = '1002'");
        SetRate(2026, 1, 7.0);
        SetRate(2026, 2, 7.2);
    }
    void SetRate(int year, int period, double rate)
    {
        // IsOvervch starts at 0, which means that no gain-and-loss voucher exists for the period.
        TStatement insert(*db, "INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate, IsOvervch) VALUES (1, ?, ?, ?, 0)");
        insert.Bind(year).Bind(period).Bind(rate);
        insert.Run();
    }
    // Dollars paid in as capital at the period's rate, posted.
    qint64 PostDollars(const QString& date, double dollars, double rate)
    {
        const qint64 id = Ledger().AddVoucherHeader(Header(date));
        // The line carries both amounts: 100 dollars at 7.0 are 700 in the book's own currency.
        // That 700 is what the adjustment later compares with the new value.
        TVoucherLineInput bank = Line(id, {"1002", dollars * rate, 0});
        bank.DebitForeign = dollars;
        bank.ForeignRate = rate;
        Ledger().AddVoucherLine(bank);
        Ledger().AddVoucherLine(Line(id, {"3001", 0, dollars * rate}));
        Ledger().CommitVoucher(id);
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, id);
        return id;
    }
    std::string Lines(qint64 id) const
    {
        // One item per voucher line in serial order, as account:debit/credit, for example
        // "1002:20.0/0.0". The sorting sits in the inner query so that the pieces are joined in
        // that order.
        return Scalar("SELECT group_concat(c, ' ') FROM (SELECT a.CodeName || ':' || o.DebitTotal || '/' || o.LendTotal AS c"
                      " FROM AAAAAHO o JOIN AAAAAGE a ON a.SelfID = o.AccountID WHERE o.BillID = "
                      + std::to_string(id) + " ORDER BY o.BillSerial)");
    }
    // Gives "0" while no run exists for the period, otherwise the id of the run's voucher.
    std::string Mark(int year, int period) const
    {
        return Scalar("SELECT IsOvervch FROM AAAAAGW WHERE Year = " + std::to_string(year) + " AND Period = "
                      + std::to_string(period));
    }
};

TEST_F(ExchangeGainLoss, TheNextPeriodsRateMakesTheGainOrTheLoss)
{
    struct TCase {
        double NextRate;
        const char* Lines;
    };
    PostDollars("2026-01-05", 100, 7.0);
    // At 7.2 the 100 dollars are worth 720 against the 700 booked, a gain of 20: debit bank,
    // credit 560303. At 6.9 they are worth 690, a loss of 10, and the sides change over.
    for (const TCase& c : {TCase{7.2, "1002:20.0/0.0 560303:0.0/20.0"}, TCase{6.9, "1002:0.0/10.0 560303:10.0/0.0"}}) {
        SCOPED_TRACE(c.NextRate);
        db->Exec("UPDATE AAAAAGW SET Rate = " + std::to_string(c.NextRate) + " WHERE Period = 2");
        const qint64 id = Ledger().MakeExchangeGainLoss(1, 2026, {});
        EXPECT_EQ(Lines(id), c.Lines);
        EXPECT_EQ(HeaderField(id, "Date"), "2026-01-31");
        EXPECT_EQ(Mark(2026, 1), std::to_string(id));
        // While the mark stands, a second run and both ways of deleting the voucher are refused,
        // the last even for kAdmin. Only the undo clears it, and the next round of the loop
        // depends on that.
        EXPECT_EQ(CodeOf([&] { Ledger().MakeExchangeGainLoss(1, 2026, {}); }), PeriodCode::AlreadyCarriedForward);
        EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(id); }), LedgerCode::Failed);
        EXPECT_EQ(CodeOf([&] { Ledger(kAdmin).DeleteDraftOrReversal(id); }), LedgerCode::Failed);
        Ledger().UndoExchangeGainLoss(1, 2026);
        EXPECT_EQ(Mark(2026, 1), "0");
        EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE BillID = " + std::to_string(id)), "0");
    }
    EXPECT_EQ(CodeOf([&] { Ledger().UndoExchangeGainLoss(1, 2026); }), PeriodCode::NothingToCarry);
}

// A bank account kept by department: one adjustment line per department with a balance, each
// naming its department, so that the voucher passes the audit.
TEST_F(ExchangeGainLoss, AnAccountKeptByItemsIsAdjustedItemByItem)
{
    db->Exec("INSERT INTO AAAAABS (SelfID, CodeName, LongName) VALUES ('00002', '02', '销售部'), ('00003', '03', '采购部')");
    db->Exec("UPDATE AAAAAGE SET CheckDep = 1 WHERE CodeName = '1002'");
    // Balances of 700 and 350 at rate 7. A rise of 0.2 adds 20 for the first department and 10 for
    // the second.
    for (const auto& [department, dollars] : {std::pair{"00002", 100.0}, std::pair{"00003", 50.0}}) {
        const qint64 paid = Ledger().AddVoucherHeader(Header("2026-01-05"));
        TVoucherLineInput bank = Line(paid, {"1002", dollars * 7, 0});
        bank.DebitForeign = dollars;
        bank.ForeignRate = 7;
        bank.DepartmentID = department;
        Ledger().AddVoucherLine(bank);
        Ledger().AddVoucherLine(Line(paid, {"3001", 0, dollars * 7}));
        Ledger().CommitVoucher(paid);
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, paid);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, paid);
    }
    const qint64 id = Ledger().MakeExchangeGainLoss(1, 2026, {});
    // The departments get a line each, while the gain is a single line of 20 + 10 = 30 that names
    // no department.
    EXPECT_EQ(Scalar("SELECT group_concat(c, ' ') FROM (SELECT a.CodeName || '/' || o.ProjectID || ':' || o.DebitTotal"
                     " || '/' || o.LendTotal AS c FROM AAAAAHO o JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                     " WHERE o.BillID = " + std::to_string(id) + " ORDER BY o.BillSerial)"),
              "1002/00002:20.0/0.0 1002/00003:10.0/0.0 560303/:0.0/30.0");
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
    EXPECT_EQ(HeaderField(id, "CheckE"), "00002");
}

TEST_F(ExchangeGainLoss, APostedRunIsReversedOnlyUnpostedAndCarriedForwardWithTheMonth)
{
    PostDollars("2026-01-05", 100, 7.0);
    const qint64 id = Ledger().MakeExchangeGainLoss(1, 2026, {});
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
    Ledger(kAuditor).ChangeState(TReviewAction::Post, id);
    QString text;
    // Reversal is refused although the voucher is posted, and the message must say that it is an
    // exchange gain and loss.
    EXPECT_LT(CodeOf([&] { Ledger(kAuditor).RedReverse(id, "2026-01-31"); }, &text), 0);
    EXPECT_TRUE(text.contains("汇兑损益")) << text.toStdString();
    // A posted run cannot be undone either. Once the month is closed, the same call reports the
    // closed period instead.
    EXPECT_EQ(CodeOf([&] { Ledger().UndoExchangeGainLoss(1, 2026); }), LedgerCode::UnauditPosted);
    Ledger().CarryForwardProfitLoss(true);
    Ledger().CloseMonth();
    EXPECT_EQ(CodeOf([&] { Ledger().UndoExchangeGainLoss(1, 2026); }), LedgerCode::PeriodClosed);
}

TEST_F(ExchangeGainLoss, RefusalsMakeNothing)
{
    PostDollars("2026-01-05", 100, 7.0);
    QString text;
    // Each step clears the obstacle before it and meets the next: no rate for the next period,
    // then an unchanged rate of 7.0 with nothing to adjust, then a real difference at 7.5 held up
    // by an unposted voucher.
    db->Exec("DELETE FROM AAAAAGW WHERE Period = 2");
    EXPECT_EQ(CodeOf([&] { Ledger().MakeExchangeGainLoss(1, 2026, {}); }, &text), PeriodCode::NothingToCarry);
    EXPECT_TRUE(text.contains("汇率")) << text.toStdString();
    SetRate(2026, 2, 7.0);
    EXPECT_EQ(CodeOf([&] { Ledger().MakeExchangeGainLoss(1, 2026, {}); }), PeriodCode::NoProfitAndLoss);
    db->Exec("UPDATE AAAAAGW SET Rate = 7.5 WHERE Period = 2");
    SaveCash("2026-01-09", 5);
    EXPECT_EQ(CodeOf([&] { Ledger().MakeExchangeGainLoss(1, 2026, {}); }), PeriodCode::UnpostedVouchers);
    EXPECT_EQ(CodeOf([&] { Ledger().MakeExchangeGainLoss(2, 2026, {}); }), LedgerCode::PeriodClosed);
    EXPECT_EQ(CodeOf([&] { Ledger(kNobody).MakeExchangeGainLoss(1, 2026, {}); }), LedgerCode::NoRight);
    EXPECT_EQ(Mark(2026, 1), "0");
    // The two vouchers are the ones the test entered itself, the dollars and the cash.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR"), "2");
}

TEST_F(ExchangeGainLoss, PeriodTwelveTakesTheRateOfTheNextYearsFirstPeriod)
{
    SetCurrentPeriod(12);
    SetRate(2026, 12, 7.0);
    PostDollars("2026-12-05", 10, 7.0);
    // Period 1 of 2026 has a rate, but it must not stand in for the missing one of 2027.
    EXPECT_EQ(CodeOf([&] { Ledger().MakeExchangeGainLoss(12, 2026, {}); }), PeriodCode::NothingToCarry);
    SetRate(2027, 1, 7.1);
    const qint64 id = Ledger().MakeExchangeGainLoss(12, 2026, {});
    // 10 dollars times the rise from 7.0 to 7.1 make a gain of 1.
    EXPECT_EQ(Lines(id), "1002:1.0/0.0 560303:0.0/1.0");
}

} // namespace
