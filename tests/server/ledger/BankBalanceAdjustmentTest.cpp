// The bank balance reconciliation statement against a plain recomputation: a seeded journal and
// statement of one bank account with opening items, lines on both sides of the cut-off and lines
// reconciled before and after it. The demo's first bank account balances at January's end after
// January's saved run.
#include "CashierBooks.h"

#include "platform/RecordIds.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/ledger/BankBalanceAdjustment.h"

#include <QDate>

#include <random>

namespace {

struct TSeeded {
    TCashierLine Line;
    QString CheckDate;  // empty: not reconciled
};

class BankBalanceAdjustmentTest : public CashierBook {
protected:
    // The seed is fixed, so the order of the draws is part of the data: one draw more or less
    // changes the lines after it. Amounts run from 0.01 to 5000.00, openings are dated in
    // February, other lines from 1 March to 29 May and check dates from 1 March to 8 June,
    // whatever the line's own date.
    void SetUp() override
    {
        CashierBook::SetUp();
        std::mt19937 random(45);
        for (int i = 0; i < 160; ++i) {
            const int kind = random() % 2 ? kBank : kStatement;
            const bool opening = random() % 10 == 0;
            const QDate day = opening ? QDate(2026, 2, 1).addDays(int(random() % 28))
                                      : QDate(2026, 3, 1).addDays(int(random() % 90));
            TCashierLine line = Line(kind, day.toString(Qt::ISODate), 0, 0, 0);
            line.Period = opening ? 0 : line.Period;
            line.SerialNo = Books().NextSerial(kind, opening, line.Date);
            (random() % 2 ? line.Debit : line.Credit) = double(random() % 500000 + 1) / 100.0;
            // The summary must start with 第 and hold no blank, because the item test below splits
            // an item's text at blanks and expects exactly three parts.
            line.Summary = QStringLiteral("第%1笔").arg(i);
            line.Id = Books().SaveLine(line);
            QString checkDate;
            if (random() % 2)
                checkDate = QDate(2026, 3, 1).addDays(int(random() % 100)).toString(Qt::ISODate);
            if (!checkDate.isEmpty())
                MarkReconciled(line, checkDate);
            Seeded.push_back({line, checkDate});
        }
    }

    // Sets one line reconciled with no partner on the other side, which lets random lines be
    // settled alone. The writing scope is opened first and outlives the statement, and the Id must
    // already come from SaveLine.
    void MarkReconciled(const TCashierLine& line, const QString& checkDate)
    {
        const TLedgerWriting writing(*db);
        TStatement update(*db, line.Kind == kBank
                                   ? "UPDATE AAAAAHU SET IsCheck = 1, IsAutoCheck = '手', CheckDate = ? WHERE BankDailyAcntID = ?"
                                   : "UPDATE AAAAAHT SET IsCheck = 1, IsAutoCheck = '手', CheckDate = ? WHERE BankCheckBillID = ?");
        update.Bind(checkDate).Bind(line.Id).Run();
    }

    static TFen Fen(double amount) { return std::llround(amount * 100); }

    std::vector<TSeeded> Seeded;
};

TEST_F(BankBalanceAdjustmentTest, AdjustedBalancesEqualARecomputationAtSeveralCutOffs)
{
    // 31 May lies after the last possible line but before the last possible check date, so lines
    // checked in June are still open there; by December those with a check date have dropped out.
    for (const QString cutOff : {"2026-03-01", "2026-04-15", "2026-05-31", "2026-12-31"}) {
        SCOPED_TRACE(cutOff.toStdString());
        // Openings of the fixture: journal 5000, statement 4800.
        TFen journal = 500000, statement = 480000, bankIn = 0, bankOut = 0, ownIn = 0, ownOut = 0;
        int bankItems = 0, ownItems = 0;
        for (const TSeeded& s : Seeded) {
            const TCashierLine& l = s.Line;
            if (l.Date > cutOff)
                continue;
            // Opening lines have period 0 and leave both balances alone, yet they go on to count
            // as open items below. The journal grows by debit less credit, the statement by credit
            // less debit.
            if (l.Period != 0)
                (l.Kind == kBank ? journal : statement) += l.Kind == kBank ? Fen(l.Debit) - Fen(l.Credit)
                                                                            : Fen(l.Credit) - Fen(l.Debit);
            // Must follow the balance step, since a reconciled line still moves its book. A line
            // checked on 20 April is open at the 15 April cut-off and gone at 31 May; ISO dates
            // compare as text in date order.
            if (!s.CheckDate.isEmpty() && s.CheckDate <= cutOff)
                continue;
            // Open items cross over: a bank line the journal lacks adjusts the enterprise's
            // balance, and a journal line the bank lacks adjusts the bank's.
            if (l.Kind == kStatement) {
                bankIn += Fen(l.Credit);
                bankOut += Fen(l.Debit);
                ++bankItems;
            } else {
                ownIn += Fen(l.Debit);
                ownOut += Fen(l.Credit);
                ++ownItems;
            }
        }
        const TBankBalanceAdjustment adjustment = BankBalanceAdjustment(Ledger(), {bank}, cutOff);
        EXPECT_EQ(adjustment.Enterprise.first().Amount, journal);
        EXPECT_EQ(adjustment.Bank.first().Amount, statement);
        EXPECT_EQ(adjustment.EnterpriseAdjusted, journal + bankIn - bankOut);
        EXPECT_EQ(adjustment.BankAdjusted, statement + ownIn - ownOut);
        EXPECT_EQ(adjustment.Enterprise.size(), bankItems + 1);
        EXPECT_EQ(adjustment.Bank.size(), ownItems + 1);

        const TDataPacket rows = adjustment.Rows();
        // Both sides share the rows, so the longer one sets the count, plus a row for the balances
        // and one for the adjusted balances: 7 and 4 items give 9 rows.
        ASSERT_EQ(rows.Rows.size(), qMax(bankItems, ownItems) + 2);
        EXPECT_EQ(rows.Rows.last()[1].toDouble(), FenToAmount(journal + bankIn - bankOut));
        EXPECT_EQ(rows.Rows.last()[3].toDouble(), FenToAmount(statement + ownIn - ownOut));
    }
}

TEST_F(BankBalanceAdjustmentTest, ItemsNameTheirSideDateAndSummaryInDateOrder)
{
    const TBankBalanceAdjustment adjustment = BankBalanceAdjustment(Ledger(), {bank}, "2026-12-31");
    for (const auto* side : {&adjustment.Enterprise, &adjustment.Bank}) {
        QString lastHeading, lastDate;
        for (int i = 1; i < side->size(); ++i) {
            const QStringList parts = (*side)[i].Text.split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 3) << (*side)[i].Text.toStdString();
            EXPECT_TRUE(parts[2].startsWith(QStringLiteral("第")));
            // Dates rise within one heading; where the heading changes, the order starts again.
            if (parts[0] == lastHeading) {
                EXPECT_LE(lastDate, parts[1]);
            }
            lastHeading = parts[0];
            lastDate = parts[1];
        }
    }
    EXPECT_TRUE(adjustment.Enterprise[1].Text.startsWith(QStringLiteral("加：银收企未收 ")));
    EXPECT_TRUE(adjustment.Enterprise.last().Text.startsWith(QStringLiteral("减：银付企未付 ")));
    EXPECT_TRUE(adjustment.Bank[1].Text.startsWith(QStringLiteral("加：企收银未收 ")));
    EXPECT_TRUE(adjustment.Bank.last().Text.startsWith(QStringLiteral("减：企付银未付 ")));
}

TEST_F(BankBalanceAdjustmentTest, RefusesACutOffBeforeTheCashiersStartOrNoDate)
{
    // The first is the day before the earliest cut-off accepted above; the others are a month 13,
    // an empty text and a date without hyphens.
    for (const char* cutOff : {"2026-02-28", "2026-13-01", "", "20260301"}) {
        SCOPED_TRACE(cutOff);
        EXPECT_THROW(BankBalanceAdjustment(Ledger(), {bank}, cutOff), ELedgerError);
    }
}

TEST(DemoBankBalanceAdjustment, FirstBankAccountBalancesAtJanuarysEnd)
{
    QTemporaryDir dir;
    TestDb master(dir.filePath("master.db"));
    PrepareMasterConnection(master);
    const CreatedAccountSet created = CreateDemoAccountSet(master, dir.filePath("data"), {"demo-secret", "clerk-secret"});
    TestDb set(created.filePath);
    PrepareAccountSetConnection(set);
    TLedger ledger(set, QString(kAdministratorId));
    TStatement account(set, "SELECT SelfID FROM AAAAAGE WHERE CodeName = '100201'");
    ASSERT_TRUE(account.Step());
    TStatement monthEnd(set, "SELECT EndDate FROM AAAAAGH WHERE Period = 1");
    ASSERT_TRUE(monthEnd.Step());
    const TBankBalanceAdjustment adjustment = BankBalanceAdjustment(ledger, {account.Text(0)}, monthEnd.Text(0));
    EXPECT_EQ(adjustment.EnterpriseAdjusted, adjustment.BankAdjusted);
    // The interest and the charges the company has not booked; the two lines the bank has not.
    EXPECT_EQ(adjustment.Enterprise.size(), 3);
    EXPECT_EQ(adjustment.Bank.size(), 3);
    // Guards against a statement that balances without its items having moved anything.
    EXPECT_NE(adjustment.EnterpriseAdjusted, adjustment.Enterprise.first().Amount);
}

}  // namespace
