// The demo set taken through its year: each month posted, carried forward and closed, one close
// reversed and made again, and the year closed. After every step the kept balances agree with the
// lines and the trial balance balances; the next year opens with the closing balances.
#include "../TestDb.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/TrialBalance.h"
#include "server/schema/Schema.h"
#include "server/storage/Statement.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

const QString kAdmin = QStringLiteral("00000");
const QString kAuditor = QStringLiteral("00099");

// Two ledgers share one connection, one for the operator who closes and one for the operator who
// audits and posts.
class DemoYear : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = std::make_unique<TestDb>(dir.filePath("master.db"));
        PrepareMasterConnection(*master);
        const CreatedAccountSet created = CreateDemoAccountSet(*master, dir.filePath("data"), {"demo-secret", "demo-secret"});
        set = std::make_unique<TestDb>(created.filePath);
        PrepareAccountSetConnection(*set);
        // The repeated ?1 lets a single bound value fill the id and the three name columns, and ?2
        // takes the string of 500 ones.
        TStatement auditor(*set, "INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager, [Limit],"
                                 " Password) VALUES (?1, ?1, ?1, ?1, 0, ?2, '')");
        auditor.Bind(kAuditor).Bind(QString(500, QLatin1Char('1')));
        auditor.Run();
        admin = std::make_unique<TLedger>(*set, kAdmin);
        checker = std::make_unique<TLedger>(*set, kAuditor);
    }

    // Every finished voucher of the period signed where it must be, audited and posted.
    void PostThePeriod(int period)
    {
        QList<qint64> ids;
        TStatement select(*set, "SELECT BillID, trim(CheckE) <> '' FROM AAAAAHR WHERE Draft = 2 AND Period = ?"
                                " AND trim(AccountE) = ''");
        select.Bind(period);
        while (select.Step()) {
            ids << select.Integer(0);
            if (select.Integer(1) == 0)
                Audit(select.Integer(0));
        }
        // A period without unposted vouchers is left alone, and no empty list is sent to the
        // ledger.
        if (!ids.isEmpty())
            checker->PostVouchers(ids);
    }
    // The audit is tried first, and the refusal tells whether the cashier's signature is missing.
    // Only then is the voucher signed and audited again. Any other refusal fails the test, and an
    // error from the second attempt is not caught.
    void Audit(qint64 id)
    {
        try {
            checker->ChangeState(TReviewAction::Audit, id);
        } catch (const ELedgerError& refusal) {
            ASSERT_EQ(refusal.Code, LedgerCode::CashierMustSign) << refusal.Text.toStdString();
            checker->ChangeState(TReviewAction::Sign, id);
            checker->ChangeState(TReviewAction::Audit, id);
        }
    }
    // A month without income or expenses has nothing to carry forward, and that one refusal is
    // accepted. Any other code is a failure.
    void CarryForward()
    {
        try {
            admin->CarryForwardProfitLoss(true);
        } catch (const ELedgerError& refusal) {
            ASSERT_EQ(refusal.Code, PeriodCode::NoProfitAndLoss) << refusal.Text.toStdString();
        }
    }

    // Returns the rows of all account levels keyed by account id, so that two trial balances can
    // be matched account by account.
    std::map<QString, TTrialBalanceRow> Trial(int first, int last)
    {
        TTrialBalanceCondition condition;
        condition.FirstPeriod = first;
        condition.LastPeriod = last;
        condition.Depth = TTrialBalanceCondition::kAllDepths;
        std::map<QString, TTrialBalanceRow> rows;
        for (const TTrialBalanceRow& row : TrialBalance(*set, condition))
            rows[row.SelfID] = row;
        return rows;
    }
    // The kept balances agree with the lines, and the first-level accounts balance at the
    // beginning, in the periods and at the end.
    void ExpectTheBooksHold(const char* step, int period)
    {
        SCOPED_TRACE(std::string(step) + " period " + std::to_string(period));
        const QStringList differences = admin->CheckBalances();
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
        TTrialBalanceRow total;
        // The trial always starts at period 1, so the totals cover the year up to the given
        // period. Only ids of ten characters, the first-level accounts, are added, since an amount
        // would otherwise count again at each level below.
        for (const auto& [id, row] : Trial(1, period))
            if (id.size() == 10) {
                total.DebitBegin += row.DebitBegin;
                total.CreditBegin += row.CreditBegin;
                total.DebitNow += row.DebitNow;
                total.CreditNow += row.CreditNow;
                total.DebitEnd += row.DebitEnd;
                total.CreditEnd += row.CreditEnd;
            }
        // The totals are compared exactly, without a tolerance.
        EXPECT_EQ(total.DebitBegin, total.CreditBegin);
        EXPECT_EQ(total.DebitNow, total.CreditNow);
        EXPECT_EQ(total.DebitEnd, total.CreditEnd);
    }

    // The folder is declared first so that it is removed last, after the databases in it are
    // closed. The ledgers come after the connection they use and are destroyed before it.
    QTemporaryDir dir;
    std::unique_ptr<TestDb> master, set;
    std::unique_ptr<TLedger> admin, checker;
};

TEST_F(DemoYear, ClosesEveryMonthAndTheYearWithTheBooksInBalance)
{
    // The demo set may already be some months into its year, so the loop begins at its own current
    // period.
    const int first = admin->CurrentPeriod();
    for (int period = first; period <= 12; ++period) {
        PostThePeriod(period);
        CarryForward();
        ExpectTheBooksHold("carried forward", period);
        admin->CloseMonth();
        ExpectTheBooksHold("closed", period);
        // Closing period 2 moves the set on to 3, and the reversal must bring it back to 2. The
        // second close is needed for the loop to go on with period 3.
        if (period == 2) {
            admin->ReverseCloseMonth();
            EXPECT_EQ(admin->CurrentPeriod(), 2);
            ExpectTheBooksHold("reopened", period);
            admin->CloseMonth();
        }
    }
    // There is no thirteenth period to move to, so after the last close the current period stays
    // 12, and only FirstOpenPeriod shows that the whole year is closed.
    EXPECT_EQ(admin->CurrentPeriod(), 12);
    EXPECT_EQ(admin->FirstOpenPeriod(), 13);

    // Taken before the year is closed, because afterwards the same query would read the new year.
    const auto closing = Trial(1, 12);
    admin->CloseYear([] {});
    ExpectTheBooksHold("year closed", 1);
    const auto opening = Trial(1, 1);
    // Equal sizes, together with at(), which throws for a missing id, show that both years hold
    // the same accounts.
    ASSERT_EQ(opening.size(), closing.size());
    for (const auto& [id, row] : closing) {
        SCOPED_TRACE(id.toStdString());
        // Compares net balances, debit minus credit, so it does not matter on which side a balance
        // is shown: a credit of 100 is -100 in both years.
        EXPECT_EQ(opening.at(id).DebitBegin - opening.at(id).CreditBegin, row.DebitEnd - row.CreditEnd);
        EXPECT_EQ(opening.at(id).DebitNow + opening.at(id).CreditNow, 0);
    }
    EXPECT_EQ(set->Scalar("SELECT substr(StartDate, 1, 4) FROM AAAAAGH WHERE Period = 1"), "2027");
}

} // namespace
