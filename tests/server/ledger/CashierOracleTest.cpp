// The cashier books against a plain recomputation: a seeded random journal of both bank books and
// the cash journal, written through the engine, some lines linked to vouchers, some reconciled,
// with a settle date. Every balance the journal window shows and every line a condition selects
// equals what a plain walk over the written lines gives.
#include "CashierBooks.h"

#include "cashier/core/DailyAccountRows.h"
#include "support/VoucherBook.h"

#include <QDate>

#include <algorithm>
#include <random>
#include <set>

namespace {

// One line as the test believes it to be stored. The reconciled flag is kept beside it because
// marking happens later, through a separate call.
struct TWritten {
    TCashierLine Line;
    bool Reconciled = false;
};

// SetUp writes the journal once through the engine and keeps its own copy in Written. Expected and
// PlainBalance then work on that copy with simple loops, so a fault in the engine's queries cannot
// hide in the figures they are compared with. The exception is the opening balance, which is asked
// of the engine.
class CashierOracleTest : public CashierBook {
protected:
    void SetUp() override
    {
        CashierBook::SetUp();
        WriteSystemValue(*db, "RPOpenMonth", "2");
        // A fixed seed gives the same journal on each run, so a failure can be repeated. Adding,
        // removing or reordering a draw below changes the lines that follow it.
        std::mt19937 random(20261227);
        const qint64 voucher = Save("2026-02-03", {{"1001", 10, 0}, {"1002", 0, 10}});
        for (int i = 0; i < 240; ++i) {
            const int kind = int(random() % 3);
            // About one line in twelve outside the cash journal is an opening item. The draw is
            // skipped for cash, so the number of draws per line varies with its kind.
            const bool opening = kind != kCash && random() % 12 == 0;
            // Opening items fall in January, before the open month. Working lines fall on one of
            // 120 days from 1 February, the last being 31 May, which is where the second range of
            // the balance test ends.
            const QDate day = opening ? QDate(2026, 1, 1).addDays(int(random() % 31))
                                      : QDate(2026, 2, 1).addDays(int(random() % 120));
            TCashierLine line = Line(kind, day.toString(Qt::ISODate), 0, 0, 0);
            // Period 0 marks an opening item; Expected and PlainBalance separate the two sorts by
            // it.
            line.Period = opening ? 0 : line.Period;
            // Asked anew before each save, because several lines may land on one day of the same
            // book and a serial may not repeat there.
            line.SerialNo = Books().NextSerial(kind, opening, line.Date);
            // From 0.01 to 9000.00. The amount goes to one side and leaves the other at 0, and
            // about one in nine is negative, so sums and amount limits are also tried with
            // reversed entries.
            const double amount = double(random() % 900000 + 1) / 100.0;
            (random() % 2 ? line.Debit : line.Credit) = random() % 9 == 0 ? -amount : amount;
            // Statement lines are never linked; of the others about one in four points to the same
            // voucher.
            line.BillID = kind != kStatement && random() % 4 == 0 ? voucher : 0;
            line.SettlementType = kind != kCash && random() % 3 == 0 ? QStringLiteral("00001") : QString();
            // Three digits with leading zeros, NO000 to NO049, so that comparing the numbers as
            // text gives the same order as comparing them as numbers.
            line.SettlementNo = kind != kCash ? QString("NO%1").arg(random() % 50, 3, 10, QLatin1Char('0')) : QString();
            line.Summary = QStringLiteral("第%1笔 'x' 50%").arg(i);
            line.Id = Books().SaveLine(line);
            // Set on the copy after the save: the line was not sent with this date, but a bank
            // line is expected to read back with its own date as settlement date.
            line.SettlementDate = kind != kCash ? line.Date : QString();
            Written.push_back({line, false});
        }
        // A second pass, once the whole journal exists, marks about a third of the bank and
        // statement lines. Engine and copy must be changed together, or the state filter would
        // compare different journals.
        for (TWritten& w : Written)
            if (w.Line.Kind != kCash && random() % 3 == 0) {
                Reconcile(w.Line.Kind, w.Line.Id);
                w.Reconciled = true;
            }
        // Written last, when no more lines are saved. It lies inside the span of the journal, so
        // the balances asked for later fall on both sides of it.
        WriteSystemValue(*db, "RPSettleDate", "2026-03-10");
    }

    // The lines a plain filter over the written lines selects, in date and serial order.
    std::vector<TWritten> Expected(const TCashierListConditions& c) const
    {
        std::vector<TWritten> lines;
        for (const TWritten& w : Written) {
            const TCashierLine& l = w.Line;
            if (l.Kind != c.Kind || !c.AccountIDs.contains(l.AccountID) || (l.Period == 0) != c.OpeningItems)
                continue;
            const bool bank = l.Kind != kCash;
            // Opening items skip the date conditions altogether; a start date of June still lists
            // January's items.
            if (!c.OpeningItems) {
                // Outstanding lines: not after RangeStart, at least RangeEnd days old on that day,
                // and for the bank books not reconciled. With 2026-04-30 and 30, a line of 31
                // March is 30 days old and stays, one of 1 April is 29 and drops out. StartDate
                // and EndDate play no part here.
                if (c.RangeType == 2) {
                    const qint64 days = QDate::fromString(l.Date, Qt::ISODate).daysTo(QDate::fromString(c.RangeStart, Qt::ISODate));
                    if (l.Date > c.RangeStart || days < c.RangeEnd.toInt() || (bank && w.Reconciled))
                        continue;
                } else {
                    // Range type 1 measures the second range against the settlement date,
                    // otherwise against the line's date. The start and end dates apply in both
                    // cases. ISO dates sort as text, so no conversion is needed.
                    const QString& ranged = c.RangeType == 1 ? l.SettlementDate : l.Date;
                    if ((!c.StartDate.isEmpty() && l.Date < c.StartDate) || (!c.EndDate.isEmpty() && l.Date > c.EndDate)
                        || (!c.RangeStart.isEmpty() && ranged < c.RangeStart) || (!c.RangeEnd.isEmpty() && ranged > c.RangeEnd))
                        continue;
                }
            }
            // State 0 keeps reconciled lines, 1 the unreconciled, any other value both. Cash lines
            // have no such state and pass.
            if (bank && ((c.InState == 0 && !w.Reconciled) || (c.InState == 1 && w.Reconciled)))
                continue;
            if (!c.SettlementType.isEmpty() && l.SettlementType != c.SettlementType)
                continue;
            if ((!c.StartSettlementNo.isEmpty() && l.SettlementNo < c.StartSettlementNo)
                || (!c.EndSettlementNo.isEmpty() && l.SettlementNo > c.EndSettlementNo))
                continue;
            // Direction 0 wants a debit and 1 a credit. A negative amount is still an amount on
            // its side, so the test is against 0 and not for a positive value.
            if ((c.Direction == 0 && l.Debit == 0) || (c.Direction == 1 && l.Credit == 0))
                continue;
            // Without a direction the two sides are added, which gives the one that is filled, as
            // a line here has the other at 0.
            const double amount = c.Direction == 0 ? l.Debit : c.Direction == 1 ? l.Credit : l.Debit + l.Credit;
            if ((c.StartTotal != 0 && amount < c.StartTotal) || (c.EndTotal != 0 && amount > c.EndTotal))
                continue;
            lines.push_back(w);
        }
        // The id settles what date and serial leave equal, so the expected order is complete and
        // can be compared with the engine's element by element.
        std::stable_sort(lines.begin(), lines.end(), [](const TWritten& a, const TWritten& b) {
            return std::tie(a.Line.Date, a.Line.SerialNo, a.Line.Id) < std::tie(b.Line.Date, b.Line.SerialNo, b.Line.Id);
        });
        return lines;
    }

    // Money is summed in whole hundredths, so long sums stay exact. The rounding matters: 0.29 *
    // 100 is slightly under 29 in binary and would be cut to 28.
    static qint64 Fen(double amount) { return std::llround(amount * 100); }
    // The statement is kept from the bank's side, so a credit raises its balance while a debit
    // raises that of the two journals. A credit of 200.00 gives +20000 on the statement and -20000
    // in the journal.
    qint64 Movement(int kind, const TCashierLine& l) const
    {
        return kind == kStatement ? Fen(l.Credit) - Fen(l.Debit) : Fen(l.Debit) - Fen(l.Credit);
    }
    // The balance at the end of the day, from the opening and every working line up to it.
    qint64 PlainBalance(int kind, const QString& date)
    {
        qint64 balance = Books().Opening(kind, {kind == kCash ? cash : bank});
        for (const TWritten& w : Written)
            if (w.Line.Kind == kind && w.Line.Period > 0 && w.Line.Date <= date)
                balance += Movement(kind, w.Line);
        return balance;
    }

    // Sets the book and its one account and leaves the other conditions at their defaults; the
    // tests change just what they are about.
    TCashierListConditions Conditions(int kind) const
    {
        TCashierListConditions c;
        c.Kind = kind;
        c.AccountIDs = {kind == kCash ? cash : bank};
        return c;
    }

    std::vector<TWritten> Written;
};

TEST_F(CashierOracleTest, EveryBalanceOfTheWindowIsThePlainOne)
{
    struct Range {
        const char* Start;
        const char* End;
    };
    for (int kind : {kCash, kBank, kStatement}) {
        // The first range is the first working month, the second starts in the middle of the
        // journal, so it depends on a prior balance, and the third reaches beyond the lines at
        // both ends.
        for (const Range& range : {Range{"2026-02-01", "2026-02-28"}, Range{"2026-03-05", "2026-05-31"},
                                   Range{"2026-01-01", "2026-12-31"}}) {
            SCOPED_TRACE(std::to_string(kind) + " " + range.Start);
            TCashierListConditions c = Conditions(kind);
            c.StartDate = c.RangeStart = range.Start;
            c.EndDate = c.RangeEnd = range.End;
            const QString dayBefore = QDate::fromString(range.Start, Qt::ISODate).addDays(-1).toString(Qt::ISODate);
            // The list starts from the balance of the day before its first day. It is checked
            // before use, since a wrong start would shift each running balance that follows.
            const qint64 prior = Books().BalanceAt(kind, c.AccountIDs, dayBefore);
            ASSERT_EQ(prior, PlainBalance(kind, dayBefore));
            // The list as the journal window reads it: in packets (three lines here) of a stream
            // of its own, the rows built as they come; the packets hold the whole list's rows.
            const TDataPacket whole = DecodeDataPacket(Books().Lines(c).Bytes);
            // Reads the same conditions again on its own, to compare a list built in pieces with
            // the one encoded in a single go.
            TCashierLineStream stream(*db, c);
            ASSERT_EQ(stream.Fields().size(), whole.Fields.size());
            // Name, type and size have to agree, because a reader decodes the packets of either
            // road by these fields.
            for (qsizetype f = 0; f < whole.Fields.size(); ++f) {
                EXPECT_EQ(stream.Fields()[f].Name, whole.Fields[f].Name);
                EXPECT_EQ(stream.Fields()[f].DataType, whole.Fields[f].DataType) << whole.Fields[f].Name.toStdString();
                EXPECT_EQ(stream.Fields()[f].Size, whole.Fields[f].Size) << whole.Fields[f].Name.toStdString();
            }
            TDailyAccountRows rows(kind, false, prior);
            TDataPacket streamed{stream.Fields(), {}};
            // A packet with fewer than three rows is the last. Seven lines come as 3, 3 and 1; six
            // come as 3, 3 and an empty packet, which therefore has to be harmless to add.
            for (bool more = true; more;) {
                const TDataPacket packet{stream.Fields(), stream.Next(3)};
                more = packet.Rows.size() == 3;
                rows.Add(ReadDailyLines(kind, packet));
                streamed.Rows.append(packet.Rows);
            }
            // Needed after the last packet: until then it is unknown whether another line of the
            // last day follows, so that day and the list cannot be closed.
            rows.Finish();
            EXPECT_EQ(streamed.Rows, whole.Rows);

            const std::vector<TWritten> expected = Expected(c);
            // The running balance carries on through the whole list, the day sums restart with
            // each day, and the other two collect the range. The variable row walks through the
            // window's rows alongside.
            qint64 running = prior, dayDebit = 0, dayCredit = 0, debit = 0, credit = 0;
            int row = 0;
            std::vector<QString> texts;
            // Checks the total row that closes a day, steps past it and clears the day sums. A
            // failed ASSERT leaves just this lambda, so the loop goes on with row not advanced and
            // further failures may follow from the first.
            const auto checkDay = [&] {
                ASSERT_EQ(rows.KindOf(row), TDailyAccountRows::TKind::DayTotal);
                EXPECT_EQ(rows.Debit(row), dayDebit);
                EXPECT_EQ(rows.Credit(row), dayCredit);
                EXPECT_EQ(rows.Balance(row), running);
                ++row;
                dayDebit = dayCredit = 0;
            };
            for (size_t i = 0; i < expected.size(); ++i) {
                const TCashierLine& l = expected[i].Line;
                // The day's total comes before the first line of the next day. Lines on the 3rd,
                // the 3rd and the 7th give line, line, day total, line, day total, totals.
                if (i > 0 && l.Date != expected[i - 1].Line.Date)
                    checkDay();
                running += Movement(kind, l);
                dayDebit += Fen(l.Debit);
                dayCredit += Fen(l.Credit);
                debit += Fen(l.Debit);
                credit += Fen(l.Credit);
                ASSERT_EQ(rows.KindOf(row), TDailyAccountRows::TKind::Line);
                rows.Texts(row, texts);
                // The balance is checked twice, as the text shown in its column and as the figure
                // behind it.
                EXPECT_EQ(texts[size_t(DailyColumns(kind).Balance)], FenAmountText(running));
                ASSERT_EQ(rows.Balance(row), running);
                ++row;
            }
            // A list without lines has neither day total nor totals row, so row stays 0 and must
            // equal the count.
            if (!expected.empty()) {
                checkDay();
                ASSERT_EQ(rows.KindOf(row), TDailyAccountRows::TKind::Totals);
                EXPECT_EQ(rows.Debit(row), debit);
                EXPECT_EQ(rows.Credit(row), credit);
                EXPECT_EQ(rows.Balance(row), running);
                // Ties the walk back to the start: prior balance plus the lines of the range must
                // equal the balance counted from the opening up to the last day.
                EXPECT_EQ(running, PlainBalance(kind, range.End));
                ++row;
            }
            // Catches surplus rows at the end, which the walk above would not have looked at.
            EXPECT_EQ(row, rows.Count());
        }
    }
}

TEST_F(CashierOracleTest, EachConditionSelectsThePlainFilter)
{
    // Set receives the plain conditions of the book and changes what the case is about, so each
    // case reads as its difference from the full list.
    struct Case {
        const char* Name;
        int Kind;
        std::function<void(TCashierListConditions&)> Set;
    };
    // In the quote case the upper number "NO%" sorts before "NO000", so the plain filter selects
    // nothing. It is there to show that a quote or percent sign in a condition stays ordinary text
    // in the engine's query.
    const Case cases[] = {
        {"all of the bank journal", kBank, [](auto&) {}},
        {"reconciled only", kBank, [](auto& c) { c.InState = 0; }},
        {"unreconciled statement lines", kStatement, [](auto& c) { c.InState = 1; }},
        {"a period range", kCash, [](auto& c) { c.RangeStart = "2026-03-01"; c.RangeEnd = "2026-04-30"; }},
        {"registration and settlement dates", kBank,
         [](auto& c) { c.StartDate = "2026-02-10"; c.RangeType = 1; c.RangeStart = "2026-03-01"; c.RangeEnd = "2026-03-31"; }},
        {"outstanding 30 days at the end of April", kBank,
         [](auto& c) { c.RangeType = 2; c.RangeStart = "2026-04-30"; c.RangeEnd = "30"; c.StartDate = "2026-04-01"; }},
        {"outstanding, the count not a number", kStatement, [](auto& c) { c.RangeType = 2; c.RangeStart = "2026-04-30"; c.RangeEnd = "x"; }},
        {"an amount range on the debit side", kCash, [](auto& c) { c.Direction = 0; c.StartTotal = 1000; c.EndTotal = 5000; }},
        {"credits only, no upper bound", kBank, [](auto& c) { c.Direction = 1; c.StartTotal = 4000; }},
        {"either side up to a bound", kStatement, [](auto& c) { c.EndTotal = 100; }},
        {"settlement method and numbers", kBank,
         [](auto& c) { c.SettlementType = "00001"; c.StartSettlementNo = "NO010"; c.EndSettlementNo = "NO030"; }},
        {"a quote in the numbers", kStatement, [](auto& c) { c.StartSettlementNo = "NO'1"; c.EndSettlementNo = "NO%"; }},
        {"opening items of the bank journal", kBank, [](auto& c) { c.OpeningItems = true; c.StartDate = "2026-06-01"; }},
        {"unreconciled opening items of the statement", kStatement, [](auto& c) { c.OpeningItems = true; c.InState = 1; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        TCashierListConditions c = Conditions(test.Kind);
        test.Set(c);
        const TDataPacket rows = DecodeDataPacket(Books().Lines(c).Bytes);
        // The engine still gets the "x"; the replacement is made in the copy used for the plain
        // filter.
        TCashierListConditions plain = c;  // a count without digits is 0 days
        if (plain.RangeType == 2 && plain.RangeEnd == QLatin1String("x"))
            plain.RangeEnd = "0";
        std::vector<qint64> expected;
        for (const TWritten& w : Expected(plain))
            expected.push_back(w.Line.Id);
        std::vector<qint64> got;
        for (const TDailyLine& line : ReadDailyLines(test.Kind, rows))
            got.push_back(line.Id);
        // The ids are compared as sequences, so a right selection in the wrong order fails as
        // well.
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
