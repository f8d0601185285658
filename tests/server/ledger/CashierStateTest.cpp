// The cashier engine's start, openings, reconciliation and ledger check on a small book: the
// state rules of the system values (whatever writes them), the sign convention of the bank
// openings, the ledger balances of a start month, a reconciliation run kept apart from other
// runs and saved whole or not at all, the release of a range, and the day rows of the check
// against the ledger equal to a plain recomputation.
#include "CashierBooks.h"

#include "server/ledger/CashierReconciliation.h"
#include "server/ledger/LedgerSystemValues.h"
#include "server/schema/CashierGuards.h"

#include <QDate>
#include <QRandomGenerator>

#include <map>

using namespace CashierCalls;

namespace {

// Puts the cashier engine through its states on a small book and compares each refusal by its
// code. Two routes lead in: Books() calls the engine, while Refusal judges a system value and Set
// writes one unjudged. The bank openings disagree at first, so a test that needs enabled books
// calls AgreeingOpenings and then EnableBooks. Reconciliation does this in its SetUp and adds a
// line to each side; its marks wait in a run held by the test until Save moves them to the stored
// lines. Posted supplies the vouchers that the ledger comparisons read.
class CashierState : public CashierBook {
protected:
    // Makes the bank's adjusted openings agree (5000 against 4800 + 200 the company received).
    qint64 AgreeingOpenings()
    {
        TCashierLine item = Line(kBank, "2026-02-27", 200, 0);
        // Period 0 is what makes the line an opening item, whatever its date says. It has to be
        // set before SaveLine; later tests find the item again by this value.
        item.Period = 0;
        item.SerialNo = Books().NextSerial(kBank, true, item.Date);
        return Books().SaveLine(item);
    }
    // Empty text means the value is allowed. Nothing is written: after "disabling without entries"
    // is allowed, the next case still finds the books enabled. A value that later cases need must
    // therefore be put in force with Set.
    QString Refusal(const char* name, const QString& value) { return SystemValueRefusal(*db, name, value); }
    // Skips the rules on purpose, so a test can reach a state Refusal would not grant, such as
    // disabled books that still hold entries.
    void Set(const char* name, const QString& value) { WriteSystemValue(*db, name, value); }
    qint64 Posted(const QString& date, const QList<TLedgerLine>& lines)
    {
        const qint64 id = Save(date, lines);
        // The audit has to come before the post, and both run as kAuditor. The returned voucher
        // then counts in the posted balances, unlike one that was only saved.
        Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
        Ledger(kAuditor).ChangeState(TReviewAction::Post, id);
        return id;
    }
};

// The cases are one sequence and not independent: each is judged in the state that the Before
// steps so far have left. Moving, adding or dropping a case can change the answer of those after
// it.
TEST_F(CashierState, TheStateMovesOnlyAsItsRulesAllow)
{
    // With the opening period at 2, start month 1 lies before it and is refused, while 2 is the
    // earliest month allowed.
    Set("OpenPeriod", "2");
    struct Case {
        const char* Name;
        const char* Value;
        const char* Key;
        bool Refused;
        // Runs just before the case is judged, and its effect stays for the cases that follow.
        // Left empty, the case is judged in the state as it stands.
        std::function<void()> Before = {};
    };
    // State along the table: the openings agree from the fifth case, the start month is 3 from the
    // sixth, the books are enabled from the seventh and the settle date is 2026-03-10 from the
    // eleventh. So 2026-02-28 is refused as earlier than month 3, and 2026-03-09 as earlier than
    // the last settle. The still earlier 2026-03-05 passes, because it equals the date kept in
    // RPSettleDateBak.
    const Case cases[] = {
        {"start month before the opening period", "1", "RPOpenMonth", true},
        {"start month of the opening period", "2", "RPOpenMonth", false},
        {"a start month that is no month", "13", "RPOpenMonth", true},
        {"enabling while a bank account's openings disagree", "1", "RPInitOver", true},
        {"enabling without a start month", "1", "RPInitOver", true, [this] { AgreeingOpenings(); Set("RPOpenMonth", "0"); }},
        {"enabling with agreeing openings", "1", "RPInitOver", false, [this] { Set("RPOpenMonth", "3"); }},
        {"a start month once enabled", "4", "RPOpenMonth", true, [this] { Set("RPInitOver", "1"); }},
        {"disabling without entries", "0", "RPInitOver", false},
        {"settling a date", "2026-03-10", "RPSettleDate", false},
        {"settling before the start month", "2026-02-28", "RPSettleDate", true},
        {"settling before the last settle", "2026-03-09", "RPSettleDate", true, [this] { Set("RPSettleDate", "2026-03-10"); }},
        {"settling a text that is no date", "2026-3-12", "RPSettleDate", true},
        {"keeping the present settle date for the undo", "2026-03-10", "RPSettleDateBak", false},
        {"keeping another date for the undo", "2026-01-01", "RPSettleDateBak", true},
        {"the undo writes back the kept date", "2026-03-05", "RPSettleDate", false, [this] { Set("RPSettleDateBak", "2026-03-05"); }},
        {"disabling with entries", "0", "RPInitOver", true, [this] { Add(kCash, "2026-03-12", 10, 0); }},
        {"settling once disabled", "2026-03-20", "RPSettleDate", true, [this] { Set("RPInitOver", "0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Before)
            c.Before();
        EXPECT_EQ(!Refusal(c.Key, c.Value).isEmpty(), c.Refused) << Refusal(c.Key, c.Value).toStdString();
        // A stored value must be accepted again in whatever state the case left. With the books
        // enabled and the start month at 3, writing 4 is refused but writing 3 is not.
        EXPECT_TRUE(Refusal(c.Key, ReadSystemValue(*db, c.Key)).isEmpty()) << "writing the stored value again";
    }
}

TEST_F(CashierState, TheEngineEnablesAndDisablesByTheSameRules)
{
    // CodeOf gives 0 when the call goes through and the refusal's code otherwise. The fixture's
    // openings still disagree here, so enabling has to fail until the next line adds the missing
    // item.
    EXPECT_EQ(CodeOf([&] { Books().EnableBooks(); }), Codes::OpeningsDisagree);
    AgreeingOpenings();
    EXPECT_EQ(CodeOf([&] { Books().EnableBooks(); }), 0);
    // Enabling closes the start month and the openings together; the two calls answer with the
    // same code.
    EXPECT_EQ(CodeOf([&] { Books().SetStartMonth(4); }), Codes::OpeningItemsClosed);
    EXPECT_EQ(CodeOf([&] { Books().SetOpening(kCash, cash, 5); }), Codes::OpeningItemsClosed);
    // A single line is enough to keep the books from being disabled, and deleting it opens the way
    // again.
    const qint64 line = Add(kCash, "2026-03-12", 10, 0);
    EXPECT_EQ(CodeOf([&] { Books().DisableBooks(); }), Codes::BooksInUse);
    Books().DeleteLine(kCash, line);
    EXPECT_EQ(CodeOf([&] { Books().DisableBooks(); }), 0);
    // The books are already disabled at this point, yet an operator without the right is still
    // told of the right.
    EXPECT_EQ(CodeOf([&] { Books(kNobody).DisableBooks(); }), Codes::NoRight);
}

TEST_F(CashierState, OpeningItemsStandOnTheSidesOfTheSignConvention)
{
    struct Item {
        int Kind;
        double Debit, Credit;
    };
    // Journal 5000, statement 4800, as the fixture enters them.
    struct Case {
        const char* Name;
        Item Added;
        TBankOpeningItems Sums;
        bool Agree;
    };
    // A journal item corrects the statement balance and a statement item corrects the journal
    // balance; a debit on the journal side adds, a debit on the statement side takes away. The
    // four cases give 4800 + 200 = 5000, which agrees; 4800 - 200 = 4600 against 5000, which does
    // not; 5000 - 200 = 4800, which agrees; and 5000 + 200 = 5200 against 4800, which does not.
    const Case cases[] = {
        {"the company received, the bank not", {kBank, 200, 0}, {0, 0, 20000, 0}, true},
        {"the company paid, the bank not", {kBank, 0, 200}, {0, 0, 0, 20000}, false},
        {"the bank paid, the company not", {kStatement, 200, 0}, {0, 20000, 0, 0}, true},
        {"the bank received, the company not", {kStatement, 0, 200}, {20000, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCashierLine item = Line(c.Added.Kind, "2026-02-28", c.Added.Debit, c.Added.Credit);
        item.Period = 0;
        // The serial is asked for by kind, since journal and statement number their lines apart.
        item.SerialNo = Books().NextSerial(c.Added.Kind, true, item.Date);
        const qint64 id = Books().SaveLine(item);
        const TBankOpeningItems sums = Books().OpeningItems({bank});
        EXPECT_EQ(sums.StatementCredit, c.Sums.StatementCredit);
        EXPECT_EQ(sums.StatementDebit, c.Sums.StatementDebit);
        EXPECT_EQ(sums.JournalDebit, c.Sums.JournalDebit);
        EXPECT_EQ(sums.JournalCredit, c.Sums.JournalCredit);
        // An empty text means that no bank account disagrees; otherwise the account itself is
        // named.
        EXPECT_EQ(Books().FirstDisagreeingBankAccount(), c.Agree ? QString() : bank);
        // Each case has to start from the bare 5000 against 4800. An item left behind would shift
        // the sums and the agreement of the next one.
        Books().DeleteLine(c.Added.Kind, id);
    }
}

TEST_F(CashierState, StartMonthBalancesAreTheLedgersBeforeTheMonth)
{
    Posted("2026-02-10", {{"1002", 300, 0}, {"1001", 0, 300}});
    Save("2026-02-11", {{"1001", 70, 0}, {"5001", 0, 70}});  // not posted: the kept balances leave it out
    Posted("2026-03-10", {{"1001", 40, 0}, {"5001", 0, 40}});
    // Turns the packet into a map from account (column 2) to balance (column 1). Comparing whole
    // maps also catches an account too many or too few.
    const auto balances = [&](int month) {
        std::map<QString, double> byAccount;
        for (const auto& row : Books().StartMonthBalances(month).Rows)
            byAccount[row[2].toString()] = row[1].toDouble();
        return byAccount;
    };
    // No voucher precedes month 1, yet both accounts are listed, with zero.
    EXPECT_EQ(balances(1), (std::map<QString, double>{{cash, 0}, {bank, 0}}));
    // Only the posted February voucher counts: cash -300 and bank +300. Had the unposted 70 been
    // taken in, cash would stand at -230.
    EXPECT_EQ(balances(3), (std::map<QString, double>{{cash, -300}, {bank, 300}}));
    // Month 4 takes in the March voucher as well, so cash is -300 + 40 = -260 and the bank stays
    // at 300.
    EXPECT_EQ(balances(4), (std::map<QString, double>{{cash, -260}, {bank, 300}}));
}

class Reconciliation : public CashierState {
protected:
    void SetUp() override
    {
        CashierState::SetUp();
        // The order matters: EnableBooks refuses disagreeing openings, and once it has run the
        // opening items can no longer be changed.
        AgreeingOpenings();
        Books().EnableBooks();
        journal = Add(kBank, "2026-03-02", 500, 0);
        // The same 500 seen from the other side: a receipt is a debit in the company's journal and
        // a credit on the bank's statement.
        statement = Add(kStatement, "2026-03-03", 0, 500);
    }
    // Builds a new engine object for each call. What has been marked so far survives only in the
    // run passed by reference, so calls that belong together must be given the same run.
    TBankReconciliation Of(TBankReconciliationRun& run, const QString& operatorId = kMaker)
    {
        return TBankReconciliation(Ledger(operatorId), run);
    }
    // Gives a line's state as mark, stored flag and reconciliation date. A mark pending by hand
    // reads "√/0/", the same one after Save "手/1/2026-03-31", and an unmarked line "/0/". The true
    // passed to Rows keeps reconciled lines in the list; "gone" means no row has the id.
    QString Mark(TBankReconciliationRun& run, int side, qint64 id)
    {
        const TDataPacket rows = Of(run).Rows(side, {bank}, true);
        for (const auto& row : rows.Rows)
            if (row[8].toLongLong() == id)
                return row[0].toString() + "/" + row[9].toString() + "/" + row[7].toString();
        return "gone";
    }
    // An id names a line only together with its side, since the two sides may use the same number.
    qint64 journal = 0, statement = 0;
};

TEST_F(Reconciliation, ARunIsItsConnectionsOwnUntilSaved)
{
    // Two runs over the same stored lines, standing for two connections. Until the save, what one
    // has marked must show neither in the other nor in the table.
    TBankReconciliationRun mine, theirs;
    Of(mine).Mark(kReconcileJournal, journal, false, "2026-03-31");
    Of(mine).Mark(kReconcileStatement, statement, true, "2026-03-31");
    EXPECT_EQ(Mark(mine, kReconcileJournal, journal), "√/0/");
    EXPECT_EQ(Mark(mine, kReconcileStatement, statement), "自/0/");
    EXPECT_EQ(Mark(theirs, kReconcileJournal, journal), "/0/");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHU WHERE IsCheck = 1"), "0");
    EXPECT_EQ(CodeOf([&] { Of(mine).Mark(kReconcileJournal, journal, false, "2026-03-31"); }), Codes::LineAlreadyReconciled);
    EXPECT_EQ(CodeOf([&] { Of(mine).Mark(kReconcileJournal, 9999, false, "2026-03-31"); }), Codes::LineNotFound);
    // The pending mark belongs to the first run, so for the second there is nothing to release.
    EXPECT_EQ(CodeOf([&] { Of(theirs).Release(kReconcileJournal, journal); }), Codes::LineNotMarked);
    EXPECT_EQ(CodeOf([&] { Of(mine, kNobody).Mark(kReconcileJournal, journal, false, "2026-03-31"); }), Codes::NoRight);

    Of(mine).Save();
    // Save empties the run: the marks now live on the stored lines, where the other run sees them
    // too.
    EXPECT_TRUE(mine.Marks.isEmpty());
    EXPECT_EQ(Mark(theirs, kReconcileJournal, journal), "手/1/2026-03-31");
    EXPECT_EQ(Mark(theirs, kReconcileStatement, statement), "自/1/2026-03-31");
    EXPECT_EQ(Of(theirs).Rows(kReconcileJournal, {bank}, false).Rows.size(), 1) << "the opening item alone";
    // A stored mark refuses a second one with the same code as a pending mark did above.
    EXPECT_EQ(CodeOf([&] { Of(theirs).Mark(kReconcileJournal, journal, false, "2026-03-31"); }), Codes::LineAlreadyReconciled);
    EXPECT_EQ(CodeOf([&] { Books().DeleteLine(kBank, journal); }), Codes::LineReconciled);
}

TEST_F(Reconciliation, ASaveWritesEachPendingLineItsOwnMarkAndNoOtherLine)
{
    const qint64 other = Add(kStatement, "2026-03-05", 0, 70), fourth = Add(kStatement, "2026-03-07", 0, 60);
    // The sides number their lines apart: an unmarked statement line shares a pending journal line's id.
    ASSERT_EQ(other, journal);
    const qint64 item = std::stoll(Scalar("SELECT BankDailyAcntID FROM AAAAAHU WHERE Period = 0"));
    // Both maps start with the lines that must stay unmarked. They are compared whole at the end,
    // so a mark written to a wrong line fails as surely as a missing one.
    std::map<qint64, QString> journalMarks{{item, "/0/"}}, statementMarks{{other, "/0/"}};
    TBankReconciliationRun run;
    // Marks the line and notes in the same step what it must read after the save, so run and
    // expectation cannot drift apart.
    const auto mark = [&](std::map<qint64, QString>& expected, int side, qint64 id, bool automatic, const QString& date) {
        Of(run).Mark(side, id, automatic, date);
        expected[id] = QString::fromUtf8(automatic ? "自" : "手") + "/1/" + date;
    };
    mark(journalMarks, kReconcileJournal, journal, false, "2026-03-31");
    mark(statementMarks, kReconcileStatement, fourth, true, "2026-03-12");
    mark(statementMarks, kReconcileStatement, statement, false, "2026-03-20");
    // More lines than the save writes in one statement, some of them left out of the run.
    for (int i = 0; i < 530; ++i) {
        const qint64 id = Add(kBank, QString("2026-03-%1").arg(4 + i % 20, 2, 10, QLatin1Char('0')), 10 + i, 0);
        if (i % 7 == 3)
            journalMarks[id] = "/0/";
        else
            mark(journalMarks, kReconcileJournal, id, i % 3 == 0, QString("2026-03-%1").arg(10 + i % 19));
    }
    Of(run).Save();
    const auto marks = [&](int side) {
        std::map<qint64, QString> read;
        for (const auto& row : Of(run).Rows(side, {bank}, true).Rows)
            read[row[8].toLongLong()] = row[0].toString() + "/" + row[9].toString() + "/" + row[7].toString();
        return read;
    };
    EXPECT_EQ(marks(kReconcileJournal), journalMarks);
    EXPECT_EQ(marks(kReconcileStatement), statementMarks);
}

TEST_F(Reconciliation, ASaveIsRefusedWholeWhenALineMovedMeanwhile)
{
    struct Case {
        const char* Name;
        // Gets the id of the second line and runs between marking and saving.
        std::function<void(qint64)> Meanwhile;
    };
    // The line saved again as the bank line of 2026-03-04 with this amount and a summary ending so.
    const auto saveAgain = [&](qint64 second, double amount, const QString& summaryEnd) {
        // The id and the stored serial number are kept, so the line differs from the marked one
        // only in the amount or summary the case passes.
        TCashierLine changed = Line(kBank, "2026-03-04", amount, 0,
                                    std::stoi(Scalar("SELECT SerialNo FROM AAAAAHU WHERE BankDailyAcntID = "
                                                     + std::to_string(second))));
        changed.Id = second;
        changed.Summary += summaryEnd;
        Books().SaveLine(changed);
    };
    // The cases touch the second line alone. The first line of the run stays saveable, so finding
    // it unmarked afterwards shows that the save is all or nothing.
    const Case cases[] = {
        {"reconciled by another run",
         [&](qint64 second) {
             TBankReconciliationRun other;
             Of(other).Mark(kReconcileJournal, second, false, "2026-03-30");
             Of(other).Save();
         }},
        {"changed", [&](qint64 second) { saveAgain(second, 81, QString()); }},
        {"changed by a blank that the text comparison ignores",
         [&](qint64 second) { saveAgain(second, 80, QStringLiteral(" ")); }},
        {"deleted", [&](qint64 second) { Books().DeleteLine(kBank, second); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 second = Add(kBank, "2026-03-04", 80, 0);
        TBankReconciliationRun run;
        Of(run).Mark(kReconcileJournal, journal, false, "2026-03-31");
        Of(run).Mark(kReconcileJournal, second, false, "2026-03-31");
        c.Meanwhile(second);
        QString text;
        EXPECT_EQ(CodeOf([&] { Of(run).Save(); }, &text), Codes::RunLineChanged);
        // The message has to name the line that moved, here by its id.
        EXPECT_TRUE(text.contains(QString::number(second))) << text.toStdString();
        EXPECT_EQ(Scalar("SELECT IsCheck FROM AAAAAHU WHERE BankDailyAcntID = " + std::to_string(journal)), "0");
        EXPECT_EQ(run.Marks.size(), 2) << "the run stays to be dropped or saved again";
        // The first case leaves the second line reconciled, and such a line cannot be deleted, so
        // the range is cancelled first. In the other cases there may be nothing to cancel or
        // delete; CodeOf takes up those refusals.
        TBankReconciliationRun cleanUp;
        CodeOf([&] { Of(cleanUp).CancelRange("2026-03-01", "2026-03-31"); });
        CodeOf([&] { Books().DeleteLine(kBank, second); });
    }
}

TEST_F(Reconciliation, CancellingARangeReleasesBothSidesOrSaysThereIsNothing)
{
    const qint64 later = Add(kBank, "2026-03-20", 30, 0);
    TBankReconciliationRun run;
    Of(run).Mark(kReconcileJournal, journal, false, "2026-03-10");
    Of(run).Mark(kReconcileStatement, statement, false, "2026-03-10");
    Of(run).Mark(kReconcileJournal, later, true, "2026-03-25");
    Of(run).Save();
    // A reversed range is treated as an empty one: it is refused and releases nothing.
    EXPECT_EQ(CodeOf([&] { Of(run).CancelRange("2026-03-12", "2026-03-01"); }), Codes::NothingInRange) << "start after end";
    EXPECT_EQ(CodeOf([&] { Of(run).CancelRange("2026-04-01", "2026-04-30"); }), Codes::NothingInRange);
    // Three marks were saved, but this table holds the journal side only, so it counts two.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHU WHERE IsCheck = 1"), "2");
    // The count covers both sides: one journal line and one statement line. The third mark lies
    // outside the range and must survive.
    EXPECT_EQ(Of(run).CancelRange("2026-03-01", "2026-03-10"), 2);
    EXPECT_EQ(Mark(run, kReconcileJournal, journal), "/0/");
    EXPECT_EQ(Mark(run, kReconcileStatement, statement), "/0/");
    EXPECT_EQ(Mark(run, kReconcileJournal, later), "自/1/2026-03-25");
}

TEST_F(Reconciliation, OpeningItemsKeepTheirFiguresButTakeTheirMarks)
{
    const qint64 item = std::stoll(Scalar("SELECT BankDailyAcntID FROM AAAAAHU WHERE Period = 0"));
    // The same opening item with 300 in place of 200. Its amount is closed once the books are
    // enabled, while the mark further down is still accepted.
    TCashierLine changed = Line(kBank, "2026-02-27", 300, 0, 1);
    changed.Period = 0;
    changed.Id = item;
    EXPECT_EQ(CodeOf([&] { Books().SaveLine(changed); }), Codes::OpeningItemsClosed);
    TBankReconciliationRun run;
    Of(run).Mark(kReconcileJournal, item, false, "2026-03-05");
    Of(run).Save();
    EXPECT_EQ(Mark(run, kReconcileJournal, item), "手/1/2026-03-05");
}

// The day rows against a plain recomputation from the lines written, posted only and all.
TEST_F(CashierState, TheLedgerCheckEqualsARecomputationDayByDay)
{
    AgreeingOpenings();
    Books().EnableBooks();
    // The fixed seed repeats the same book on every run, so a failure can be reproduced.
    QRandomGenerator random(42);
    // One day's sums in whole fen, which add up exactly where doubles might not. Posted is the
    // part of All that has been posted.
    struct TDay {
        qint64 JournalDebit = 0, JournalCredit = 0, PostedDebit = 0, PostedCredit = 0, AllDebit = 0, AllCredit = 0;
    };
    std::map<QString, TDay> days;
    // Balances before the first day of the range. The journal starts at 5000.00, which the opening
    // item of 200 does not change; the ledger starts at zero.
    qint64 journalBefore = 500000, postedBefore = 0, allBefore = 0;  // the journal opening in fen
    for (int i = 0; i < 40; ++i) {
        const QString date = QDate(2026, 3, 1).addDays(int(random.bounded(20))).toString(Qt::ISODate);
        const qint64 fen = 1 + random.bounded(100000);
        const bool debit = random.bounded(2) == 0;
        // ISO dates sort as text in date order, so plain comparison works. Entries after
        // 2026-03-15 are still written but expected nowhere, which tests the upper bound.
        const bool inRange = date >= "2026-03-05" && date <= "2026-03-15";
        if (random.bounded(3) != 0) {
            Add(kBank, date, debit ? fen / 100.0 : 0, debit ? 0 : fen / 100.0);
            if (inRange)
                (debit ? days[date].JournalDebit : days[date].JournalCredit) += fen;
            else if (date < "2026-03-05")
                journalBefore += debit ? fen : -fen;
        }
        // Drawn apart from the journal line, so some entries stand in the journal alone, some in
        // the ledger alone and some in both or neither.
        if (random.bounded(3) != 0) {
            // The bank account takes the same side as in the journal; the other account only
            // balances the voucher.
            const QList<TLedgerLine> lines = debit ? QList<TLedgerLine>{{"1002", fen / 100.0, 0}, {"5001", 0, fen / 100.0}}
                                                   : QList<TLedgerLine>{{"5401", fen / 100.0, 0}, {"1002", 0, fen / 100.0}};
            const bool posted = random.bounded(2) == 0;
            posted ? Posted(date, lines) : Save(date, lines);
            if (inRange) {
                (debit ? days[date].AllDebit : days[date].AllCredit) += fen;
                if (posted)
                    (debit ? days[date].PostedDebit : days[date].PostedCredit) += fen;
            } else if (date < "2026-03-05") {
                allBefore += debit ? fen : -fen;
                if (posted)
                    postedBefore += debit ? fen : -fen;
            }
        }
    }
    // State 2 takes in the unposted vouchers as well. Both passes read the same book and differ
    // only in which ledger sums they expect.
    for (const int state : {kPostedOnly, 2}) {
        SCOPED_TRACE(state);
        const TDataPacket rows = Books().LedgerCheckDays(bank, "2026-03-05", "2026-03-15", state);
        std::vector<QString> expectedDays;
        // The map yields the days in date order. A day needs a row only if something counted moved
        // on it, so one with nothing but unposted vouchers is missing from the posted-only pass.
        for (const auto& [date, day] : days)
            if (day.JournalDebit || day.JournalCredit || (state == 2 ? day.AllDebit || day.AllCredit : day.PostedDebit || day.PostedCredit))
                expectedDays.push_back(date);
        // Stops the test on a wrong number of rows, because the loop below indexes them by
        // expected day.
        ASSERT_EQ(rows.Rows.size(), qsizetype(expectedDays.size()));
        qint64 journal = journalBefore, ledger = state == 2 ? allBefore : postedBefore;
        for (size_t r = 0; r < expectedDays.size(); ++r) {
            const TDay& day = days[expectedDays[r]];
            const auto& row = rows.Rows[qsizetype(r)];
            const qint64 ledgerDebit = state == 2 ? day.AllDebit : day.PostedDebit;
            const qint64 ledgerCredit = state == 2 ? day.AllCredit : day.PostedCredit;
            // Balances run on from row to row: the balance before the range plus all debits less
            // all credits up to this day.
            journal += day.JournalDebit - day.JournalCredit;
            ledger += ledgerDebit - ledgerCredit;
            EXPECT_EQ(QString("2026-%1-%2").arg(row[0].toInt(), 2, 10, QChar('0')).arg(row[1].toInt(), 2, 10, QChar('0')), expectedDays[r]);
            // In column order: debits of journal and ledger with their difference, the same for
            // credits, then the two running balances and their difference.
            const qint64 expected[] = {day.JournalDebit, ledgerDebit, day.JournalDebit - ledgerDebit, day.JournalCredit, ledgerCredit,
                                       day.JournalCredit - ledgerCredit, journal, ledger, journal - ledger};
            // Columns 0 and 1 hold month and day, so the figures start at column 2. Rounding to
            // whole fen keeps binary fractions out of the comparison.
            for (int f = 0; f < 9; ++f)
                EXPECT_EQ(std::llround(row[2 + f].toDouble() * 100), expected[f]) << rows.Fields[2 + f].Name.toStdString();
        }
    }
}

}  // namespace
