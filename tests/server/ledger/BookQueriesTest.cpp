// The detail ledger's server figures on a seeded random book: entry rows and opening figures
// against a plain recomputation from the lines the test wrote, posted only and with unposted
// vouchers, with red reversals; and the ledger's rows end on the kept balance.
#include "books/core/DetailLedgerRows.h"
#include "books/core/JournalRows.h"
#include "server/ledger/AccountFigures.h"
#include "server/ledger/BookQueries.h"
#include "server/ledger/Ledger.h"
#include "server/storage/Storage.h"
#include "support/VoucherBook.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QSet>

#include <array>
#include <cmath>
#include <random>

namespace {

qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

// Debit and credit in fen per account code and period, split by posted and unposted.
struct TWritten {
    // Thirteen slots let periods 1 to 12 index directly; slot 0 stays empty. Within a period, 0 is
    // debit and 1 is credit. A code met for the first time starts from zeros.
    QHash<QString, std::array<std::array<qint64, 2>, 13>> Posted, Unposted;

    // A red reversal is added with its original's lines and sign -1: a debit of 100.00 takes 10000
    // fen off the debit of the red voucher's period and adds nothing to the credit.
    void Add(const std::vector<TBookLine>& lines, int period, bool posted, int sign = 1)
    {
        auto& book = posted ? Posted : Unposted;
        for (const TBookLine& line : lines) {
            book[line.AccountCode][period][0] += sign * Fen(line.Debit);
            book[line.AccountCode][period][1] += sign * Fen(line.Credit);
        }
    }
};

// A voucher as the test wrote it; a red reversal and the voucher it reverses name each other.
struct TWrittenVoucher {
    qint64 Id = 0;
    int Period = 0;
    bool Posted = false;
    std::vector<TBookLine> Lines;
    // 0 stands for no partner, and VoucherOf then finds nothing.
    qint64 Partner = 0;
};

// Builds one random book twice: BuildRandomBook writes each voucher through Book into the account
// set and notes it in Written, summed by account and period, and in Vouchers, whole. The tests
// take the server's figures from Book.Db() and hold them against Movement or Vouchers, so a change
// to what is written must be made in both records.
class BookQueries : public ::testing::Test {
protected:
    // Three hundred vouchers over twelve periods in random states; a tenth of the posted ones
    // reversed in red, half of the red ones posted.
    void BuildRandomBook()
    {
        // With a fixed seed each run gets the same book. The draws depend on their order, and some
        // are made for posted vouchers alone, so a new draw shifts what follows.
        std::mt19937 random(20261226);
        for (int n = 0; n < 300; ++n) {
            const int period = int(random() % 12) + 1;
            const auto state = TBookState(random() % 3);
            std::vector<TBookLine> lines;
            qint64 total = 0;
            // One to three debit lines are met by a single credit for their sum, kept in fen so
            // the voucher balances exactly: 120.50 and 30.25 give a credit of 150.75. Accounts may
            // repeat, so a voucher can debit and credit the same one.
            for (int debit = int(random() % 3) + 1; debit > 0; --debit) {
                const qint64 fen = qint64(random() % 500000) + 1;
                lines.push_back({kLeaves[random() % kLeaves.size()], fen / 100.0, 0, "随机", true});
                total += fen;
            }
            lines.push_back({kLeaves[random() % kLeaves.size()], 0, total / 100.0, "随机", true});
            const qint64 id = Book.AddVoucher(TVoucherBook::kOwnOnly,
                                              Book.DateOf(period, int(random() % 28) + 1), lines, state);
            Written.Add(lines, period, state == TBookState::Posted);
            Vouchers.push_back({id, period, state == TBookState::Posted, lines});
            // The state is tested first, so a voucher not posted is left without a draw and
            // without a reversal.
            if (state != TBookState::Posted || random() % 10 != 0)
                continue;
            // From the voucher's own period to 12: period 10 gives 10, 11 or 12, and period 12
            // gives 12. Original days run from 1 to 28, so the 28th keeps the red voucher from
            // being dated before the one it reverses.
            const int redPeriod = period + int(random() % (13 - period));
            TLedger& supervisor = Book.Ledger(TVoucherBook::kSupervisor);
            const qint64 red = Book.Ledger(QStringLiteral("00000")).RedReverse(id, Book.DateOf(redPeriod, 28));
            const bool postRed = random() % 2 == 0;
            // Otherwise the red voucher stays as RedReverse left it and is noted as unposted.
            if (postRed) {
                supervisor.ChangeState(TReviewAction::Audit, red);
                supervisor.ChangeState(TReviewAction::Post, red);
            }
            Written.Add(lines, redPeriod, postRed, -1);
            std::vector<TBookLine> negated = lines;
            for (TBookLine& line : negated) {
                line.Debit = -line.Debit;
                line.Credit = -line.Credit;
            }
            // back() is still the original here; after the next push it would be the red voucher.
            Vouchers.back().Partner = red;
            Vouchers.push_back({red, redPeriod, postRed, negated, id});
        }
    }

    QStringList LeavesOf(const QString& code) const
    {
        // Belonging goes by code prefix: 1012 gives 101201 and 101202, and a leaf gives itself.
        QStringList leaves;
        for (const QString& leaf : kLeaves)
            if (leaf.startsWith(code))
                leaves << leaf;
        return leaves;
    }

    // The movements of the code's leaves in the periods.
    std::array<qint64, 2> Movement(const QString& code, int first, int last, bool withUnposted) const
    {
        // A first period above the last gives zeros, which the opening check for period 1 relies
        // on when it asks for periods 1 to 0. An account with no lines also adds zeros.
        std::array<qint64, 2> sums{0, 0};
        for (const QString& leaf : LeavesOf(code))
            for (int p = first; p <= last; ++p)
                for (int side = 0; side < 2; ++side) {
                    sums[side] += Written.Posted.value(leaf)[p][side];
                    if (withUnposted)
                        sums[side] += Written.Unposted.value(leaf)[p][side];
                }
        return sums;
    }

    QString LastDayBefore(int period) const
    {
        // Period 1 has no earlier day in the year, so it gets a text that sorts before the year's
        // days, such as 2026-00-00. For period 4 it is the last day of period 3.
        return period == 1 ? Book.DateOf(1).left(4) + "-00-00"
                           : QDate::fromString(Book.DateOf(period), Qt::ISODate).addDays(-1)
                                 .toString(Qt::ISODate);
    }

    // Returns a pointer into Vouchers, good until the vector grows, or null for an unknown Id,
    // which callers must expect.
    const TWrittenVoucher* VoucherOf(qint64 id) const
    {
        for (const TWrittenVoucher& voucher : Vouchers)
            if (voucher.Id == id)
                return &voucher;
        return nullptr;
    }

    // 2241 is a credit account: its balance is credit less debit.
    const std::vector<QString> kLeaves = {"101201", "101202", "560202", "560203", "1122", "2241"};
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    TWritten Written;
    std::vector<TWrittenVoucher> Vouchers;
};

}  // namespace

TEST_F(BookQueries, DetailLedgerFiguresEqualARecomputationFromTheLines)
{
    BuildRandomBook();
    // Leaves and accounts above them are both asked for: 1012 has to add up 101201 and 101202.
    for (const QString code : {"101201", "1012", "5602", "1122", "2241"})
        for (const bool withUnposted : {false, true})
            for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 12}, {4, 4}, {3, 9}}) {
                SCOPED_TRACE(QStringLiteral("%1 periods %2-%3 unposted %4").arg(code).arg(first)
                                 .arg(last).arg(withUnposted).toStdString());
                const QString id = Book.AccountID(code);
                const TOpeningFigures opening =
                    OpeningFigures(Book.Db(), id, LastDayBefore(first), withUnposted);
                const auto before = Movement(code, 1, first - 1, withUnposted);
                EXPECT_EQ(opening.Debit, before[0]);
                EXPECT_EQ(opening.Credit, before[1]);
                // The opening's debit and credit are plain sums, but its balance follows the
                // account's own side: for 2241 a debit of 30 and a credit of 100 give 70.
                const int side = code == "2241" ? -1 : 1;
                EXPECT_EQ(opening.Balance, side * (before[0] - before[1]));

                const TDataPacket entries =
                    DetailLedgerEntries(Book.Db(), {id, first, last, withUnposted});
                std::array<std::array<qint64, 2>, 13> byPeriod{};
                int previousPeriod = 0;
                for (int row = 0; row < int(entries.Rows.size()); ++row) {
                    const int period = Field(entries, row, "PERIOD").toInt();
                    EXPECT_GE(period, previousPeriod);
                    previousPeriod = period;
                    byPeriod[period][0] += Fen(Field(entries, row, "debittotal").toDouble());
                    byPeriod[period][1] += Fen(Field(entries, row, "lendtotal").toDouble());
                }
                // Goes over the whole year and expects zeros outside the range, so a row from a
                // period not asked for fails too.
                for (int p = 1; p <= 12; ++p) {
                    const auto expected = p >= first && p <= last ? Movement(code, p, p, withUnposted)
                                                                  : std::array<qint64, 2>{0, 0};
                    EXPECT_EQ(byPeriod[p], expected) << "period " << p;
                }
            }
}

// The ledger's last balance is the kept balance at the end of its last period: the detail ledger
// and the account figures agree.
TEST_F(BookQueries, TheLedgersLastBalanceIsTheKeptBalance)
{
    BuildRandomBook();
    for (const QString code : {"1012", "560203", "1122"})
        for (const int last : {1, 6, 12}) {
            SCOPED_TRACE(QStringLiteral("%1 to %2").arg(code).arg(last).toStdString());
            const QString id = Book.AccountID(code);
            // The ledger opens on period 2 and so carries period 1 in its opening. With last at 1
            // no period is left to read, and the closing balance has to come from the opening
            // alone.
            const TOpeningFigures opening = OpeningFigures(Book.Db(), id, LastDayBefore(2), false);
            TDetailLedgerInput input;
            input.Direction = "d";
            input.CurrentPeriod = 12;
            input.Opening.Balance = opening.Balance / 100.0;
            input.Opening.Debit = opening.Debit / 100.0;
            input.Opening.Credit = opening.Credit / 100.0;
            const TDataPacket entries = DetailLedgerEntries(Book.Db(), {id, 2, last, false});
            for (int row = 0; row < int(entries.Rows.size()); ++row) {
                TLedgerEntry entry;
                entry.Period = Field(entries, row, "PERIOD").toInt();
                entry.Date = Field(entries, row, "DATE").toString();
                entry.Debit = Field(entries, row, "debittotal").toDouble();
                entry.Credit = Field(entries, row, "lendtotal").toDouble();
                input.Entries.push_back(entry);
            }
            const std::vector<TLedgerRow> rows = BuildDetailLedgerRows(input);
            const qint64 kept = AccountFigureFen(Book.Db(), id, 2, 0, last);
            // The ledger shows a balance as a side and an amount without sign: -2500 fen reads 贷
            // and 25.00, and zero reads 平.
            const QString side = kept > 0 ? "借" : kept < 0 ? "贷" : "平";
            EXPECT_EQ(rows.back().Cells.value("方;向"), side);
            EXPECT_EQ(Fen(rows.back().Cells.value("余额|金额").toDouble()), std::llabs(kept));
        }
}

TEST_F(BookQueries, AccountRangesListTheAccountsBetweenAndBelow)
{
    const TDataPacket range = BookAccountRange(Book.Db(), Book.AccountID("1001"), Book.AccountID("1012"));
    QStringList codes;
    for (int row = 0; row < int(range.Rows.size()); ++row)
        codes << Field(range, row, "CodeName").toString();
    // The range takes in what lies below its last account: 101201 is there though the bound is
    // 1012, while 1101 lies past it. Bounds given in reverse find nothing and are no error.
    EXPECT_EQ(codes.front(), "1001");
    EXPECT_TRUE(codes.contains("101201"));
    EXPECT_FALSE(codes.contains("1101"));
    EXPECT_TRUE(BookAccountRange(Book.Db(), Book.AccountID("1012"), Book.AccountID("1001")).Rows.isEmpty());
    EXPECT_GT(int(BookAccounts(Book.Db()).Rows.size()), int(range.Rows.size()));
}

// The general ledger's months are the posted lines of each month, and its balance after a month
// is the detail ledger's at that month's end.
TEST_F(BookQueries, GeneralLedgerMonthsAgreeWithTheLinesAndTheDetailLedger)
{
    BuildRandomBook();
    for (const QString code : {"1012", "101202", "5602", "1122"}) {
        SCOPED_TRACE(code.toStdString());
        const QString id = Book.AccountID(code);
        const TDataPacket year = GeneralLedgerYear(Book.Db(), id);
        ASSERT_EQ(year.Rows.size(), 1);
        // The 00 fields hold the year's opening, from which the balance runs on month by month.
        // 2241 is not among the codes, so debit less credit needs no change of sign.
        qint64 balance = Fen(Field(year, 0, "DEBITTTL00").toDouble()) - Fen(Field(year, 0, "LENDTTL00").toDouble());
        for (int period = 1; period <= 12; ++period) {
            const QString mm = QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
            const qint64 debit = Fen(Field(year, 0, ("DEBITTTL" + mm).toLatin1()).toDouble());
            const qint64 credit = Fen(Field(year, 0, ("LENDTTL" + mm).toLatin1()).toDouble());
            EXPECT_EQ((std::array<qint64, 2>{debit, credit}), Movement(code, period, period, false)) << mm.toStdString();
            balance += debit - credit;
            // Period 12 has no following period whose eve could be asked for.
            if (period < 12) {
                EXPECT_EQ(OpeningFigures(Book.Db(), id, LastDayBefore(period + 1), false).Balance, balance);
            }
        }
    }
}

TEST_F(BookQueries, GeneralLedgerRangesFollowCodesAndLevels)
{
    auto codes = [&](const QString& first, const QString& last, int firstLevel, int lastLevel, bool leaves) {
        QStringList list;
        const TDataPacket range = LedgerAccountRange(Book.Db(), first, last, firstLevel, lastLevel, leaves);
        for (int row = 0; row < int(range.Rows.size()); ++row)
            list << Field(range, row, "CodeName").toString();
        return list;
    };
    // These four-digit accounts stand at level 2, so 1012 comes without its parts. With leaves
    // asked for, 1012 gives way to the accounts below it, 101201 first.
    EXPECT_EQ(codes("1001", "1012", 2, 2, false), QStringList({"1001", "1002", "1012"}));
    const QStringList leaves = codes("1001", "1012", 2, 3, true);
    EXPECT_EQ(leaves.mid(0, 3), QStringList({"1001", "1002", "101201"}));
    EXPECT_FALSE(leaves.contains("1012"));
    EXPECT_TRUE(codes("1012", "1001", 1, 9, false).isEmpty());
    // The bounds need not be accounts: 0 and a run of nines enclose the codes between them.
    EXPECT_TRUE(codes("0", QString(51, '9'), 2, 2, false).contains("5602"));
}

// The journal of an account, built from its server lines and opening, against the vouchers the
// test wrote: which vouchers show, each period's debit, credit and closing balance, and the
// accumulated figures; posted only or with unposted vouchers, red reversals in or out. With red
// reversals in, each period's balance is the kept balance at its end.
TEST_F(BookQueries, JournalFiguresEqualARecomputationFromTheVouchers)
{
    BuildRandomBook();
    for (const QString code : {"1012", "101201"})
        for (const bool withUnposted : {false, true})
            for (const bool withRed : {false, true})
                for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 12}, {3, 9}, {4, 4}}) {
                    SCOPED_TRACE(QStringLiteral("%1 periods %2-%3 unposted %4 red %5").arg(code).arg(first)
                                     .arg(last).arg(withUnposted).arg(withRed).toStdString());
                    const QString id = Book.AccountID(code);
                    // Takes null because a voucher without a partner has none to look up.
                    const auto counted = [&](const TWrittenVoucher* v) {
                        return v && v->Period >= first && v->Period <= last && (v->Posted || withUnposted);
                    };
                    // Own movements of the shown vouchers per period: debit, credit.
                    std::array<std::array<qint64, 2>, 13> own{};
                    QSet<qint64> shown;
                    for (const TWrittenVoucher& voucher : Vouchers) {
                        // With red out, a voucher is dropped only if its partner counts too. A
                        // voucher of period 4 reversed in period 10 leaves periods 1-12 together
                        // with its reversal, but stays in 3-9, and a posted one stays in a
                        // posted-only journal while its reversal is unposted.
                        if (!counted(&voucher) || (!withRed && counted(VoucherOf(voucher.Partner))))
                            continue;
                        for (const TBookLine& line : voucher.Lines)
                            if (line.AccountCode.startsWith(code)) {
                                shown.insert(voucher.Id);
                                own[voucher.Period][0] += Fen(line.Debit);
                                own[voucher.Period][1] += Fen(line.Credit);
                            }
                    }
                    TJournalCondition condition;
                    condition.AccountID = id;
                    condition.StartPeriod = first;
                    condition.EndPeriod = last;
                    condition.WithUnposted = withUnposted;
                    condition.WithRedReversals = withRed;
                    const TDataPacket lines = JournalLines(Book.Db(), condition);
                    const TOpeningFigures opening = OpeningFigures(Book.Db(), id, LastDayBefore(first), withUnposted);
                    // The same lines and opening feed both forms of the journal; expanding the
                    // opposite side must not change the balances.
                    for (const bool expand : {false, true}) {
                        TJournalInput input;
                        input.AccountID = id;
                        input.Direction = "d";
                        input.ExpandOpposite = expand;
                        input.CurrentPeriod = 13;
                        input.OpeningBalance = opening.Balance / 100.0;
                        input.OpeningDebit = opening.Debit / 100.0;
                        input.OpeningCredit = opening.Credit / 100.0;
                        for (int row = 0; row < int(lines.Rows.size()); ++row) {
                            TJournalLine line;
                            line.BillID = Field(lines, row, "BillID").toLongLong();
                            line.Date = Field(lines, row, "DATE").toString();
                            line.AccountID = Field(lines, row, "SelfID").toString();
                            line.Period = Field(lines, row, "PERIOD").toInt();
                            line.Debit = Field(lines, row, "DEBITTOTAL").toDouble();
                            line.Credit = Field(lines, row, "LENDTOTAL").toDouble();
                            input.Lines.push_back(line);
                        }
                        const std::vector<TJournalRow> entries = JournalEntryRows(input);
                        QSet<qint64> listed;
                        for (std::size_t n = 1; n < entries.size(); ++n)
                            listed.insert(entries[n].BillID);
                        // Expanded, a voucher of own lines alone has no opposite line to show.
                        if (!expand) {
                            EXPECT_EQ(listed, shown);
                        }
                        qint64 balance = opening.Balance, debit = opening.Debit, credit = opening.Credit;
                        for (const TJournalRow& row : JournalRows(input, entries, std::nullopt)) {
                            // Undoes the split into side and amount: 贷 with 25.00 is -2500 fen.
                            const auto signedBalance = [&row] {
                                const qint64 fen = Fen(row.Balance.toDouble());
                                return row.Direction == "贷" ? -fen : fen;
                            };
                            // The period's movements are added at its total row, and an
                            // accumulated row after it is held against the new sums, so the total
                            // must come first in the rows.
                            if (row.Kind == TJournalRowKind::PeriodTotal) {
                                SCOPED_TRACE(row.Period);
                                balance += own[row.Period][0] - own[row.Period][1];
                                debit += own[row.Period][0];
                                credit += own[row.Period][1];
                                EXPECT_EQ(signedBalance(), balance);
                                if (!expand) {
                                    EXPECT_EQ(Fen(row.Debit.toDouble()), own[row.Period][0]);
                                    EXPECT_EQ(Fen(row.Credit.toDouble()), own[row.Period][1]);
                                }
                                // Leaving red out drops both halves of a pair, so between a
                                // voucher in period 4 and its reversal in period 6 the journal
                                // differs from the kept balance; unposted vouchers are not in the
                                // kept one at all.
                                if (withRed && !withUnposted && row.Period < 12) {
                                    EXPECT_EQ(OpeningFigures(Book.Db(), id, LastDayBefore(row.Period + 1), false).Balance,
                                              balance);
                                }
                            } else if (row.Kind == TJournalRowKind::Accumulated && !expand) {
                                EXPECT_EQ(Fen(row.Debit.toDouble()), debit);
                                EXPECT_EQ(Fen(row.Credit.toDouble()), credit);
                            }
                        }
                    }
                }
}

// A journal by dates starts from the day before its first date, inside a period too; the year
// totals are the kept movements of the year.
TEST_F(BookQueries, JournalsByDatesOpenOnTheDayBefore)
{
    const QString id = Book.AccountID("101201");
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(3, 5), {{"101201", 70, 0, "存入"}, {"1122", 0, 70, "存入", true}},
                    TBookState::Posted);
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(3, 20), {{"101201", 0, 30, "支出"}, {"560202", 30, 0, "支出"}},
                    TBookState::Posted);
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(3, 21), {{"101201", 5, 0, "未记"}, {"1122", 0, 5, "未记", true}});
    for (const bool withUnposted : {false, true}) {
        SCOPED_TRACE(withUnposted);
        const TOpeningFigures opening = OpeningFigures(Book.Db(), id, Book.DateOf(3, 20), withUnposted);
        // The opening includes its own day: 70 in on the 5th less 30 out on the 20th is 40, or
        // 4000 fen. The unposted 5 of the 21st comes a day later and changes neither case.
        EXPECT_EQ(opening.Balance, 4000);
        EXPECT_EQ(opening.Debit, 7000);
        TJournalCondition condition;
        condition.AccountID = id;
        condition.ByDates = true;
        condition.StartDate = Book.DateOf(3, 21);
        condition.EndDate = Book.DateOf(3, 31);
        condition.WithUnposted = withUnposted;
        // Two rows for one voucher: the line on the account and the opposite line on 1122 both
        // come back.
        EXPECT_EQ(JournalLines(Book.Db(), condition).Rows.size(), withUnposted ? 2 : 0);
    }
    // Posted vouchers alone count here, so the year's debit is 70 and not 75.
    const TYearTotals year = YearTotals(Book.Db(), id);
    EXPECT_EQ(year.Debit, 7000);
    EXPECT_EQ(year.Credit, 3000);
}

// The entry rows streamed a week of days at a time are the rows read whole, in their order and
// with their fields, in packets of any size, read on one connection or on three side by side;
// and so they are when vouchers lie outside their period's dates (the first days of period 3
// moved out of it), which the spans cannot order.
TEST_F(BookQueries, StreamedEntryRowsAreTheWholeList)
{
    BuildRandomBook();
    const auto streamed = [&](const TBookPeriods& condition, int packet, int readers) {
        // Holds the connections for as long as the stream uses their raw handles; the first is
        // passed on its own and the rest as a list.
        const std::vector<std::unique_ptr<TDatabase>> snapshots =
            TStorage::OpenAccountSetSnapshots(*Fixture.OpenAccountSet(), readers);
        EXPECT_EQ(int(snapshots.size()), readers);
        std::vector<sqlite3*> more;
        for (size_t n = 1; n < snapshots.size(); ++n)
            more.push_back(snapshots[n]->Handle());
        TDetailLedgerEntryStream stream(snapshots.front()->Handle(), condition, more);
        TDataPacket rows{TDetailLedgerEntryStream::Fields(), {}};
        for (bool last = false; !last;) {
            const QList<QVector<QVariant>> more = stream.Next(packet);
            // A packet shorter than asked for ends the stream. Fourteen rows in packets of 7 take
            // a third call that returns nothing, and a short packet earlier would lose the rest.
            last = more.size() < packet;
            rows.Rows.append(more);
        }
        return rows;
    };
    const QString allItems(30, QLatin1Char('1'));
    // The plain case must run first, because the moved start date stays in the set for what
    // follows.
    for (const bool outside : {false, true}) {
        // Nine days later, so 1 March becomes 10 March and vouchers of period 3 dated before that
        // fall outside its dates.
        if (outside)
            Fixture.OpenAccountSet()->Query("UPDATE AAAAAGH SET StartDate = ? WHERE Period = 3",
                                            {QDate::fromString(Book.DateOf(3), Qt::ISODate).addDays(9)
                                                 .toString(Qt::ISODate)});
        for (const QString code : {"1012", "101201", "1122"})
            for (const bool withUnposted : {false, true})
                for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 12}, {3, 4}})
                    for (const int packet : {1, 7, 100000})
                        for (const int readers : {1, 3}) {
                            SCOPED_TRACE(QStringLiteral("%1 periods %2-%3 unposted %4 packets of %5 outside %6 readers %7")
                                             .arg(code).arg(first).arg(last).arg(withUnposted).arg(packet)
                                             .arg(outside).arg(readers).toStdString());
                            const TBookPeriods condition{Book.AccountID(code), first, last, withUnposted, allItems};
                            const TDataPacket whole = DetailLedgerEntries(Book.Db(), condition);
                            // Two empty lists would be equal and show nothing.
                            ASSERT_FALSE(whole.Rows.isEmpty());
                            const TDataPacket rows = streamed(condition, packet, readers);
                            ASSERT_EQ(rows.Fields.size(), whole.Fields.size());
                            for (int field = 0; field < int(whole.Fields.size()); ++field) {
                                EXPECT_EQ(rows.Fields[field].Name, whole.Fields[field].Name);
                                EXPECT_EQ(rows.Fields[field].DataType, whole.Fields[field].DataType);
                                EXPECT_EQ(rows.Fields[field].Size, whole.Fields[field].Size) << field;
                            }
                            EXPECT_EQ(rows.Rows, whole.Rows);
                        }
    }
}

// Connections opened side by side read one moment of the set: a voucher committed after they
// open shows in none of the packets, whichever connection reads its week. While another
// connection holds the write lock only one opens, at once, and it reads the set as it stands.
TEST_F(BookQueries, SnapshotsSideBySideReadOneMoment)
{
    BuildRandomBook();
    const TBookPeriods condition{Book.AccountID("1012"), 1, 12, true, QString(30, QLatin1Char('1'))};
    // Read before the new vouchers are added, as the state the snapshots must keep showing.
    const TDataPacket before = DetailLedgerEntries(Book.Db(), condition);
    const std::unique_ptr<TDatabase> set = Fixture.OpenAccountSet();
    std::vector<std::unique_ptr<TDatabase>> snapshots = TStorage::OpenAccountSetSnapshots(*set, 3);
    ASSERT_EQ(snapshots.size(), 3u);
    // Four days in each of the twelve periods spread 48 vouchers over the year, so whichever
    // connection reads a stretch has new rows it could wrongly show.
    for (int period = 1; period <= 12; ++period)
        for (const int day : {1, 9, 17, 25})
            Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(period, day),
                            {{"101201", 1, 0, "后来"}, {"1122", 0, 1, "后来", true}}, TBookState::Posted);
    // An ordinary connection does see the new vouchers; without that the equality below would
    // prove nothing.
    ASSERT_GT(DetailLedgerEntries(Book.Db(), condition).Rows.size(), before.Rows.size());
    const auto streamed = [&](std::vector<std::unique_ptr<TDatabase>>& readers) {
        std::vector<sqlite3*> more;
        for (size_t n = 1; n < readers.size(); ++n)
            more.push_back(readers[n]->Handle());
        TDetailLedgerEntryStream stream(readers.front()->Handle(), condition, more);
        // One packet is enough: the test writes at most 648 vouchers of no more than four lines.
        return stream.Next(100000);
    };
    EXPECT_EQ(streamed(snapshots), before.Rows);

    const std::unique_ptr<TDatabase> writer = Fixture.OpenAccountSet();
    // BEGIN IMMEDIATE takes SQLite's write lock at once, though nothing is written, and the
    // rollback frees it once the snapshot attempt is over.
    writer->Exec("BEGIN IMMEDIATE");
    std::vector<std::unique_ptr<TDatabase>> alone = TStorage::OpenAccountSetSnapshots(*set, 3);
    writer->Exec("ROLLBACK");
    ASSERT_EQ(alone.size(), 1u);
    // Opened after the additions, the single connection shows them, in contrast to the three
    // above.
    EXPECT_EQ(streamed(alone), DetailLedgerEntries(Book.Db(), condition).Rows);
}
