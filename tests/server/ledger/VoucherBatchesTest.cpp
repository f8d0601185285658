// Review actions over a range of vouchers: each voucher goes through the state table on its own,
// a refused one is named while the rest are changed, and the counts are what was written.
#include "LedgerBook.h"

namespace {

using namespace LedgerCode;
using A = TReviewAction;

class VoucherBatches : public LedgerBook {
protected:
    TBatchOutcome Run(A action, const TBatchRange& range = {}, const QString& who = kAuditor)
    {
        return Ledger(who).ChangeStates(action, range);
    }
    qint64 SaveAudited(const QString& date, double amount)
    {
        const qint64 id = SaveTransfer(date, amount);
        Ledger(kAuditor).ChangeState(A::Audit, id);
        return id;
    }
};

TEST_F(VoucherBatches, PostingGoesOnPastARefusedVoucherAndNamesIt)
{
    const qint64 january = SaveAudited("2026-01-10", 5);      // 记_1 of period 1
    SaveAudited("2026-02-03", 10);                            // 记_1 of period 2
    SaveTransfer("2026-02-04", 20);                           // 记_2, not audited
    SavePosted("2026-02-05", 30);                             // 记_3, posted already
    SaveAudited("2026-02-06", 40);                            // 记_4
    SetCurrentPeriod(2);  // January is closed

    const TBatchOutcome outcome = Run(A::Post);
    EXPECT_EQ(outcome.InRange, 5);
    EXPECT_EQ(outcome.Done, 2);
    EXPECT_EQ(outcome.Refused, QStringList({"记_1", "记_2"})) << "the closed January one and the unaudited one";
    EXPECT_EQ(HeaderField(january, "AccountE"), "");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE trim(AccountE) <> ''"), "3");

    const TBatchOutcome again = Run(A::Unpost, {"2026-02-01", "2026-02-28"}, kAdmin);
    EXPECT_EQ(again.InRange, 4);
    EXPECT_EQ(again.Done, 3);
    EXPECT_TRUE(again.Refused.isEmpty());
}

// A range of several units of work: the refusals of the first and the last unit are named in the
// range's order, every other voucher is posted and then unposted again, and the kept balances
// prove after each run.
TEST_F(VoucherBatches, ARangeOfSeveralUnitsNamesItsRefusalsInOrderAndChangesTheRest)
{
    constexpr int kVouchers = 1100;
    const QSet<int> unaudited{7, 1093};
    qint64 postedFen = 0;
    for (int number = 1; number <= kVouchers; ++number) {
        if (unaudited.contains(number)) {
            SaveTransfer("2026-01-15", number);
        } else {
            SaveAudited("2026-01-15", number);
            postedFen += 100 * number;
        }
    }
    const std::string expense = "SELECT CAST(round(100 * coalesce(sum(DebitTotal), 0)) AS INTEGER) FROM AAAAAIM"
                                " WHERE Period = 1 AND AccountID = '" + AccountId("560202").toStdString() + "'";

    const TBatchOutcome posting = Run(A::Post);
    EXPECT_EQ(posting.InRange, kVouchers);
    EXPECT_EQ(posting.Done, kVouchers - 2);
    EXPECT_EQ(posting.Refused, QStringList({"记_7", "记_1093"}));
    EXPECT_EQ(Scalar(expense), std::to_string(postedFen));
    EXPECT_TRUE(Ledger(kAdmin).CheckBalances().isEmpty());

    const TBatchOutcome unposting = Run(A::Unpost, {}, kAdmin);
    EXPECT_EQ(unposting.Done, kVouchers - 2);
    EXPECT_TRUE(unposting.Refused.isEmpty());
    EXPECT_EQ(Scalar(expense), "0");
}

// Another session holding the set for writing: the run waits its time for each unit and voucher,
// names every voucher it could not post, and leaves them as they were for the next run.
TEST_F(VoucherBatches, VouchersASessionHoldsForWritingAreNamedAndLeftAsTheyWere)
{
    SaveAudited("2026-01-10", 5);
    SaveAudited("2026-01-11", 6);
    TLedger& poster = Ledger(kAuditor);
    db->Exec("PRAGMA busy_timeout = 20");
    {
        TestDb other(folder.filePath("book.db"));
        other.Exec("BEGIN IMMEDIATE");
        const TBatchOutcome held = poster.ChangeStates(A::Post, {});
        EXPECT_EQ(held.InRange, 2);
        EXPECT_EQ(held.Done, 0);
        EXPECT_EQ(held.Refused, QStringList({"记_1", "记_2"}));
        other.Exec("ROLLBACK");
    }
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE trim(AccountE) <> ''"), "0");
    const TBatchOutcome free = poster.ChangeStates(A::Post, {});
    EXPECT_EQ(free.Done, 2);
    EXPECT_TRUE(free.Refused.isEmpty());
}

TEST_F(VoucherBatches, UnauditingSkipsTheUnauditedAndNamesWhatTheOperatorMayNotUndo)
{
    SaveAudited("2026-01-05", 1);                              // 记_1
    SavePosted("2026-01-06", 2);                               // 记_2: posted, cannot be unaudited
    const qint64 ownAudit = SaveTransfer("2026-01-07", 3);     // 记_3: audited by the administrator
    Ledger(kAdmin).ChangeState(A::Audit, ownAudit);
    SaveTransfer("2026-01-08", 4);                             // 记_4: not audited

    const TBatchOutcome outcome = Run(A::Unaudit);
    EXPECT_EQ(outcome.InRange, 4);
    EXPECT_EQ(outcome.Done, 1);
    EXPECT_EQ(outcome.Refused, QStringList({"记_2", "记_3"}));
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE trim(CheckE) <> ''"), "2");
}

TEST_F(VoucherBatches, TheRangeLimitsDatesNumbersAndType)
{
    QList<qint64> ids;
    for (int day = 1; day <= 4; ++day)
        ids.append(SaveAudited(QStringLiteral("2026-01-0%1").arg(day), day));
    const struct {
        const char* what;
        TBatchRange range;
        int inRange;  // -1: refused, nothing in the range
    } cases[] = {
        {"everything", {}, 4},
        {"from a date", {"2026-01-03", ""}, 2},
        {"up to a date", {"", "2026-01-02"}, 2},
        {"numbers 2 to 3", {"", "", 2, 3}, 2},
        {"from number 4", {"", "", 4, 0}, 1},
        {"the type of the vouchers", {"", "", 0, 0, 1}, 4},
        {"another type", {"", "", 0, 0, 4}, -1},
        {"a type that does not exist", {"", "", 0, 0, 77}, -1},
        {"start after the end", {"2026-01-04", "2026-01-01"}, -1},
        {"first number after the last", {"", "", 3, 2}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBatchOutcome outcome;
        const int code = CodeOf([&] { outcome = Run(A::Unaudit, c.range); });
        if (c.inRange < 0) {
            EXPECT_EQ(code, NoVoucherInRange);
            continue;
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(outcome.InRange, c.inRange);
        EXPECT_EQ(outcome.Done, c.inRange);
        for (const qint64 id : ids)  // audit them again for the next case
            CodeOf([&] { Ledger(kAuditor).ChangeState(A::Audit, id); });
    }
}

TEST_F(VoucherBatches, WithoutTheRightNothingRuns)
{
    SaveAudited("2026-01-05", 1);
    EXPECT_EQ(CodeOf([&] { Run(A::Post, {}, kNobody); }), NoRight);
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE trim(AccountE) <> ''"), "0");
}

// Unauditing a range is the command 反审核 (218): the right to audit one voucher is not enough.
TEST_F(VoucherBatches, UnauditingARangeAsksTheRightOfItsCommand)
{
    const QString auditorWithout218 = QStringLiteral("00004");
    QString rights(500, QLatin1Char('1'));
    rights[218 - 1] = QLatin1Char('0');
    AddOperator(auditorWithout218, rights);
    const qint64 id = SaveTransfer("2026-01-05", 1);
    Ledger(auditorWithout218).ChangeState(A::Audit, id);
    EXPECT_EQ(CodeOf([&] { Run(A::Unaudit, {}, auditorWithout218); }), NoRight);
    EXPECT_EQ(HeaderField(id, "CheckE"), "00004");
    Ledger(auditorWithout218).ChangeState(A::Unaudit, id);
    EXPECT_EQ(HeaderField(id, "trim(CheckE)"), "");
}

} // namespace
