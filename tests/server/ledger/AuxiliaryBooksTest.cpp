// The auxiliary books' server figures on a seeded random book with items on every line of the
// accounts that carry them, opening rows by item, unposted vouchers and red reversals: every
// figure against a plain recomputation from what the test wrote, and per account the sum over
// its items against the account's own kept figures.
#include "server/ledger/AuxiliaryBooks.h"
#include "server/ledger/BookQueries.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningItems.h"
#include "server/schema/AccountSetTables.h"
#include "server/schema/ItemIndexes.h"
#include "server/schema/Schema.h"
#include "server/storage/Statement.h"
#include "support/VoucherBook.h"

#include <gtest/gtest.h>

#include <QDate>

#include <array>
#include <cmath>
#include <random>

namespace {

// Figures are compared as whole fen, because a sum held as a double seldom equals another bit for
// bit. Rounding, not truncation, is needed: 0.29 * 100 comes out just under 29 and still has to
// give 29. llround rounds halves away from zero, so a red amount converts to the exact negative of
// its black one.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

// The kinds in the order of TAuxItems' members and the letters that name them.
enum TKind { kDepartment, kEmployee, kUnit, kProject };

// What the test remembers of one voucher line, the source of every recomputation. Items is indexed
// by TKind, with an empty string where the account carries no such kind. Amounts are in fen and
// turn negative on the lines of a red reversal.
struct TWrittenLine {
    QString Code;
    int Period = 0;
    bool Posted = false;
    QString Items[4]{};
    qint64 Debit = 0, Credit = 0;
};

// One opening row as the test wrote it. Balance keeps the same sign convention for every account,
// so a credit opening of 300.00 is -30000 even on a credit-side account; Side() turns it round
// where a book figure is compared.
struct TWrittenOpening {
    QString Code;
    QString Items[4]{};
    qint64 Balance = 0;  // debit minus credit
};

// Which kinds each account carries, as the account flags say.
struct TFlaggedAccount {
    const char* Code;
    std::vector<QChar> Kinds;
};

// No account carries both customers (C) and suppliers (S). The two share the unit slot of Items,
// so an account with both would have one pick overwrite the other.
const std::vector<TFlaggedAccount> kFlagged = {
    {"1122", {u'D', u'C'}}, {"2202", {u'E', u'S'}}, {"560202", {u'D', u'E', u'M'}}, {"560203", {u'D', u'M'}}};
// The accounts the random lines draw from. 101201 and 101202 carry no kind, so the vouchers also
// hold lines without items, which must not turn up in an item's book.
const std::vector<QString> kLeaves = {"101201", "101202", "1122", "2202", "560202", "560203"};

// Customers and suppliers both land in kUnit. Any letter not named here falls there too, so a new
// kind needs its own case.
int KindIndex(QChar letter)
{
    return letter == u'D' ? kDepartment : letter == u'E' ? kEmployee : letter == u'M' ? kProject : kUnit;
}

// PickItems draws random numbers in this order, so reordering the letters changes the whole book
// that the seed produces.
const std::vector<QChar> kLetters = {u'D', u'E', u'C', u'S', u'M'};

// The ids that lines and openings may use for a kind. Customers and suppliers have separate ids
// although they live in one table, which is how the tests can tell a supplier in a customer book.
// The number of ids also steers the random draws.
QStringList ItemsOf(QChar letter)
{
    if (letter == u'C')
        return {"00001", "00002", "00003"};
    if (letter == u'S')
        return {"00004", "00005"};
    return {"00001", "00002", "00003"};
}

// An account missing from kFlagged carries nothing, so the two cash-like leaves give false for
// every letter.
bool Carries(const QString& code, QChar letter)
{
    for (const TFlaggedAccount& account : kFlagged)
        if (code == account.Code)
            return std::find(account.Kinds.begin(), account.Kinds.end(), letter) != account.Kinds.end();
    return false;
}

// Each test builds the same random book twice over: in the database through Book, and in Lines and
// Openings as plain records. The books' functions read the first, while Movement, Opening and
// Matches add up the second. Whatever is written to one side must be written to the other, or
// every later comparison is off.
class AuxiliaryBooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        Book.Ledger(QStringLiteral("00000"));
        // The ids have to agree with ItemsOf. Department, employee and customer 00001 are used
        // there as well but are not inserted here; projects are inserted from 00001 on. isClient
        // is 1 for the customers and 2 for the suppliers.
        Exec("INSERT INTO AAAAABS (SelfID, CodeName, LongName) VALUES ('00002', '02', '销售部'), ('00003', '03', '采购部');"
             "INSERT INTO AAAAADG (SelfID, CodeName, LongName) VALUES ('00002', '002', '李四'), ('00003', '003', '王五');"
             "INSERT INTO AAAAABY (SelfID, CodeName, LongName, isClient) VALUES ('00002', 'C02', '华南客户', 1),"
             " ('00003', 'C03', '华北客户', 1), ('00004', 'S01', '甲供应商', 2), ('00005', 'S02', '乙供应商', 2);"
             "INSERT INTO AAAAAIJ (SelfID, CodeName, LongName) VALUES ('00001', 'P1', '一号工程'),"
             " ('00002', 'P2', '二号工程'), ('00003', 'P3', '三号工程')");
        for (const TFlaggedAccount& account : kFlagged)
            for (QChar kind : account.Kinds) {
                // Unlike the item slots, the flags keep customers and suppliers apart: C sets
                // CheckClient and S sets CheckBType.
                const char* flag = kind == u'D' ? "CheckDep" : kind == u'E' ? "CheckEType"
                                 : kind == u'C' ? "CheckClient" : kind == u'S' ? "CheckBType" : "CheckMType";
                Exec(QStringLiteral("UPDATE AAAAAGE SET %1 = 1 WHERE CodeName = '%2'").arg(flag, account.Code));
            }
    }

    // Takes several statements in one string; sqlite3_exec runs them in order and stops at the
    // first error. A failed assertion leaves this helper only, so the calling test goes on,
    // already marked as failed.
    void Exec(const QString& sql)
    {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(Book.Db(), sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }

    // Items for a line of the account: one of each kind it carries.
    void PickItems(std::mt19937& random, const QString& code, QString (&items)[4])
    {
        // Slots of kinds the account does not carry are left as they were, so the caller has to
        // pass empty ones.
        for (QChar letter : kLetters)
            if (Carries(code, letter)) {
                const QStringList ids = ItemsOf(letter);
                items[KindIndex(letter)] = ids[int(random() % ids.size())];
            }
    }

    void WriteOpenings(std::mt19937& random)
    {
        // 560203 is left out on purpose of the list, so one flagged account has movements but no
        // opening rows.
        for (const QString code : {"1122", "2202", "560202"})
            for (int n = 0; n < 3; ++n) {
                TWrittenOpening opening{code};
                PickItems(random, code, opening.Items);
                // From -500.00 to 1499.99, so openings fall on both the debit and the credit side.
                opening.Balance = qint64(random() % 200000) - 50000;
                // At most one opening row is kept per account and combination of items. A repeated
                // pick is dropped, not redrawn, so an account may end up with fewer than three
                // rows.
                bool duplicate = false;
                for (const TWrittenOpening& written : Openings)
                    duplicate |= written.Code == code && std::equal(std::begin(written.Items), std::end(written.Items),
                                                                     std::begin(opening.Items));
                if (duplicate)
                    continue;
                TOpeningItemRow row;
                row.AccountID = Book.AccountID(code);
                // Department, supplier, employee, customer, project.
                row.Items[0] = opening.Items[kDepartment];
                // TOpeningItemRow keeps suppliers and customers in separate places, 1 and 3, where
                // the test has one unit slot. For 560202, which carries neither, an empty string
                // goes to place 3.
                row.Items[Carries(code, u'S') ? 1 : 3] = opening.Items[kUnit];
                row.Items[2] = opening.Items[kEmployee];
                row.Items[4] = opening.Items[kProject];
                // The sign chooses the column and the amount is stored positive: a balance of
                // -12345 writes 123.45 into Figures[1].
                row.Figures[opening.Balance >= 0 ? 0 : 1] = std::llabs(opening.Balance) / 100.0;
                WriteOpeningItem(Book.Db(), TOpeningItemWrite::Insert, row);
                Openings.push_back(opening);
            }
    }

    // Three hundred vouchers in random states over twelve periods, a tenth of the posted ones
    // reversed in red, half of those posted.
    void BuildRandomBook()
    {
        // The fixed seed makes a failure repeatable. mt19937's sequence is laid down by the
        // standard and the draws use plain remainders, so the numbers do not depend on a library's
        // distributions. Adding or moving a draw changes everything after it.
        std::mt19937 random(20261227);
        WriteOpenings(random);
        ASSERT_FALSE(Openings.empty());
        for (int n = 0; n < 300; ++n) {
            const int period = int(random() % 12) + 1;
            // The cast relies on the values 0, 1 and 2 all being states of TBookState.
            const auto state = TBookState(random() % 3);
            std::vector<TBookLine> lines;
            std::vector<TWrittenLine> written;
            qint64 total = 0;
            // Adds one line to both sides at once: to lines for the database, in currency units,
            // and to written for the recomputation, in fen. The items are picked once and copied,
            // so the two cannot differ.
            const auto add = [&](const QString& code, qint64 debit, qint64 credit) {
                TWrittenLine line{code, period, state == TBookState::Posted};
                PickItems(random, code, line.Items);
                line.Debit = debit;
                line.Credit = credit;
                TBookLine bookLine{code, debit / 100.0, credit / 100.0, "随机"};
                bookLine.Department = line.Items[kDepartment];
                bookLine.Employee = line.Items[kEmployee];
                bookLine.Unit = line.Items[kUnit];
                bookLine.Project = line.Items[kProject];
                lines.push_back(bookLine);
                written.push_back(line);
            };
            // One to three debit lines of 0.01 to 5000.00 each, then a single credit line for
            // their total, so that every voucher balances.
            for (int debit = int(random() % 3) + 1; debit > 0; --debit) {
                const qint64 fen = qint64(random() % 500000) + 1;
                add(kLeaves[random() % kLeaves.size()], fen, 0);
                total += fen;
            }
            add(kLeaves[random() % kLeaves.size()], 0, total);
            // Days stop at 28, so the date exists in every month.
            const qint64 id = Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(period, int(random() % 28) + 1),
                                              lines, state);
            Lines.insert(Lines.end(), written.begin(), written.end());
            // The one-in-ten draw happens for posted vouchers alone, as the condition stops at the
            // first part for the others.
            if (state != TBookState::Posted || random() % 10 != 0)
                continue;
            // The reversal falls in the voucher's own period or a later one of the year. For
            // period 10 the remainder is taken by 3, giving 10 to 12; for period 12 it is taken by
            // 1, giving 12 again.
            const int redPeriod = period + int(random() % (13 - period));
            // Day 28 is never before the voucher's own day, which is at most 28, even when both
            // are in one period.
            const qint64 red = Book.Ledger(QStringLiteral("00000")).RedReverse(id, Book.DateOf(redPeriod, 28));
            const bool postRed = random() % 2 == 0;
            if (postRed) {
                // The red voucher is audited first and then posted. When it is left alone, its
                // lines count only in the figures with unposted vouchers, which is why Posted
                // below follows postRed.
                Book.Ledger(TVoucherBook::kSupervisor).ChangeState(TReviewAction::Audit, red);
                Book.Ledger(TVoucherBook::kSupervisor).ChangeState(TReviewAction::Post, red);
            }
            // Works on copies, so the original lines stay in Lines. A reversal negates the amount
            // on its own side: a debit of 500.00 becomes a debit of -500.00, not a credit of
            // 500.00, and the debit and credit totals depend on that difference.
            for (TWrittenLine line : written) {
                line.Period = redPeriod;
                line.Posted = postRed;
                line.Debit = -line.Debit;
                line.Credit = -line.Credit;
                Lines.push_back(line);
            }
        }
    }

    // Account-item rows and the three-column rows of each item against the lines written; the
    // sum over an account's items is the account's own opening, movement and closing from the
    // kept balances.
    void CheckAccountItemBooks()
    {
        for (const TFlaggedAccount& account : kFlagged)
            for (QChar letter : account.Kinds)
                for (const bool withUnposted : {false, true})
                    for (const auto& [first, last] : kRanges) {
                        const QString code = account.Code;
                        SCOPED_TRACE(QStringLiteral("%1 %2 periods %3-%4 unposted %5").arg(code).arg(letter).arg(first)
                                         .arg(last).arg(withUnposted).toStdString());
                        const QString accountId = Book.AccountID(code);
                        TAuxBookCondition condition{letter, accountId, {}, {}, first, last, withUnposted};
                        const TDataPacket rows = AccountItemRows(Book.Db(), condition);
                        qint64 openings = 0, debits = 0, credits = 0;
                        for (const QString& item : ItemsOf(letter)) {
                            const TAuxItems items = ItemOfKind(letter, item);
                            const int row = RowOf(rows, item);
                            // An item may be missing from the book if its balance at the end of
                            // the last period is zero. Asking for the opening of last + 1 gives
                            // that balance; 13 is fine here, since Opening compares period numbers
                            // and makes no date of them.
                            if (row < 0) {
                                EXPECT_EQ(Opening(code, items, last + 1, withUnposted), 0) << item.toStdString();
                                continue;
                            }
                            const auto movement = Movement(code, items, first, last, withUnposted);
                            EXPECT_EQ(Fen(Field(rows, row, "NDEBITTTL").toDouble()), movement[0]) << item.toStdString();
                            EXPECT_EQ(Fen(Field(rows, row, "NLENDTTL").toDouble()), movement[1]) << item.toStdString();
                            // The figures are asked for as of a day, so the opening of period 4 is
                            // the state on the last day of period 3.
                            const TOpeningFigures opening =
                                ItemOpeningFigures(Book.Db(), accountId, items, LastDayBefore(first), withUnposted);
                            EXPECT_EQ(opening.Balance, Opening(code, items, first, withUnposted));
                            openings += opening.Balance;
                            debits += movement[0];
                            credits += movement[1];

                            TAuxBookCondition three{letter, accountId, items, {}, first, last, withUnposted};
                            const TDataPacket periods = ThreeColumnRows(Book.Db(), three);
                            // Indexed by period number, with place 0 unused. Periods without a row
                            // keep their zeros and are then compared too, so a period left out of
                            // the book passes only when nothing moved in it.
                            std::array<std::array<qint64, 2>, 13> byPeriod{};
                            for (int p = 0; p < int(periods.Rows.size()); ++p) {
                                const int period = Field(periods, p, "period").toInt();
                                // Has to stop the check rather than just record a failure, because
                                // the period is used as an index on the next line.
                                ASSERT_TRUE(period >= first && period <= last);
                                byPeriod[period] = {Fen(Field(periods, p, "DEBITTOTAL").toDouble()),
                                                    Fen(Field(periods, p, "LENDTOTAL").toDouble())};
                            }
                            for (int p = first; p <= last; ++p)
                                EXPECT_EQ(byPeriod[p], Movement(code, items, p, p, withUnposted)) << "period " << p;
                        }
                        // The loop above looks up expected items only; this one catches rows that
                        // should not be there, such as supplier 00004 in a customer book.
                        for (int row = 0; row < int(rows.Rows.size()); ++row)
                            EXPECT_TRUE(ItemsOf(letter).contains(Field(rows, row, "SelfID").toString()));
                        // The sums can match because PickItems gives every line of the account an
                        // item of each kind it carries, so each line is counted under exactly one
                        // item of the letter.
                        const TOpeningFigures own =
                            OpeningFigures(Book.Db(), accountId, LastDayBefore(first), withUnposted);
                        EXPECT_EQ(openings, own.Balance);
                        // December needs its own date because there is no period 13 to step back
                        // from. For last = 4 it is the day before period 5 begins.
                        const QString lastDay = last == 12 ? Book.DateOf(12, 31) : LastDayBefore(last + 1);
                        const TOpeningFigures closing = OpeningFigures(Book.Db(), accountId, lastDay, withUnposted);
                        // Debits less credits raise a debit-side balance and lower a credit-side
                        // one. For 2202 with an opening of 500.00, debits of 100.00 and credits of
                        // 300.00, it is 500 - (100 - 300) = 700.00.
                        EXPECT_EQ(openings + Side(code) * (debits - credits), closing.Balance);
                    }
    }

    // An empty field of the restriction sets no limit, so an entirely empty one matches every
    // line. The pointers must stay in the order of TKind, since they are compared with Items place
    // by place.
    static bool Matches(const QString (&items)[4], const TAuxItems& restriction)
    {
        const QString* wanted[4] = {&restriction.Department, &restriction.Employee, &restriction.Unit,
                                    &restriction.Project};
        for (int k = 0; k < 4; ++k)
            if (!wanted[k]->isEmpty() && items[k] != *wanted[k])
                return false;
        return true;
    }

    // Debit and credit of the code's lines for the items in the periods.
    std::array<qint64, 2> Movement(const QString& code, const TAuxItems& items, int first, int last,
                                   bool withUnposted) const
    {
        // When last is below first, as for the time before period 1, no line qualifies and both
        // sums stay zero.
        std::array<qint64, 2> sums{0, 0};
        for (const TWrittenLine& line : Lines)
            if (line.Code == code && line.Period >= first && line.Period <= last && (line.Posted || withUnposted)
                && Matches(line.Items, items)) {
                sums[0] += line.Debit;
                sums[1] += line.Credit;
            }
        return sums;
    }

    qint64 OpeningRows(const QString& code, const TAuxItems& items) const
    {
        // Debit minus credit whatever the account's side; the caller applies Side().
        qint64 balance = 0;
        for (const TWrittenOpening& opening : Openings)
            if (opening.Code == code && Matches(opening.Items, items))
                balance += opening.Balance;
        return balance;
    }

    // Accounts beginning with 1 or 5 have their balance on the debit side, the others on the
    // credit side: 1122 and 560202 give 1, 2202 gives -1.
    static int Side(const QString& code)
    {
        return code.startsWith('1') || code.startsWith('5') ? 1 : -1;
    }

    // The opening of the code for the items at the start of a period, on the account's side.
    qint64 Opening(const QString& code, const TAuxItems& items, int period, bool withUnposted) const
    {
        // Opening rows plus everything before the period, turned to the account's side. For 2202
        // with opening rows of -30000, earlier debits of 10000 and earlier credits of 25000, it is
        // -(-30000 + 10000 - 25000) = 45000, a credit balance of 450.00.
        const auto before = Movement(code, items, 1, period - 1, withUnposted);
        return Side(code) * (OpeningRows(code, items) + before[0] - before[1]);
    }

    QString LastDayBefore(int period) const
    {
        // Date arithmetic takes care of the month lengths and of the step back into the previous
        // year for period 1.
        return QDate::fromString(Book.DateOf(period), Qt::ISODate).addDays(-1).toString(Qt::ISODate);
    }

    // Restricts one kind and leaves the other fields empty, which Matches reads as no limit.
    static TAuxItems ItemOfKind(QChar letter, const QString& id)
    {
        TAuxItems items;
        QString* fields[4] = {&items.Department, &items.Employee, &items.Unit, &items.Project};
        *fields[KindIndex(letter)] = id;
        return items;
    }

    // SelfID holds an item id in the account-item rows and an account id in the item-account rows,
    // so the caller must pass the matching sort of id. Returns -1 when there is no such row.
    static int RowOf(const TDataPacket& packet, const QString& selfId)
    {
        for (int row = 0; row < int(packet.Rows.size()); ++row)
            if (Field(packet, row, "SelfID").toString() == selfId)
                return row;
        return -1;
    }

    // Book is built on Fixture, so Fixture has to be declared before it; it is then also destroyed
    // after it.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::vector<TWrittenLine> Lines;
    std::vector<TWrittenOpening> Openings;
    // The whole year, a single period and a stretch in the middle. The first has nothing before
    // it; the other two also exercise the movements carried in from earlier periods.
    const std::vector<std::pair<int, int>> kRanges = {{1, 12}, {4, 4}, {3, 9}};
};

}  // namespace

// Item-account rows: per item, one row per account it touches with the movements of the periods
// and of the year before them; the opening per row from the item's opening rows and lines.
TEST_F(AuxiliaryBooks, ItemAccountRowsEqualARecomputationFromTheLines)
{
    BuildRandomBook();
    for (QChar letter : kLetters)
        for (const QString& item : ItemsOf(letter))
            for (const bool withUnposted : {false, true})
                for (const auto& [first, last] : kRanges) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 periods %3-%4 unposted %5").arg(letter).arg(item).arg(first)
                                     .arg(last).arg(withUnposted).toStdString());
                    // The reverse of the account-item condition: the account is left empty and the
                    // item is fixed.
                    TAuxBookCondition condition{letter, QString(), ItemOfKind(letter, item), {}, first, last, withUnposted};
                    const TDataPacket rows = ItemAccountRows(Book.Db(), condition);
                    int expectedRows = 0;
                    for (const QString& code : kLeaves) {
                        if (!Carries(code, letter))
                            continue;
                        // Lines before the first period count as well, and so do opening rows, so
                        // an account can have a row with no movement in the periods asked for.
                        // Amounts play no part: lines that cancel out still make the account
                        // touched.
                        const bool touched = std::any_of(Lines.begin(), Lines.end(), [&](const TWrittenLine& line) {
                            return line.Code == code && line.Period <= last && (line.Posted || withUnposted)
                                   && Matches(line.Items, condition.Items);
                        }) || std::any_of(Openings.begin(), Openings.end(), [&](const TWrittenOpening& opening) {
                            return opening.Code == code && Matches(opening.Items, condition.Items);
                        });
                        const int row = RowOf(rows, Book.AccountID(code));
                        // Checks both ways, a missing row and an unwanted one, and stops before a
                        // row of -1 could be read.
                        ASSERT_EQ(row >= 0, touched) << code.toStdString();
                        if (!touched)
                            continue;
                        ++expectedRows;
                        const auto movement = Movement(code, condition.Items, first, last, withUnposted);
                        const auto before = Movement(code, condition.Items, 1, first - 1, withUnposted);
                        EXPECT_EQ(Fen(Field(rows, row, "NDEBITTTL").toDouble()), movement[0]);
                        EXPECT_EQ(Fen(Field(rows, row, "NLENDTTL").toDouble()), movement[1]);
                        EXPECT_EQ(Fen(Field(rows, row, "BDEBITTTL").toDouble()), before[0]);
                        EXPECT_EQ(Fen(Field(rows, row, "BLENDTTL").toDouble()), before[1]);
                        EXPECT_EQ(Field(rows, row, "CodeName").toString(), code);
                        const TOpeningFigures opening = ItemOpeningFigures(
                            Book.Db(), Book.AccountID(code), condition.Items, LastDayBefore(first), withUnposted);
                        EXPECT_EQ(opening.Balance, Opening(code, condition.Items, first, withUnposted));
                        // Debit and Credit of the opening figures are the year's movements before
                        // the first period. The opening rows enter Balance alone.
                        EXPECT_EQ(opening.Debit, before[0]);
                        EXPECT_EQ(opening.Credit, before[1]);
                    }
                    // Catches rows for accounts the loop skipped, such as one that does not carry
                    // the kind.
                    EXPECT_EQ(int(rows.Rows.size()), expectedRows);
                }
}

// Account-item rows and the three-column rows of each item; the sum over an account's items is
// the account's own opening, movement and closing from the kept balances.
TEST_F(AuxiliaryBooks, AccountItemRowsAddUpToTheAccountsOwnFigures)
{
    BuildRandomBook();
    CheckAccountItemBooks();
}

// A set written before the item indexes, with blanks around the item ids of its lines (posted
// ones too) and opening rows, gets the indexes when it is opened, its books the same figures and
// its posted lines their guard again.
TEST_F(AuxiliaryBooks, ASetFromBeforeTheItemIndexesGetsThemAndKeepsItsFigures)
{
    BuildRandomBook();
    const std::vector<std::string>& migrations = AccountSetMigrations();
    // The migrations are found by their text, so the test does not depend on their place in the
    // list.
    const auto itemIndexes = std::find(migrations.begin(), migrations.end(), ItemIndexesMigration());
    ASSERT_NE(itemIndexes, migrations.end());
    // The guard trigger has to go before the updates, which also change posted lines. A line with
    // one item gets blanks in its other, empty columns too, so the migration must turn ids of
    // blanks alone back into empty ones as well as trim real ids.
    Exec(QStringLiteral("DROP INDEX AAAAAHO_account_ClientID; DROP INDEX AAAAAHO_account_PersonID;"
                        " DROP INDEX AAAAAHO_account_ProjectID; DROP INDEX AAAAAHO_account_ItemsID;"
                        " DROP INDEX OpeningItem_account_unit;"
                        " DROP TRIGGER AAAAAHO_guard_update;"
                        " UPDATE AAAAAHO SET ClientID = ' ' || ClientID || '  ', ProjectID = ProjectID || ' ',"
                        " PersonID = '  ' || PersonID WHERE ClientID <> '' OR ProjectID <> '' OR PersonID <> '';"
                        " UPDATE OpeningItem SET client2id = ' ' || client2id, ClientID = ClientID || ' ',"
                        " BranchID = ' ' || BranchID WHERE client2id <> '' OR ClientID <> '' OR BranchID <> '';"));
    // The set as it stood before the item indexes, as far as they are concerned: their two
    // migrations run on it in one unit as an upgrade runs them. The later migrations ran on it
    // once already and add tables and columns that cannot be added twice.
    ASSERT_EQ(*std::next(itemIndexes), OpeningUnitIndexMigration());
    // The line break before the last semicolon keeps COMMIT a statement of its own even if the
    // migration text ends in a line comment.
    Exec(QString::fromStdString("BEGIN; " + ItemIndexesMigration() + OpeningUnitIndexMigration() + "\n; COMMIT;"));

    // All five were dropped above, so finding them means the two migrations made them.
    TStatement indexes(Book.Db(), "SELECT count(*) FROM sqlite_master WHERE type = 'index'"
                                  " AND name IN ('AAAAAHO_account_ClientID', 'AAAAAHO_account_PersonID',"
                                  " 'AAAAAHO_account_ProjectID', 'AAAAAHO_account_ItemsID', 'OpeningItem_account_unit')");
    EXPECT_EQ(indexes.Scalar().toInt(), 5);
    // Both columns were padded in front, so a leading blank shows an id that was not trimmed; an
    // id of blanks alone matches as well.
    TStatement padded(Book.Db(), "SELECT count(*) FROM AAAAAHO WHERE ClientID LIKE ' %' OR PersonID LIKE ' %'");
    EXPECT_EQ(padded.Scalar().toInt(), 0);
    // Lines and Openings still hold the ids without blanks, so the figures agree only if the
    // stored ids are found under their plain form again.
    CheckAccountItemBooks();
    // The update has to be refused by the guard trigger. It would succeed if the trigger had not
    // come back, or if the book held no posted voucher to select.
    EXPECT_NE(sqlite3_exec(Book.Db(),
                           "UPDATE AAAAAHO SET ClientID = '00009' WHERE BillID IN"
                           " (SELECT BillID FROM AAAAAHR WHERE trim(AccountE) <> '')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
}

// The entry rows of the detail listings come in blocks of one account (XK) or item (KX), period
// by period, and add up to the books' own rows.
TEST_F(AuxiliaryBooks, DetailEntriesAddUpToTheBookRows)
{
    BuildRandomBook();
    TAuxBookCondition condition{u'C', QString(), ItemOfKind(u'C', "00002"), {}, 3, 9, true};
    // XK runs first with the customer fixed, so SelfID is an account. KX then swaps the condition
    // to one account with all its customers, so SelfID is an item. The book compared with is
    // chosen to match.
    for (const QString form : {"XK", "KX"}) {
        SCOPED_TRACE(form.toStdString());
        if (form == "KX") {
            condition.AccountID = Book.AccountID("1122");
            condition.Items = {};
        }
        const TDataPacket book = form == "XK" ? ItemAccountRows(Book.Db(), condition)
                                              : AccountItemRows(Book.Db(), condition);
        const TDataPacket entries = AuxDetailEntries(Book.Db(), form, condition);
        QMap<QString, std::array<qint64, 2>> sums;
        QString block;
        int period = 0;
        QSet<QString> finished;
        for (int row = 0; row < int(entries.Rows.size()); ++row) {
            const QString self = Field(entries, row, "SelfID").toString();
            // A change of SelfID closes the block before it. With rows A, A, B, A the fourth
            // fails, because A was closed when B began. The period starts again at 0, as each
            // block runs through the periods on its own.
            if (self != block) {
                ASSERT_FALSE(finished.contains(self)) << "blocks come together";
                finished.insert(block);
                block = self;
                period = 0;
            }
            EXPECT_GE(Field(entries, row, "PERIOD").toInt(), period);
            period = Field(entries, row, "PERIOD").toInt();
            EXPECT_TRUE(Field(entries, row, "SUMMARY").toString().startsWith(' '));
            EXPECT_GT(Field(entries, row, "BillID").toLongLong(), 0);
            // A new key starts with zeros in both places, so the first entry needs no special
            // case.
            sums[self][0] += Fen(Field(entries, row, "DEBITTOTAL").toDouble());
            sums[self][1] += Fen(Field(entries, row, "LENDTOTAL").toDouble());
        }
        // Without any entries the loop below would check nothing and still pass.
        EXPECT_FALSE(sums.isEmpty());
        // Goes from the entries to the book and not back: an item or account with an opening but
        // no line in the periods has a book row and no entries.
        for (auto it = sums.begin(); it != sums.end(); ++it) {
            const int row = RowOf(book, it.key());
            ASSERT_GE(row, 0);
            EXPECT_EQ(it.value()[0], Fen(Field(book, row, "NDEBITTTL").toDouble()));
            EXPECT_EQ(it.value()[1], Fen(Field(book, row, "NLENDTTL").toDouble()));
        }
    }
}

// Chosen items limit an account-item book to the live ones among them, with or without figures;
// a deleted one is left out, and an unknown kind or periods out of order are refused.
TEST_F(AuxiliaryBooks, ChosenItemsAndBadConditions)
{
    BuildRandomBook();
    Exec("UPDATE AAAAABY SET deleted = 1 WHERE SelfID = '00003'");
    EXPECT_EQ(AuxChosenItems("'00001', '00003','00004'"), (QStringList{"00001", "00003", "00004"}));
    // The id 00000 stands for no choice and gives an empty list, the same as an empty text.
    EXPECT_TRUE(AuxChosenItems("'00000'").isEmpty());
    EXPECT_TRUE(AuxChosenItems("").isEmpty());
    TAuxBookCondition condition{u'C', Book.AccountID("1122"), {}, AuxChosenItems("'00001','00003','00004'"), 1, 12};
    const TDataPacket rows = AccountItemRows(Book.Db(), condition);
    ASSERT_EQ(rows.Rows.size(), 1u);  // a supplier is no customer, and 00003 is deleted
    EXPECT_EQ(Field(rows, 0, "SelfID").toString(), "00001");

    // A valid condition gives no error; it is then spoiled in one respect at a time.
    EXPECT_TRUE(AuxBookConditionError(condition).isEmpty());
    condition.StartPeriod = 5;
    condition.EndPeriod = 3;
    EXPECT_EQ(AuxBookConditionError(condition), "您选择的开始会计期间不能大于结束会计期间！");
    // The periods are put in order again, so that the unknown kind alone can cause the refusal.
    condition.StartPeriod = 1;
    condition.Kind = u'X';
    EXPECT_FALSE(AuxBookConditionError(condition).isEmpty());

    // Only the accounts carrying the kind are offered.
    const TDataPacket accounts = AuxBookAccounts(Book.Db(), u'M');
    QStringList codes;
    for (int row = 0; row < int(accounts.Rows.size()); ++row)
        codes << Field(accounts, row, "CodeName").toString();
    // The list is compared in order too, so the accounts are expected by ascending code. 1122 and
    // 2202 have no project flag and must be missing.
    EXPECT_EQ(codes, (QStringList{"560202", "560203"}));
}
