// The cashier engine on a small book: every refusal of saving and deleting a line with its code
// and nothing written, the serial rules, the locks of reconciled and settled lines on every
// writer, the balances and the voucher pick.
#include "CashierBooks.h"

#include "server/schema/CashierGuards.h"
#include "support/VoucherBook.h"

#include <QThread>

#include <atomic>
#include <tuple>

using namespace CashierCalls;

namespace {

// Each test starts from the state set up by CashierBook: openings of 1000 for cash, 5000 for the
// bank and 4800 for the statement, with March as the start month. The expected balances and date
// refusals below rest on these values.
class CashierBooksTest : public CashierBook {};

TEST_F(CashierBooksTest, SavingRefusesEachBadLineAndWritesNothing)
{
    // This line takes serial 1 on 2 March, which the "serial taken" case runs into.
    const qint64 first = Add(kCash, "2026-03-02", 100, 0);
    ASSERT_GT(first, 0);
    struct Case {
        const char* Name;
        int Code;
        // Spoil runs on a finished line, so Period keeps the value worked out from 2026-03-05
        // unless the case changes it too. The line dated 2027-01-02, for one, is still sent with
        // period 3.
        std::function<void(TCashierLine&)> Spoil;
        std::function<void()> Before = {};
    };
    // The order of the engine's checks shows in some rows. The base line has a credit of 50, so a
    // debit of 0.004 fills both sides, yet AmountNotInFen is expected: the fen check must answer
    // before the one-sided check. In the counter-account row, 1002 exists and 9999 does not, so
    // one missing account in the list is enough for a refusal.
    const Case cases[] = {
        {"account deleted", Codes::AccountDeleted, [](TCashierLine& l) { l.AccountID = "99999"; }},
        {"account made a class", Codes::AccountIsClass, [this](TCashierLine& l) { l.AccountID = AccountId("5602"); }},
        {"employee deleted", Codes::EmployeeDeleted, [](TCashierLine& l) { l.PersonID = "00009"; }},
        {"employee made a class", Codes::EmployeeIsClass, [](TCashierLine& l) { l.PersonID = "00002"; }},
        {"serial taken", Codes::SerialTaken, [](TCashierLine& l) { l.Date = "2026-03-02"; l.SerialNo = 1; }},
        {"counter-account gone", Codes::CounterAccountGone, [](TCashierLine& l) { l.OtherATypeID = "1002,9999"; }},
        {"both amounts zero", Codes::AmountsNotOneSided, [](TCashierLine& l) { l.Debit = l.Credit = 0; }},
        {"both amounts given", Codes::AmountsNotOneSided, [](TCashierLine& l) { l.Debit = l.Credit = 5; }},
        {"finer than a fen", Codes::AmountNotInFen, [](TCashierLine& l) { l.Debit = 0.004; }},
        {"thirteen digits and more", Codes::AmountNotInFen, [](TCashierLine& l) { l.Debit = 12345678901234.5; }},
        {"after the year", Codes::DateOutsideYear, [](TCashierLine& l) { l.Date = "2027-01-02"; }},
        {"before the start month", Codes::DateBeforeStart, [](TCashierLine& l) { l.Date = "2026-02-27"; }},
        {"not a date", Codes::BadLine, [](TCashierLine& l) { l.Date = "2026-3-2"; }},
        {"negative serial", Codes::BadLine, [](TCashierLine& l) { l.SerialNo = -1; }},
        {"summary too long", Codes::BadLine, [](TCashierLine& l) { l.Summary = QString(51, QChar(0x6458)); }},
        {"opening item after the start", Codes::OpeningItemAfterStart, [](TCashierLine& l) { l.Kind = 1; l.Period = 0; l.Date = "2026-03-02"; }},
        {"on the settle date", Codes::LineSettled, [](TCashierLine&) {},
         [this] { WriteSystemValue(*db, "RPSettleDate", "2026-03-05"); }},
        {"opening item once enabled", Codes::OpeningItemsClosed, [](TCashierLine& l) { l.Kind = 1; l.Period = 0; l.Date = "2026-02-20"; },
         [this] { WriteSystemValue(*db, "RPInitOver", "1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The values written by Before outlive their case. Without this reset the settle date of
        // one row would still lock dates in the next and could hide the refusal under test.
        WriteSystemValue(*db, "RPSettleDate", "");
        WriteSystemValue(*db, "RPInitOver", "0");
        if (c.Before)
            c.Before();
        TCashierLine line = Line(kCash, "2026-03-05", 0, 50);
        line.OtherATypeID = "1002";
        c.Spoil(line);
        // The count runs over the cash, bank and statement tables together, so a line written to
        // the wrong book would be noticed as well.
        const int before = AllLines();
        QString text;
        EXPECT_EQ(CodeOf([&] { Books().SaveLine(line); }, &text), c.Code) << text.toStdString();
        EXPECT_EQ(AllLines(), before);
    }
    // The last case leaves RPInitOver at 1, which would refuse the opening item saved below.
    WriteSystemValue(*db, "RPInitOver", "0");
    WriteSystemValue(*db, "RPSettleDate", "");
    EXPECT_EQ(CodeOf([&] { Books(kNobody).SaveLine(Line(kCash, "2026-03-05", 1, 0)); }), Codes::NoRight);
    // Line works out the period from the date, so the 0 that marks an opening item has to be set
    // by hand afterwards. The same date with an ordinary line is what DateBeforeStart refuses.
    TCashierLine opening = Line(kBank, "2026-02-20", 7, 0, 1);
    opening.Period = 0;
    EXPECT_EQ(CodeOf([&] { Books().SaveLine(opening); }), 0) << "an opening item dated before the start";
}

TEST_F(CashierBooksTest, ReconciledAndSettledLinesKeepTheirContentOnEveryRoad)
{
    // The lines are saved before the settle date is written, since the one of 4 March could not be
    // entered after it.
    const qint64 reconciled = Add(kBank, "2026-03-10", 100, 0);
    const qint64 settled = Add(kBank, "2026-03-04", 0, 30);
    const qint64 dayAfter = Add(kBank, "2026-03-06", 0, 40);
    Reconcile(kBank, reconciled);
    WriteSystemValue(*db, "RPSettleDate", "2026-03-05");

    // The new content is acceptable in itself: 12 March lies after the settle date and serial 9 is
    // free. Each refusal below therefore comes from the state of the stored line.
    TCashierLine change = Line(kBank, "2026-03-12", 1, 0, 9);
    change.Id = reconciled;
    EXPECT_EQ(CodeOf([&] { Books().SaveLine(change); }), Codes::ChangeOfReconciledLine);
    EXPECT_EQ(CodeOf([&] { Books().DeleteLine(kBank, reconciled); }), Codes::LineReconciled);
    change.Id = settled;
    EXPECT_EQ(CodeOf([&] { Books().SaveLine(change); }), Codes::LineSettled);
    EXPECT_EQ(CodeOf([&] { Books().DeleteLine(kBank, settled); }), Codes::LineSettled);
    // The line of 6 March has the same new content as the two refused changes, and it goes
    // through.
    change.Id = dayAfter;
    EXPECT_EQ(CodeOf([&] { Books().SaveLine(change); }), 0) << "the day after the settle date is open";
    EXPECT_EQ(CodeOf([&] { Books().DeleteLine(kBank, 424242); }), Codes::LineNotFound);

    // The database holds the same locks for the engine's own writing, and for anyone else refuses
    // every write of the lines.
    const TLedgerWriting writing(*db);
    // The reconciled line is dated 10 March, after the settle date, so only its reconciliation
    // mark can lock it. The insert is dated 1 March and shows that a new row on a settled day is
    // refused like a change.
    for (const std::string& sql :
         {"UPDATE AAAAAHU SET DebitTotal = 1 WHERE BankDailyAcntID = " + std::to_string(reconciled),
          "DELETE FROM AAAAAHU WHERE BankDailyAcntID = " + std::to_string(reconciled),
          "UPDATE AAAAAHU SET Summary = 'x' WHERE BankDailyAcntID = " + std::to_string(settled),
          "DELETE FROM AAAAAHU WHERE BankDailyAcntID = " + std::to_string(settled),
          std::string("INSERT INTO AAAAAHX (Period, KeepAcntDate, SerialNo, AccountID, DebitTotal) VALUES (3, '2026-03-01', 5, 'x', 1)")}) {
        SCOPED_TRACE(sql);
        EXPECT_NE(sqlite3_exec(*db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The statement touches a settled line but none of its content, which is all that the settle
    // date locks.
    EXPECT_EQ(sqlite3_exec(*db, ("UPDATE AAAAAHU SET IsCheck = 0, IsAutoCheck = '' WHERE BankDailyAcntID = "
                                 + std::to_string(settled)).c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK)
        << "the reconciliation's own columns stay free";
}

// The settle-date lock of each book, for the engine's own writing: any change of a line's content
// on or before the settle date, or onto it, is refused; writing a value unchanged or the
// reconciliation's columns is not.
TEST_F(CashierBooksTest, TheSettleDateLockRefusesEveryChangeOfContentOnOrBeforeIt)
{
    struct Case {
        const char* Name;
        bool OnSettled;  // the line dated before the settle date, else the one after it
        // This text is pasted after SET as it stands, so one row may change several columns at
        // once.
        const char* Set;
        bool Refused;
        // Reconcile writes these columns in the bank and statement tables only, so such a row is
        // skipped for the cash book.
        bool BankOnly = false;
    };
    // The lock looks at both the old and the new date. Moving the line of 4 March to 20 March is
    // refused for the date it leaves, and moving the line of 6 March to 5 March for the date it
    // reaches. It also compares values: an UPDATE that names a column but keeps its value passes.
    const Case cases[] = {
        {"a summary", true, "Summary = 'x'", true},
        {"an amount", true, "DebitTotal = 7, LendTotal = 0", true},
        {"the date moved out", true, "KeepAcntDate = '2026-03-20'", true},
        {"the settlement number", true, "SettlementNo = 'N9'", true},
        {"a value written unchanged", true, "Summary = Summary, KeepAcntDate = KeepAcntDate", false},
        {"the reconciliation's columns", true, "IsCheck = 0, IsAutoCheck = '', CheckDate = '2026-03-05'", false, true},
        {"the date moved onto the settle date", false, "KeepAcntDate = '2026-03-05'", true},
        {"a summary after it", false, "Summary = 'x'", false},
    };
    WriteSystemValue(*db, "RPSettleDate", "2026-03-05");
    // Without this the database would refuse every raw UPDATE below, and the rows expecting a
    // refusal would pass without testing the settle date.
    const TLedgerWriting writing(*db);
    for (const auto& [kind, table, key] : {std::tuple{kCash, "AAAAAHX", "CashDailyAcntID"},
                                           std::tuple{kBank, "AAAAAHU", "BankDailyAcntID"},
                                           std::tuple{kStatement, "AAAAAHT", "BankCheckBillID"}}) {
        // The round before left the settle date at 5 March, which would refuse the line of 4 March
        // added next. It is put back once both lines are in.
        WriteSystemValue(*db, "RPSettleDate", "");
        const qint64 settled = Add(kind, "2026-03-04", 0, 30);
        const qint64 open = Add(kind, "2026-03-06", 0, 40);
        WriteSystemValue(*db, "RPSettleDate", "2026-03-05");
        for (const Case& c : cases) {
            if (c.BankOnly && kind == kCash)
                continue;
            SCOPED_TRACE(std::string(table) + ": " + c.Name);
            // The savepoint is opened in the same text as the UPDATE, so it exists even when the
            // UPDATE fails. The rollback and release below then restore the row, and each case
            // starts from the line as first saved.
            const std::string sql = std::string("SAVEPOINT probe; UPDATE ") + table + " SET " + c.Set + " WHERE " + key
                                    + " = " + std::to_string(c.OnSettled ? settled : open);
            EXPECT_EQ(sqlite3_exec(*db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK, c.Refused);
            sqlite3_exec(*db, "ROLLBACK TO probe; RELEASE probe", nullptr, nullptr, nullptr);
        }
    }
    WriteSystemValue(*db, "RPSettleDate", "");
}

TEST_F(CashierBooksTest, NextSerialAndTheSerialScope)
{
    struct Case {
        const char* Name;
        bool OverPeriod;
        int Expected;
    };
    // These lines get the serials 1 and 2 on 2 March, and 1 again on 3 March in each of the two
    // books. The expected values below follow from them.
    Add(kCash, "2026-03-02", 1, 0);
    Add(kCash, "2026-03-02", 1, 0);
    Add(kCash, "2026-03-03", 1, 0);
    Add(kBank, "2026-03-03", 1, 0);
    for (const Case& c : {Case{"per day", false, 2}, Case{"over the period", true, 3}}) {
        SCOPED_TRACE(c.Name);
        // The switch changes only how numbers are looked up; the stored serials stay. For 3 March
        // the next cash number is 1 + 1 = 2 per day, but 2 + 1 = 3 over the period: the highest
        // serial counts, not the number of lines, which would give 4.
        db->Exec(std::string("UPDATE AAAAAHK SET Stats = ") + (c.OverPeriod ? "1" : "0") + " WHERE ConID = 27");
        EXPECT_EQ(Books().NextSerial(kCash, false, "2026-03-03"), c.Expected);
        // No line is dated 4 March, so serial 1 is free per day but taken when the whole period is
        // searched.
        EXPECT_EQ(Books().SerialTaken(kCash, 3, "2026-03-04", 1), c.OverPeriod);
        EXPECT_EQ(Books().NextSerial(kCash, false, "2026-04-01"), 1) << "a new period starts again";
        EXPECT_EQ(Books().NextSerial(kBank, false, "2026-03-03"), 2) << "each book counts apart";
        EXPECT_EQ(Books().NextSerial(kBank, true, "2026-03-03"), 1) << "opening items count apart";
    }
    // A free number left by a deleted line may be used again; a change keeps its own number.
    db->Exec("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 27");
    // With serials 1 and 2 present this line gets 3, the number that the line after the deletion
    // then asks for by name.
    const qint64 third = Add(kCash, "2026-03-02", 1, 0);
    Books().DeleteLine(kCash, third);
    EXPECT_EQ(CodeOf([&] { Add(kCash, "2026-03-02", 0, 1, 3); }), 0);
    TCashierLine same = Line(kCash, "2026-03-03", 5, 0, 1);
    // Setting Id makes this a change of the only cash line on 3 March, which already holds serial
    // 1. The check must leave the line itself out, or no line could be saved again under its own
    // number.
    same.Id = std::stoll(Scalar("SELECT CashDailyAcntID FROM AAAAAHX WHERE KeepAcntDate = '2026-03-03'"));
    EXPECT_EQ(CodeOf([&] { Books().SaveLine(same); }), 0);
}

// Two connections saving the next number of one day at once never keep one number twice: the
// check is made inside the save's unit.
TEST_F(CashierBooksTest, TwoConnectionsNeverKeepOneSerial)
{
    // Both threads add to this count, so it has to be atomic.
    std::atomic<int> refused = 0;
    // Each thread opens its own connection to the book's file. The busy timeout makes a writer
    // wait up to ten seconds for the other's lock instead of failing at once. The line is filled
    // in by hand because the Line helper would go through the fixture's connection.
    auto writer = [&] {
        TestDb other(folder.filePath("book.db"));
        PrepareAccountSetConnection(other);
        sqlite3_busy_timeout(other, 10000);
        TLedger ledger(other, kMaker);
        TCashierBooks books(ledger);
        for (int i = 0; i < 15; ++i) {
            TCashierLine line;
            line.Kind = kCash;
            line.Date = "2026-03-09";
            line.Period = 3;
            line.AccountID = cash;
            line.Debit = 1;
            // The number is read before the save begins, so the other thread may take it in
            // between. SaveLine must then refuse with SerialTaken; any other code fails the test,
            // and the refused number is not tried again.
            line.SerialNo = books.NextSerial(kCash, false, line.Date);
            try {
                books.SaveLine(line);
            } catch (const ELedgerError& refusal) {
                EXPECT_EQ(refusal.Code, Codes::SerialTaken);
                ++refused;
            }
        }
    };
    QThread* a = QThread::create(writer);
    QThread* b = QThread::create(writer);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    // The difference between all serials and the distinct ones is the number of duplicates. All
    // lines share one day, so it must be 0.
    EXPECT_EQ(Scalar("SELECT count(*) - count(DISTINCT SerialNo) FROM AAAAAHX"), "0");
    // Two threads make 15 attempts each, and every attempt ends as a stored line or a counted
    // refusal, so none is lost silently.
    EXPECT_EQ(LineCount("AAAAAHX") + refused, 30);
}

TEST_F(CashierBooksTest, BalancesStartFromTheOpeningsAndTurnForTheStatement)
{
    Add(kCash, "2026-03-02", 200.10, 0);
    Add(kCash, "2026-03-03", 0, 50.05);
    Add(kBank, "2026-03-03", 100, 0);
    Add(kStatement, "2026-03-03", 0, 100);
    Add(kStatement, "2026-03-04", 25, 0);
    // This opening item of 999 must not enter the balance: the bank is expected at 5000 + 100 =
    // 5100 on 3 March.
    TCashierLine opening = Line(kBank, "2026-02-28", 999, 0, 1);
    opening.Period = 0;
    Books().SaveLine(opening);
    struct Case {
        int Kind;
        const char* Date;
        TFen Expected;
    };
    // Balances are in fen. Cash goes from 1000 to 1200.10 after the debit and to 1150.05 after the
    // credit, hence 120010 and 115005. The statement turns the sides round: its credit of 100
    // raises 4800 to 4900 and its debit of 25 lowers it to 4875.
    for (const Case& c : {Case{kCash, "2026-03-01", 100000}, Case{kCash, "2026-03-02", 120010},
                          Case{kCash, "2026-12-31", 115005}, Case{kBank, "2026-03-03", 510000},
                          Case{kStatement, "2026-03-03", 490000}, Case{kStatement, "2026-03-04", 487500}}) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + c.Date);
        EXPECT_EQ(Books().BalanceAt(c.Kind, {c.Kind == kCash ? cash : bank}, c.Date), c.Expected);
    }
    EXPECT_EQ(CodeOf([&] { Books().SetOpening(kCash, AccountId("5602"), 5); }), Codes::AccountIsClass);
    EXPECT_EQ(CodeOf([&] { Books().SetOpening(kCash, cash, 5.001); }), Codes::AmountNotInFen);
    // The flag comes last because it closes the openings: the amount of 5 refused below is a valid
    // one, so only the flag can be the reason.
    WriteSystemValue(*db, "RPInitOver", "1");
    EXPECT_EQ(CodeOf([&] { Books().SetOpening(kCash, cash, 5); }), Codes::OpeningItemsClosed);
}

TEST_F(CashierBooksTest, TheVoucherPickListsEachVoucherOnTheAccountOnce)
{
    // The vouchers cover the edges of the pick: one on 1001 with a single line, one with two lines
    // on it, one without it, one on the last day of March, and one each in April and February.
    const qint64 linked = Save("2026-03-04", {{"1001", 300, 0}, {"1002", 0, 100}, {"5001", 0, 100}, {"5001", 0, 100}});
    const qint64 other = Save("2026-03-05", {{"560202", 40, 0, "", "办公"}, {"1001", 0, 15, "", "第一"}, {"1001", 0, 25, "", "第二"}});
    Save("2026-03-06", {{"560202", 40, 0}, {"1002", 0, 40}});
    const qint64 uncommented = Save("2026-03-31", {{"560202", 5, 0}, {"1001", 0, 5, "", ""}});
    Save("2026-04-01", {{"560202", 40, 0}, {"1001", 0, 40}});
    Save("2026-02-28", {{"560202", 40, 0}, {"1001", 0, 40}});
    TCashierLine line = Line(kCash, "2026-03-04", 300, 0);
    // The link is made by a cash line that carries the voucher's BillID. From then on the voucher
    // shows only when the last argument of VoucherPick is true.
    line.BillID = linked;
    Books().SaveLine(line);

    const TDataPacket all = Books().VoucherPick(cash, 3, true);
    QStringList fields;
    for (const TFieldDef& field : all.Fields)
        fields << field.Name;
    EXPECT_EQ(fields.join(','), "Date,VoucherNo,Summary,DebitTotal,LendTotal,VchType,BillID");
    ASSERT_EQ(all.Rows.size(), 3) << "the period's first and last days are in, its neighbours' are not";
    EXPECT_EQ(Field(all, 0, "BillID").toLongLong(), linked);
    // The voucher has two credits on the account, 15 and 25, which are added up to 40 in a single
    // row.
    EXPECT_DOUBLE_EQ(Field(all, 1, "LendTotal").toDouble(), 40);
    EXPECT_EQ(Field(all, 1, "BillID").toLongLong(), other);
    EXPECT_EQ(Field(all, 1, "Summary").toString(), "第一") << "the first line on the account";
    EXPECT_EQ(Field(all, 2, "BillID").toLongLong(), uncommented);
    EXPECT_EQ(Field(all, 2, "Summary").toString(), "测试凭证") << "the voucher's own summary";
    const TDataPacket unlinked = Books().VoucherPick(cash, 3, false);
    // Of the three March vouchers on the account, the one tied to the cash line drops out and the
    // order of the rest stays.
    ASSERT_EQ(unlinked.Rows.size(), 2);
    EXPECT_EQ(Field(unlinked, 0, "BillID").toLongLong(), other);
}

TEST_F(CashierBooksTest, TheLockMigrationProtectsTheOpenings)
{
    // No TLedgerWriting is held here, so these are writes from outside the engine. Neither
    // statement has a WHERE, so if let through they would hit every opening in the table.
    for (const std::string& sql : {std::string("UPDATE AAAAAHV SET DebitTotal = 1"),
                                  "DELETE FROM " + std::string(kBankOpeningTable)}) {
        SCOPED_TRACE(sql);
        EXPECT_NE(sqlite3_exec(*db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The opening of 4800 given in SetUp is still there, read back as 480000 fen.
    EXPECT_EQ(Books().Opening(kStatement, {bank}), 480000);
}

}  // namespace
