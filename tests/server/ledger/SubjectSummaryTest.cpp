// The subject summary and balance tables on a seeded random book: every figure of every
// condition against a plain recomputation from the openings and the voucher lines the test
// wrote, the table agreeing with the trial balance and the kept balances when nothing limits
// it, the voucher counts, the refusals, and 5030 over the transport.
#include "server/ledger/AccountFigures.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/SubjectSummary.h"
#include "server/ledger/TrialBalance.h"
#include "server/storage/Statement.h"
#include "support/RandomBook.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>

namespace {

// Writes a random book through the ledger, then works out the summary a second time in plain loops
// over the same vouchers and compares the two row by row. BuildRandomBook must run first, since it
// fills Opening and Written, which Expected and ExpectedCounts read. Passes decides whether a
// voucher meets the limits and Place whether it lies before, in or after the range; together they
// decide which columns it reaches. Amounts are compared as whole fen, rounded because a product
// such as 12.34 * 100 need not be exact in a double.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

// BillID, Lines and Sign must stay the first three members, because BuildRandomBook fills them by
// position and leaves the rest to their defaults. The amounts in Lines carry no reversal sign;
// Sign is applied when they are summed.
struct TWrittenVoucher {
    qint64 BillID = 0;
    std::vector<TBookLine> Lines;
    int Sign = 1;  // -1 for a red reversal
    // Read back from the header once the book is written.
    int Period = 0, Type = 0, Number = 0, Attachments = 0;
    QString Date{}, Maker{};
    bool Posted = false;
};

// Figures are in fen. Opening is one signed net, debit less credit, so a credit balance is
// negative. FiguresOf fills the members by position, so their order matters there.
struct TExpected {
    qint64 Opening = 0, Debit = 0, Credit = 0, YearDebit = 0, YearCredit = 0;
    bool operator==(const TExpected&) const = default;
};

// Lets a failed EXPECT_EQ print the figures instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TExpected& e)
{
    return out << e.Opening << " " << e.Debit << "/" << e.Credit << " year " << e.YearDebit << "/" << e.YearCredit;
}

// Reduces a row to its five amounts, so one comparison covers them and a failure prints both sides
// together.
TExpected FiguresOf(const TSubjectSummaryRow& row)
{
    return {row.Opening, row.Debit, row.Credit, row.YearDebit, row.YearCredit};
}

class SubjectSummaryTest : public ::testing::Test {
protected:
    // The random book by two makers of two types, with attachments; each voucher's header as
    // the ledger wrote it.
    void BuildRandomBook()
    {
        const TRandomBook written = WriteRandomBook(Book, 20261226, 200, true);
        Opening = written.Opening;
        for (const TRandomVoucher& voucher : written.Vouchers)
            Written.push_back({voucher.BillID, voucher.Lines, voucher.Sign});
        // Number, maker and posted state are read back rather than predicted, so the expectations
        // rest on the headers as stored. A voucher counts as posted when AccountE is not blank.
        TStatement header(Book.Db(), "SELECT Period, CountType, VoucherNo, AdjunctCount, Date, AuditingMan,"
                                     " trim(AccountE) <> '' FROM AAAAAHR WHERE BillID = ?");
        for (TWrittenVoucher& voucher : Written) {
            // The statement is prepared once for the whole loop. SQLite refuses new bindings on a
            // statement that has been stepped until it is reset.
            header.Reset();
            header.Bind(voucher.BillID);
            // A failed ASSERT leaves only this function, so callers wrap it in
            // ASSERT_NO_FATAL_FAILURE to stop as well.
            ASSERT_TRUE(header.Step());
            voucher.Period = int(header.Integer(0));
            voucher.Type = int(header.Integer(1));
            voucher.Number = int(header.Integer(2));
            voucher.Attachments = int(header.Integer(3));
            voucher.Date = header.Text(4);
            voucher.Maker = header.Text(5);
            voucher.Posted = header.Integer(6) != 0;
        }
    }

    static bool TouchesOn(const TWrittenVoucher& voucher, const QStringList& accountIds, bool debitSide,
                          const TVoucherBook& book)
    {
        // One line with a nonzero amount on the asked side is enough. An account's ID begins with
        // its parent's ID, so a limit on 1012 also catches a line on 101201.
        for (const TBookLine& line : voucher.Lines)
            for (const QString& id : accountIds)
                if ((debitSide ? line.Debit : line.Credit) != 0 && book.AccountID(line.AccountCode).startsWith(id))
                    return true;
        return false;
    }

    // Whether the voucher passes every limit of the condition but the range of periods or dates.
    bool Passes(const TWrittenVoucher& voucher, const TSubjectSummaryCondition& c) const
    {
        // State 0 keeps posted vouchers and 1 unposted ones; 2 passes both tests and keeps either
        // kind.
        if ((c.VoucherState == 0 && !voucher.Posted) || (c.VoucherState == 1 && voucher.Posted))
            return false;
        // A type of zero and an empty maker mean no limit.
        if ((c.VoucherTypeID && voucher.Type != c.VoucherTypeID) || (!c.MakerID.isEmpty() && voucher.Maker != c.MakerID))
            return false;
        // RangeStart and RangeEnd hold voucher numbers only when the condition is not by dates;
        // otherwise Place reads them as dates. An empty end leaves that side open.
        if (!c.ByDates && ((!c.RangeStart.isEmpty() && voucher.Number < c.RangeStart.toInt())
                           || (!c.RangeEnd.isEmpty() && voucher.Number > c.RangeEnd.toInt())))
            return false;
        // Only sides that name accounts are collected. An unset side must not count as passed, or
        // it would satisfy an either-or condition by itself. Comparing with the exclude flag
        // inverts the result: a voucher that touches an excluded account gives true != true, which
        // is false.
        std::vector<bool> limits;
        if (!c.DebitAccountIDs.isEmpty())
            limits.push_back(TouchesOn(voucher, c.DebitAccountIDs, true, Book) != c.ExcludeDebitAccounts);
        if (!c.CreditAccountIDs.isEmpty())
            limits.push_back(TouchesOn(voucher, c.CreditAccountIDs, false, Book) != c.ExcludeCreditAccounts);
        if (limits.size() == 2)
            return c.EitherAccountLimit ? limits[0] || limits[1] : limits[0] && limits[1];
        return limits.empty() || limits[0];
    }

    // -1 before the range, 0 within it, 1 after it.
    static int Place(const TWrittenVoucher& voucher, const TSubjectSummaryCondition& c)
    {
        // Dates are compared as text, which gives calendar order because year, month and day come
        // in that order at fixed width. Both ends belong to the range.
        if (c.ByDates)
            return voucher.Date < c.RangeStart ? -1 : voucher.Date > c.RangeEnd ? 1 : 0;
        // Period 0 stands for periods 1 to 12, so no voucher then falls before the range and the
        // opening stays the book's own.
        const int first = c.Period == 0 ? 1 : c.Period, last = c.Period == 0 ? 12 : c.Period;
        return voucher.Period < first ? -1 : voucher.Period > last ? 1 : 0;
    }

    // Adds up the leaves under the account, so a parent needs no separate rule. For period 5, a
    // passing March debit of 10.00 adds 1000 to Opening and to YearDebit but nothing to Debit; the
    // same line in May adds 1000 to Debit and YearDebit; in June it adds nothing.
    TExpected Expected(const QString& accountId, const TSubjectSummaryCondition& c) const
    {
        TExpected sums;
        // The book's openings belong to no voucher, so they count in full whatever type, maker or
        // account limit is set.
        for (const QString& leaf : kLeaves)
            if (Book.AccountID(leaf).startsWith(accountId))
                sums.Opening += Opening.value(leaf);
        for (const TWrittenVoucher& voucher : Written) {
            const int place = Place(voucher, c);
            if (place > 0 || !Passes(voucher, c))
                continue;
            for (const TBookLine& line : voucher.Lines) {
                if (!Book.AccountID(line.AccountCode).startsWith(accountId))
                    continue;
                // A red reversal stays on its own side with a negative amount: a reversed debit of
                // 50.00 is -5000 in debit, not 5000 in credit. Netting would give the same balance
                // but different movement columns.
                const qint64 debit = voucher.Sign * Fen(line.Debit), credit = voucher.Sign * Fen(line.Credit);
                if (place < 0)
                    sums.Opening += debit - credit;
                else {
                    sums.Debit += debit;
                    sums.Credit += credit;
                }
                // The year columns take vouchers before the range as well as those in it.
                sums.YearDebit += debit;
                sums.YearCredit += credit;
            }
        }
        return sums;
    }

    // Returns vouchers, posted vouchers and attachments, in that order. Unlike the year columns,
    // the counts leave out vouchers before the range.
    std::array<int, 3> ExpectedCounts(const TSubjectSummaryCondition& c) const
    {
        std::array<int, 3> counts{};
        for (const TWrittenVoucher& voucher : Written)
            if (Place(voucher, c) == 0 && Passes(voucher, c)) {
                ++counts[0];
                counts[1] += voucher.Posted;
                counts[2] += voucher.Attachments;
            }
        return counts;
    }

    const std::vector<QString>& kLeaves = RandomBookLeaves();
    TServerFixture Fixture;
    // Built from Fixture, so it must be declared after it.
    TVoucherBook Book{Fixture};
    // Signed opening balance in fen by leaf account code, positive for debit.
    QHash<QString, qint64> Opening;
    std::vector<TWrittenVoucher> Written;
};

TSubjectSummaryCondition Condition(int period, int state)
{
    TSubjectSummaryCondition condition;
    condition.Period = period;
    condition.VoucherState = state;
    return condition;
}

}  // namespace

// Every limit applies alike to the opening, the range and the year columns; parents are the sums
// of their children; the counts are those of the vouchers in the range.
TEST_F(SubjectSummaryTest, EveryFigureOfEveryConditionEqualsARecomputation)
{
    ASSERT_NO_FATAL_FAILURE(BuildRandomBook());
    std::vector<std::pair<const char*, TSubjectSummaryCondition>> cases;
    cases.push_back({"the year, posted", Condition(0, 0)});
    cases.push_back({"period 5, posted", Condition(5, 0)});
    cases.push_back({"period 5, every state", Condition(5, 2)});
    cases.push_back({"period 3, unposted", Condition(3, 1)});
    // The one variable c is reassigned from Condition before most cases so that limits do not
    // carry over. The case that adds a credit limit is the exception and builds on the debit limit
    // before it.
    TSubjectSummaryCondition c = Condition(0, 0);
    c.VoucherTypeID = 4;
    c.MakerID = TVoucherBook::kOwnOnly;
    cases.push_back({"type and maker", c});
    c = Condition(0, 2);
    c.ByDates = true;
    // The range starts and ends inside a month, so March vouchers are divided between the opening
    // and the range, which whole periods cannot show.
    c.RangeStart = Book.DateOf(3, 10);
    c.RangeEnd = Book.DateOf(7, 20);
    cases.push_back({"a date range", c});
    c = Condition(4, 0);
    c.VoucherTypeID = 1;
    // The number limit also holds for earlier periods: a voucher of period 2 reaches the opening
    // only if its own number is from 2 to 5.
    c.RangeStart = "2";
    c.RangeEnd = "5";
    cases.push_back({"a number range", c});
    c = Condition(0, 0);
    c.RangeEnd = "3";
    cases.push_back({"numbers up to 3", c});
    c = Condition(0, 0);
    c.DebitAccountIDs = {Book.AccountID("1012")};
    cases.push_back({"debit contains a parent", c});
    // DebitAccountIDs is still set here, which makes this a condition with two sides.
    c.CreditAccountIDs = {Book.AccountID("3001")};
    c.ExcludeCreditAccounts = true;
    c.EitherAccountLimit = true;
    cases.push_back({"debit contains or credit excludes", c});
    c = Condition(6, 2);
    c.DebitAccountIDs = {Book.AccountID("5602")};
    c.ExcludeDebitAccounts = true;
    c.CreditAccountIDs = {Book.AccountID("1122"), Book.AccountID("101202")};
    cases.push_back({"debit excludes and credit contains", c});
    for (auto& [name, condition] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SubjectSummaryConditionError(condition).isEmpty());
        const TSubjectSummary summary = SubjectSummary(Book.Db(), condition);
        // Without rows the loop below would check nothing and still pass.
        ASSERT_FALSE(summary.Rows.empty());
        QString previous;
        for (const TSubjectSummaryRow& row : summary.Rows) {
            // Strictly rising IDs show both the order and that no account appears twice. The first
            // comparison is against an empty string, which sorts before any ID.
            EXPECT_LT(previous, row.SelfID);
            previous = row.SelfID;
            EXPECT_EQ(FiguresOf(row), Expected(row.SelfID, condition)) << row.CodeName.toStdString();
            // Each level adds five characters to the ID, so an ID of 15 characters is at level 3.
            EXPECT_EQ(row.NodeIndex, row.SelfID.size() / 5) << row.CodeName.toStdString();
        }
        const std::array<int, 3> counts = ExpectedCounts(condition);
        EXPECT_EQ(summary.Vouchers, counts[0]);
        EXPECT_EQ(summary.Posted, counts[1]);
        EXPECT_EQ(summary.Attachments, counts[2]);
        // Guards against a condition that matches no voucher, where the counts would agree merely
        // as zeros.
        EXPECT_GT(summary.Vouchers, 0);
    }
}

// With nothing to limit the posted vouchers, each period's table agrees with the trial balance of
// that period and with the kept balances, account by account.
TEST_F(SubjectSummaryTest, TheBalanceTableAgreesWithTheTrialBalance)
{
    ASSERT_NO_FATAL_FAILURE(BuildRandomBook());
    for (const int period : {1, 6, 12}) {
        SCOPED_TRACE(period);
        TTrialBalanceCondition trial;
        trial.FirstPeriod = trial.LastPeriod = period;
        // The summary is not limited by level here, so the trial balance must return every depth
        // for the row counts to match.
        trial.Depth = TTrialBalanceCondition::kAllDepths;
        QHash<QString, TTrialBalanceRow> trialRows;
        for (const TTrialBalanceRow& row : TrialBalance(Book.Db(), trial))
            trialRows.insert(row.SelfID, row);
        const TSubjectSummary summary = SubjectSummary(Book.Db(), Condition(period, 0));
        // Equal sizes matter because the lookup below inserts an empty row for an unknown ID
        // instead of failing.
        ASSERT_EQ(summary.Rows.size(), std::size_t(trialRows.size()));
        for (const TSubjectSummaryRow& row : summary.Rows) {
            const TTrialBalanceRow& t = trialRows[row.SelfID];
            EXPECT_EQ(row.Debit, t.DebitNow) << row.CodeName.toStdString();
            EXPECT_EQ(row.Credit, t.CreditNow) << row.CodeName.toStdString();
            const qint64 closing = row.Opening + row.Debit - row.Credit;
            if (row.NodeSum == 0) {  // a parent's trial balance splits its children's sides
                // The trial balance keeps a balance on one of two sides; debit less credit brings
                // back the signed figure, so 0 and 500 become -500.
                EXPECT_EQ(row.Opening, t.DebitBegin - t.CreditBegin) << row.CodeName.toStdString();
                EXPECT_EQ(closing, t.DebitEnd - t.CreditEnd) << row.CodeName.toStdString();
            }
            // Checked for parents too, since it compares one net figure with another.
            EXPECT_EQ(closing, AccountFigureFen(Book.Db(), row.SelfID, 2, 0, period)) << row.CodeName.toStdString();
        }
    }
}

// The level limits the rows and never the figures; the zero filters keep what they name.
TEST_F(SubjectSummaryTest, LevelAndZeroFilterChooseTheRows)
{
    ASSERT_NO_FATAL_FAILURE(BuildRandomBook());
    TSubjectSummaryCondition condition = Condition(2, 0);
    condition.SubLevel = 0;
    // The loop binds directly to the Rows member, which keeps the temporary summary alive until
    // the loop ends.
    for (const TSubjectSummaryRow& row : SubjectSummary(Book.Db(), condition).Rows) {
        // Level 0 still allows two ID segments, the class root and the account below it.
        EXPECT_LE(row.SelfID.size(), 10);
        // Expected adds leaves of any depth, so this shows that amounts of the hidden levels still
        // reach the rows that remain.
        EXPECT_EQ(FiguresOf(row), Expected(row.SelfID, condition)) << row.CodeName.toStdString();
    }
    condition.SubLevel = 3;
    condition.ZeroFilter = 1;
    for (const TSubjectSummaryRow& row : SubjectSummary(Book.Db(), condition).Rows)
        EXPECT_TRUE(row.Debit != 0 || row.Credit != 0) << row.CodeName.toStdString();
    condition.ZeroFilter = 2;
    QStringList codes;
    for (const TSubjectSummaryRow& row : SubjectSummary(Book.Db(), condition).Rows) {
        // Filter 2 also keeps accounts that are idle in the period but have an opening or moved
        // earlier in the year.
        EXPECT_TRUE(row.Opening != 0 || row.YearDebit != 0 || row.YearCredit != 0) << row.CodeName.toStdString();
        codes << row.CodeName;
    }
    EXPECT_FALSE(codes.contains("1001"));
    EXPECT_TRUE(codes.contains("3001"));  // its opening balance keeps it in the table
}

TEST(SubjectSummaryCondition, RefusesWhatCannotBeAnswered)
{
    const auto numbers = [](const char* start, const char* end) {
        TSubjectSummaryCondition c;
        c.RangeStart = start;
        c.RangeEnd = end;
        return c;
    };
    const auto dates = [&](const char* start, const char* end) {
        TSubjectSummaryCondition c = numbers(start, end);
        c.ByDates = true;
        return c;
    };
    // The other fields keep their defaults, which the first case below shows to be accepted, so
    // the period alone causes the refusal.
    TSubjectSummaryCondition period13;
    period13.Period = 13;
    TSubjectSummaryCondition level4;
    level4.SubLevel = 4;
    // An empty message means the condition is accepted. The case " 2" to "10 " shows that blanks
    // are trimmed and that numbers are compared by value, since as text 2 would sort after 10.
    // Number ranges may stay open, but a date range needs both ends, and 2026-02-30 is refused
    // although its form is right.
    const std::vector<std::pair<TSubjectSummaryCondition, QString>> cases = {
        {numbers("", ""), ""},
        {numbers(" 2", "10 "), ""},
        {numbers("1a", ""), "凭证号必须是数字！"},
        {numbers("", "x"), "凭证号必须是数字！"},
        {numbers("9", "3"), "开始凭证号不能大于结束凭证号！"},
        {dates("2026-03-01", "2026-03-31"), ""},
        {dates("2026-03-01", ""), "日期必须写成YYYY-MM-DD！"},
        {dates("2026-02-30", "2026-03-31"), "日期必须写成YYYY-MM-DD！"},
        {dates("2026-04-01", "2026-03-31"), "开始日期不能大于结束日期！"},
        {period13, "会计期间必须在0到12之间！"},
        {level4, "科目级别不正确！"},
    };
    for (const auto& [condition, message] : cases)
        EXPECT_EQ(SubjectSummaryConditionError(condition), message)
            << condition.RangeStart.toStdString() << ".." << condition.RangeEnd.toStdString();
}

// The client's road: 5030 leaves the rows and, on AS_GetParams, the status and the counts with
// "QueryProvider"; a refused condition leaves no rows and a negative status.
TEST_F(SubjectSummaryTest, TheMethodAnswersOverTheTransport)
{
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(3, 2),
                    {{"560202", 12.34, 0, "办公费"}, {"101201", 0, 12.34, "办公费"}}, TBookState::Posted, 0, 1, 2);
    Fixture.Start();
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // Call writes the status back into the last argument, so the list must be a variable that is
    // read afterwards. The argument that changes is the start of the number range.
    const auto prepare = [&](const QString& start) {
        QVariantList args{TServerFixture::kAdminId, 1, 3, 0, "", "", 0, 0, 0, "", 3, 0, start, "", 0, 0};
        server.Call(5030, args);
        return args[15].toInt();
    };
    EXPECT_EQ(prepare(""), 0);
    // The rows are fetched in a second request, so prepare must have run before it.
    const TDataPacket rows = DecodeDataPacket(server.AS_DataRequest("QueryProvider", QVariant()).toByteArray());
    QVariant owner;
    TParams params;
    params.FromVariant(server.AS_GetParams("QueryProvider", owner));
    // The status comes first, followed by three named counts. The assertion stops the test before
    // a missing parameter is used.
    ASSERT_EQ(params.Count(), 4);
    EXPECT_EQ(params[0].AsInteger(), 0);
    EXPECT_EQ(params.ParamByName("@VoucherCount")->AsInteger(), 1);
    EXPECT_EQ(params.ParamByName("@HaveKeepAcnt")->AsInteger(), 1);
    EXPECT_EQ(params.ParamByName("@AttachCount")->AsInteger(), 2);
    int office = -1;
    for (int row = 0; row < int(rows.Rows.size()); ++row)
        if (Field(rows, row, "CodeName").toString() == "560202")
            office = row;
    // Stops before -1 is used as a row index when the account is absent.
    ASSERT_GE(office, 0);
    // Over the transport amounts are decimal numbers, not fen.
    EXPECT_DOUBLE_EQ(Field(rows, office, "DebitTotal").toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(Field(rows, office, "AddDebit").toDouble(), 12.34);
    EXPECT_EQ(Field(rows, office, "NodeIndex").toInt(), 3);
    EXPECT_EQ(Field(rows, office, "Direction").toString(), "d");

    EXPECT_EQ(prepare("abc"), -1);
    // The rows of the earlier successful call must be gone, or a client would show them as the
    // answer to the refused condition.
    EXPECT_TRUE(DecodeDataPacket(server.AS_DataRequest("QueryProvider", QVariant()).toByteArray()).Rows.isEmpty());
}
