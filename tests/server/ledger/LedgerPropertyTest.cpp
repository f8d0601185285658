// Seeded random sequences of saves, replacements, audits, postings, unpostings, deletions and red
// reversals on a small book: whatever the ledger accepts or refuses, the kept balances agree with
// the posted lines, every period balances, and no posted voucher changes while it is posted.
#include "LedgerBook.h"

#include <QRandomGenerator>

namespace {

// The sequence does not predict which operation is refused. It records what the ledger accepted,
// and compares that with the tables along the way and at the end.
class LedgerProperty : public LedgerBook {
protected:
    // Leaf accounts that keep no auxiliary item.
    const QStringList Accounts = {"1001", "1002", "101201", "560202", "5001", "2241"};

    // Makes one to three debit lines and a single credit line for their sum. The sum is kept in
    // whole fen: debits of 1.50 and 2.25 give 375 fen and a credit of 3.75.
    QList<TLedgerLine> RandomLines(QRandomGenerator& random)
    {
        const int count = 2 + int(random.bounded(3));
        QList<TLedgerLine> lines;
        qint64 debitFen = 0;
        for (int i = 0; i < count - 1; ++i) {
            const qint64 fen = 1 + random.bounded(100000);
            debitFen += fen;
            lines.append({Accounts[random.bounded(Accounts.size())], double(fen) / 100.0, 0});
        }
        lines.append({Accounts[random.bounded(Accounts.size())], 0, double(debitFen) / 100.0});
        // Now and then one fen off, which the ledger must refuse.
        if (random.bounded(10) == 0)
            lines.last().Credit += 0.01;
        return lines;
    }

    // Days stop at 28, so the date exists in each of the three months; a draw of month 2 and day 7
    // gives 2026-02-07.
    QString RandomDate(QRandomGenerator& random)
    {
        return QStringLiteral("2026-%1-%2")
            .arg(1 + random.bounded(3), 2, 10, QLatin1Char('0'))
            .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'));
    }

    // A posted voucher as the books see it: its header and its lines.
    std::string Content(qint64 id) const
    {
        const std::string bill = std::to_string(id);
        return Scalar("SELECT Date || VoucherNo || CountType || Summary || Period || CheckE || AccountE FROM AAAAAHR"
                      " WHERE BillID = " + bill)
               + Scalar("SELECT group_concat(AccountID || ':' || DebitTotal || ':' || LendTotal, ' ') FROM"
                        " (SELECT * FROM AAAAAHO WHERE BillID = " + bill + " ORDER BY BillSerial)");
    }

    bool IsPosted(qint64 id) const { return !HeaderField(id, "trim(AccountE)").empty(); }

    void RunSequence(quint32 seed, int steps)
    {
        QRandomGenerator random(seed);
        QList<qint64> vouchers;
        std::map<qint64, std::string> posted;  // content when it was posted
        // Mostly one of the latest vouchers, so that each goes through several states.
        auto pick = [&] {
            if (vouchers.isEmpty())
                return qint64(0);
            const int recent = std::min(int(vouchers.size()), 4);
            const bool anyOne = random.bounded(4) == 0;
            return vouchers[anyOne ? random.bounded(vouchers.size())
                                   : vouchers.size() - 1 - random.bounded(recent)];
        };
        for (int step = 0; step < steps; ++step) {
            const qint64 id = pick();
            const int operation = int(random.bounded(8));
            if (operation == 0 || vouchers.isEmpty()) {
                // Lines that are one fen off are written like the others and refused at the
                // commit; such a voucher does not enter the list.
                const qint64 written = Write(Ledger(), Header(RandomDate(random)), RandomLines(random));
                if (CodeOf([&] { Ledger().CommitVoucher(written); }) == 0)
                    vouchers << written;
            } else if (operation == 1) {
                Ledger().NoteVoucherLoaded(id);
                const qint64 copy = Write(Ledger(), Header(RandomDate(random)), RandomLines(random));
                const int code = CodeOf([&] { Ledger().ReplaceVoucher(id, copy); });
                // The voucher keeps its id when it is replaced, so the copy's id is not added to
                // the list.
                EXPECT_TRUE(code != 0 || !IsPosted(id)) << "a posted voucher was replaced";
            } else if (operation == 2) {
                // A refusal is a valid outcome here, for instance when the voucher is already
                // audited, so the code is ignored.
                CodeOf([&] { Ledger(kAuditor).ChangeState(TReviewAction::Audit, id); });
            } else if (operation == 3) {
                if (CodeOf([&] { Ledger(kAuditor).ChangeState(TReviewAction::Post, id); }) == 0)
                    posted[id] = Content(id);
            } else if (operation == 4) {
                // Once unposted, the voucher may be changed again, and its snapshot no longer
                // binds.
                if (CodeOf([&] { Ledger(kAuditor).ChangeState(TReviewAction::Unpost, id); }) == 0)
                    posted.erase(id);
            } else if (operation == 5) {
                CodeOf([&] { Ledger(kAuditor).ChangeState(TReviewAction::Unaudit, id); });
            } else if (operation == 6) {
                // Read beforehand, because after a successful deletion there is no header left to
                // ask.
                const bool wasPosted = IsPosted(id);
                if (CodeOf([&] { Ledger().DeleteVoucher(id); }) == 0) {
                    EXPECT_FALSE(wasPosted) << "a posted voucher was deleted";
                    vouchers.removeAll(id);
                }
            } else {
                qint64 red = 0;
                if (CodeOf([&] { red = Ledger(kAuditor).RedReverse(id, RandomDate(random)); }) == 0) {
                    EXPECT_EQ(posted.count(id), 1u) << "an unposted voucher was reversed";
                    // The original's snapshot is renewed, which allows for what the reversal
                    // itself notes on it but not for later changes. The red voucher joins the list
                    // and can be audited, posted or deleted like the others.
                    posted[id] = Content(id);
                    vouchers << red;
                }
            }
        }
        for (const auto& [id, content] : posted)
            EXPECT_EQ(Content(id), content) << "posted voucher " << id;
        const QStringList differences = Ledger(kAdmin).CheckBalances();
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
        // Ids grow by five characters with each account level, so length 5 selects the top
        // accounts. Their totals already contain those of their sub-accounts, and each amount is
        // counted once.
        EXPECT_EQ(Scalar("SELECT count(*) FROM (SELECT Period FROM AAAAAIM WHERE length(AccountID) = 5"
                         " GROUP BY Period HAVING round(sum(DebitTotal) * 100) <> round(sum(LendTotal) * 100))"),
                  "0");
        EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 3"), "0");
        // Had all postings been refused, the comparisons above would have had nothing to compare.
        EXPECT_GT(posted.size(), 0u) << "the sequence posted nothing";
    }
};

TEST_F(LedgerProperty, BalancesHoldOverRandomSequences)
{
    // All twelve sequences run on the same book, so each starts from the vouchers and balances the
    // previous ones left, while its own list of vouchers starts empty. The trace names the seed to
    // repeat.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        RunSequence(seed, 120);
        if (HasFailure())
            return;
    }
}

} // namespace
