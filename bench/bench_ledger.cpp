// The ledger's writing figures, each against bare SQLite doing the same rows, run side by side:
// saving a 10-line voucher through 5002, AAAABFN per line (fetching its parameters and running
// it, as the client does) and 5003 on loopback, against one commit of the header, lines and
// custom values; posting 10,000 vouchers through the ledger, against one set-based update of the
// headers with the balance upsert.
#include "support/ServerFixture.h"

#include "LedgerBench.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLines = 10;
constexpr int kPostedVouchers = 10000;

void Report(benchmark::State& state, Clock::duration bare, Clock::duration ledger, const char* bareName,
            const char* ledgerName)
{
    const double n = double(state.iterations());
    state.counters[bareName] = std::chrono::duration<double, std::micro>(bare).count() / n;
    state.counters[ledgerName] = std::chrono::duration<double, std::micro>(ledger).count() / n;
    state.counters["ratio"] = double(ledger.count()) / double(bare.count());
}

QString AccountId(TDatabase& db, const char* code)
{
    return db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {QString(code)}).toString();
}

// The bare form: the same header, lines and custom values in one commit.
void BareSave(TDatabase& db, const QString& cash, const QString& bank)
{
    TUnitOfWork unit(db.Handle(), "bare save");
    TStatement header(db.Handle(), "INSERT INTO AAAAAHR (Date, VoucherNo, CountType, Summary, Period, Draft,"
                                   " AuditingMan) VALUES ('2026-01-05', 0, 1, '备注', 1, 2, '00000')");
    header.Run();
    const qint64 billId = sqlite3_last_insert_rowid(db.Handle());
    TStatement line(db.Handle(), "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal, LendTotal, Comment, date,"
                                 " period) VALUES (?, ?, ?, ?, '提现', '2026-01-05', 1)");
    TStatement custom(db.Handle(), "INSERT INTO AAAAAHM (BillSerial, CustomItem1) VALUES (?, '甲')");
    for (int i = 0; i < kLines; ++i) {
        const bool last = i == kLines - 1;
        line.Bind(billId).Bind(last ? bank : cash).Bind(last ? 0.0 : 12.5).Bind(last ? 12.5 * (kLines - 1) : 0.0);
        line.Run();
        custom.Bind(sqlite3_last_insert_rowid(db.Handle()));
        custom.Run();
    }
    unit.Commit();
}

// The client's save: the header, one procedure call per line (fetching its parameters as a
// TQueryDataSet does), the commit.
void ClientSave(AppServer& server, const QString& cash, const QString& bank)
{
    QVariantList header = {0, "2026-01-05", 0, 0, 1000, "备注", 1, 0, "F", "F", 1, "", "",
                           TServerFixture::kAdminId, 3, 0, "", ""};
    const int billId = server.Call(5002, header).toInt();
    for (int i = 0; i < kLines; ++i) {
        const bool last = i == kLines - 1;
        CallProcedure(server, "AAAABFN", {{"@BillID", billId}, {"@AccountID", last ? bank : cash},
                                          {"@debittotal", last ? 0.0 : 12.5},
                                          {"@lendtotal", last ? 12.5 * (kLines - 1) : 0.0},
                                          {"@comment", "提现"}, {"@CustomItem1", "甲"}});
    }
    QVariantList commit = {billId, 0, 0, QString()};
    if (server.Call(5003, commit).toInt() != 0)
        throw std::runtime_error(commit[3].toString().toStdString());
}

void BM_SaveTenLineVoucherVersusBareCommit(benchmark::State& state)
{
    TServerFixture fixture;
    fixture.CreateStandardAccountSet();
    fixture.Start();
    auto client = fixture.LoggedInClient();
    auto set = fixture.OpenAccountSet();
    const QString cash = AccountId(*set, "1001");
    const QString bank = AccountId(*set, "1002");
    QTemporaryDir folder;
    std::unique_ptr<TDatabase> bare = NewLedgerBenchBook(folder.filePath("bare.db"));
    // Argument 1: the bare commit waits until its rows are on the disk (synchronous FULL);
    // argument 0: it commits as the server's connections do.
    if (state.range(0) == 1)
        bare->Exec("PRAGMA synchronous = FULL");
    Clock::duration bareTime{};
    Clock::duration ledgerTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        BareSave(*bare, cash, bank);
        const auto t1 = Clock::now();
        ClientSave(*client->GetAppServer(), cash, bank);
        const auto t2 = Clock::now();
        bareTime += t1 - t0;
        ledgerTime += t2 - t1;
    }
    Report(state, bareTime, ledgerTime, "bare_us", "server_us");
}
BENCHMARK(BM_SaveTenLineVoucherVersusBareCommit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Two books with the same 10,000 audited, unposted vouchers of two lines each.
struct TPostingBooks {
    QTemporaryDir Folder;
    std::unique_ptr<TDatabase> Ledger, Bare;
    QList<qint64> Ids;

    TPostingBooks()
    {
        Ledger = NewLedgerBenchBook(Folder.filePath("ledger.db"));
        const QString expense = AccountId(*Ledger, "560202");
        const QString bank = AccountId(*Ledger, "1002");
        Ledger->Query("INSERT INTO AAAAAHA (PersonID, LongName, [Limit]) VALUES ('00001', '审核员', ?)",
                      {QString(500, QLatin1Char('1'))});
        TLedger maker(Ledger->Handle(), "00000");
        TLedger auditor(Ledger->Handle(), "00001");
        for (int i = 0; i < kPostedVouchers; ++i) {
            TVoucherHeaderInput header;
            header.Date = QStringLiteral("2026-%1-15").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
            header.VoucherTypeID = 1;
            const qint64 id = maker.AddVoucherHeader(header);
            TVoucherLineInput line;
            line.BillID = id;
            line.AccountID = expense;
            line.Debit = 1 + i % 997;
            maker.AddVoucherLine(line);
            line.AccountID = bank;
            line.Credit = line.Debit;
            line.Debit = 0;
            maker.AddVoucherLine(line);
            maker.CommitVoucher(id);
            auditor.ChangeState(TReviewAction::Audit, id);
            Ids << id;
        }
        Ledger.reset();
        QFile::copy(Folder.filePath("ledger.db"), Folder.filePath("bare.db"));
        Ledger = TDatabase::Open(Folder.filePath("ledger.db"), false);
        PrepareAccountSetConnection(Ledger->Handle());
        Bare = TDatabase::Open(Folder.filePath("bare.db"), false);
        PrepareAccountSetConnection(Bare->Handle());
    }

    static void Unpost(TDatabase& db)
    {
        TUnitOfWork unit(db.Handle(), "reset the bench book");
        const TLedgerWriting writing(db.Handle());
        db.Exec("UPDATE AAAAAHR SET AccountE = ''; DELETE FROM AAAAAIM WHERE Period > 0");
        unit.Commit();
    }
};

// The bare form: one update of the headers and one upsert of the balance rows of every account
// on the lines' paths.
void BarePost(TDatabase& db)
{
    TUnitOfWork unit(db.Handle(), "bare posting");
    const TLedgerWriting writing(db.Handle());
    db.Exec("UPDATE AAAAAHR SET AccountE = '00001' WHERE Draft = 2 AND trim(CheckE) <> '';"
            "WITH RECURSIVE line(AccountID, Period, d, l) AS ("
            " SELECT o.AccountID, h.Period, o.DebitTotal, o.LendTotal FROM AAAAAHO o JOIN AAAAAHR h"
            " ON h.BillID = o.BillID WHERE trim(h.AccountE) <> ''"
            " UNION ALL SELECT substr(AccountID, 1, length(AccountID) - 5), Period, d, l FROM line"
            " WHERE length(AccountID) > 5)"
            " INSERT INTO AAAAAIM (AccountID, Period, DebitTotal, LendTotal)"
            " SELECT AccountID, Period, sum(d), sum(l) FROM line GROUP BY AccountID, Period"
            " ON CONFLICT (AccountID, Period) DO UPDATE SET DebitTotal = DebitTotal + excluded.DebitTotal,"
            " LendTotal = LendTotal + excluded.LendTotal");
    unit.Commit();
}

void BM_PostTenThousandVouchersVersusSetBasedUpdate(benchmark::State& state)
{
    TPostingBooks books;
    TLedger poster(books.Ledger->Handle(), "00001");
    Clock::duration bareTime{};
    Clock::duration ledgerTime{};
    for (auto _ : state) {
        state.PauseTiming();
        TPostingBooks::Unpost(*books.Bare);
        TPostingBooks::Unpost(*books.Ledger);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        BarePost(*books.Bare);
        const auto t1 = Clock::now();
        poster.PostVouchers(books.Ids);
        const auto t2 = Clock::now();
        bareTime += t1 - t0;
        ledgerTime += t2 - t1;
    }
    if (!poster.CheckBalances().isEmpty())
        state.SkipWithError("the posted book does not prove");
    Report(state, bareTime, ledgerTime, "bare_us", "ledger_us");
}
BENCHMARK(BM_PostTenThousandVouchersVersusSetBasedUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

// The posting dialog's run over the same vouchers (the range read, then units of a few hundred
// through the state table, each refusal named), against the ledger's posting of them in one unit.
void BM_PostARangeVersusSetBased(benchmark::State& state)
{
    TPostingBooks books;
    TLedger poster(books.Ledger->Handle(), "00001");
    Clock::duration setTime{};
    Clock::duration rangeTime{};
    for (auto _ : state) {
        state.PauseTiming();
        TPostingBooks::Unpost(*books.Ledger);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        poster.PostVouchers(books.Ids);
        const auto t1 = Clock::now();
        state.PauseTiming();
        TPostingBooks::Unpost(*books.Ledger);
        state.ResumeTiming();
        const auto t2 = Clock::now();
        const TBatchOutcome outcome = poster.ChangeStates(TReviewAction::Post, TBatchRange());
        const auto t3 = Clock::now();
        if (outcome.Done != kPostedVouchers)
            state.SkipWithError("the run did not post every voucher");
        setTime += t1 - t0;
        rangeTime += t3 - t2;
    }
    if (!poster.CheckBalances().isEmpty())
        state.SkipWithError("the posted book does not prove");
    Report(state, setTime, rangeTime, "set_based_us", "range_us");
}
BENCHMARK(BM_PostARangeVersusSetBased)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The counter "ratio" of each is the figure to compare with 3.
