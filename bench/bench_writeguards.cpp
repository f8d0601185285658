// What the client SQL write policy and the database's write guards cost, each against the same
// work without them, run side by side:
//  - a client text inserting 10,000 rows into a table the client writes, with the server's write
//    policy in force, against the authorizer's fixed limits alone;
//  - saving a 10-line voucher through the ledger on an account set with every guard, against the
//    same set without the guards of the client write policy (the switch rows, closing by date,
//    lines agreeing with their voucher, REPLACE passing the deletion guards);
//  - a clerk's client text inserting 10,000 income-tax brackets, with the table's rights
//    triggers against the same set without them.
#include "LedgerBench.h"

#include "server/ledger/Ledger.h"
#include "server/schema/OwnObjects.h"
#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"
#include "server/sql/ClientRights.h"
#include "server/sql/ClientSqlAuthorizer.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/sql/SqlText.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/StatementCache.h"
#include "server/storage/UnitOfWork.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, Clock::duration without, Clock::duration with)
{
    const double n = double(state.iterations());
    state.counters["without_us"] = std::chrono::duration<double, std::micro>(without).count() / n;
    state.counters["with_us"] = std::chrono::duration<double, std::micro>(with).count() / n;
    state.counters["ratio"] = double(with.count()) / double(without.count());
}

// 10,000 rows in one text, as a window's batch of inserts would send them.
QString TenThousandRowInsert()
{
    QString text = QStringLiteral("INSERT INTO ClientList (Code, Name, Amount) SELECT Code, Name, Amount FROM (");
    text += QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
                           " SELECT printf('%05d', i) AS Code, '客户' || i AS Name, i * 1.25 AS Amount FROM n)");
    return text;
}

void RunClientText(TDatabase& db, const QString& text, const ClientSqlRules& rules)
{
    const ClientSqlRulesScope scope(rules);
    SqlDialectOptions options;
    options.Statements = &db.ClientStatements();
    const SqlTextResult result = RunSqlText(db.Handle(), text, nullptr, options);
    if (result.Status != 0)
        throw std::runtime_error(result.Error.toStdString());
}

void BM_ClientInsertTenThousandRowsWithWritePolicy(benchmark::State& state)
{
    QTemporaryDir folder;
    std::unique_ptr<TDatabase> db = NewLedgerBenchBook(folder.filePath("set.db"));
    RegisterSqlServerFunctions(db->Handle());
    db->Exec("CREATE TABLE ClientList (Code varchar(10), Name varchar(60), Amount REAL)");
    InstallClientSqlAuthorizer(db->Handle());
    const QString insert = TenThousandRowInsert();
    ClientSqlRules limitsOnly;
    ClientSqlRules policy;
    policy.OwnObjects = &OwnSchemaObjects();
    Clock::duration without{};
    Clock::duration with{};
    for (auto _ : state) {
        db->Exec("DELETE FROM ClientList");
        const auto t0 = Clock::now();
        RunClientText(*db, insert, limitsOnly);
        const auto t1 = Clock::now();
        db->Exec("DELETE FROM ClientList");
        const auto t2 = Clock::now();
        RunClientText(*db, insert, policy);
        const auto t3 = Clock::now();
        without += t1 - t0;
        with += t3 - t2;
    }
    Report(state, without, with);
}
BENCHMARK(BM_ClientInsertTenThousandRowsWithWritePolicy)->Unit(benchmark::kMillisecond);

// The set as it was before the guards of the write policy: their triggers dropped, the closing
// guards as the earlier migrations made them, and REPLACE not passing the deletion guards.
void WithoutTheNewGuards(TDatabase& db)
{
    db.Exec("DROP TRIGGER AAAAAHK_client_rows; DROP TRIGGER AAAAAHO_agree_insert; DROP TRIGGER AAAAAHO_agree_update;"
            " DROP TRIGGER AAAAAHR_agree_update; PRAGMA recursive_triggers = OFF");
    db.Exec(QString::fromStdString(ClosedYearEndGuardsMigration() + ReconcileGroupGuardMigration()));
}

qint64 SaveTenLines(TLedger& ledger, const QString& cash, const QString& bank)
{
    TVoucherHeaderInput header;
    header.Date = QStringLiteral("2026-01-05");
    header.VoucherTypeID = 1;
    header.Summary = QStringLiteral("提现");
    QList<TVoucherLineInput> lines;
    for (int i = 0; i < 10; ++i) {
        TVoucherLineInput line;
        line.AccountID = i == 9 ? bank : cash;
        line.Debit = i == 9 ? 0 : 12.5;
        line.Credit = i == 9 ? 12.5 * 9 : 0;
        line.Comment = QStringLiteral("提现");
        lines.append(line);
    }
    return ledger.SaveVoucher(header, lines);
}

void BM_SaveTenLineVoucherWithWriteGuards(benchmark::State& state)
{
    QTemporaryDir folder;
    std::unique_ptr<TDatabase> guarded = NewLedgerBenchBook(folder.filePath("guarded.db"));
    std::unique_ptr<TDatabase> plain = NewLedgerBenchBook(folder.filePath("plain.db"));
    WithoutTheNewGuards(*plain);
    const QString cash = guarded->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1001'").toString();
    const QString bank = guarded->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
    TLedger withGuards(guarded->Handle(), QStringLiteral("00000"));
    TLedger withoutGuards(plain->Handle(), QStringLiteral("00000"));
    Clock::duration without{};
    Clock::duration with{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        SaveTenLines(withoutGuards, cash, bank);
        const auto t1 = Clock::now();
        SaveTenLines(withGuards, cash, bank);
        const auto t2 = Clock::now();
        without += t1 - t0;
        with += t2 - t1;
    }
    Report(state, without, with);
}
BENCHMARK(BM_SaveTenLineVoucherWithWriteGuards)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The income-tax brackets as the wage windows write them: client text under a clerk with right
// 172, on a set with the rights triggers against a set without them; thread CPU time, so that the
// durable commit's wait on the disk (alike for both, and varying with the load) stays out.
void BM_RightsTriggersOnTenThousandClientRows(benchmark::State& state)
{
    QTemporaryDir folder;
    std::unique_ptr<TDatabase> guarded = NewLedgerBenchBook(folder.filePath("guarded.db"));
    std::unique_ptr<TDatabase> plain = NewLedgerBenchBook(folder.filePath("plain.db"));
    plain->Exec("DROP TRIGGER AAAAAIO_right_insert");
    for (TDatabase* db : {guarded.get(), plain.get()}) {
        RegisterSqlServerFunctions(db->Handle());
        InstallClientSqlAuthorizer(db->Handle());
    }
    const QString insert = QStringLiteral(
        "INSERT INTO AAAAAIO (Min, Max, Rate, Tax) SELECT i * 100, i * 100 + 100, 0.1, 0 FROM"
        " (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) SELECT i FROM n)");
    ClientSqlRules policy;
    policy.OwnObjects = &OwnSchemaObjects();
    QString rights(500, QLatin1Char('0'));
    rights[172 - 1] = QLatin1Char('1');
    const TLedgerOperator clerk{QStringLiteral("00200"), false, rights};
    const TClientRightsScope scope([&clerk](int module) { return clerk.HasRight(module); });
    // The least of each: the work's own time, when no other process took the core meanwhile.
    double withMs = 1e9, withoutMs = 1e9;
    for (auto _ : state) {
        for (TDatabase* db : {guarded.get(), plain.get()}) {
            db->Exec("DELETE FROM AAAAAIO");
            const TClientTextScope clientText(db->Handle(), true);
            const double t0 = ThreadCpuMs();
            RunClientText(*db, insert, policy);
            double& least = db == guarded.get() ? withMs : withoutMs;
            least = std::min(least, ThreadCpuMs() - t0);
        }
    }
    if (guarded->Scalar("SELECT count(*) FROM AAAAAIO").toInt() != 10000)
        throw std::runtime_error("the clerk's insert did not keep its rows");
    state.counters["with_cpu_ms"] = withMs;
    state.counters["without_cpu_ms"] = withoutMs;
    state.counters["ratio"] = withMs / withoutMs;
}
BENCHMARK(BM_RightsTriggersOnTenThousandClientRows)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
