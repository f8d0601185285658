// Creating account sets: a new one with the full enterprise chart (target under 2 s) and the
// demo set with its records and vouchers (target under 5 s). Each iteration writes a fresh master
// database and data folder.
#include "server/accountset/AccountSet.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

template <typename Create>
void RunCreation(benchmark::State& state, Create create)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3* master = nullptr;
        sqlite3_open(QFile::encodeName(dir.filePath("master.db")).constData(), &master);
        PrepareMasterConnection(master);
        state.ResumeTiming();
        create(master, dir.filePath("data"));
        state.PauseTiming();
        sqlite3_close(master);
        state.ResumeTiming();
    }
}

void BM_NewAccountSetWithFullChart(benchmark::State& state)
{
    RunCreation(state, [](sqlite3* master, const QString& dataDir) {
        NewAccountSetOptions options;
        options.dbName = "BENCH";
        options.companyName = "测试公司";
        options.chartName = "企业会计准则";
        options.year = 2026;
        options.adminPassword = "bench";
        CreateAccountSet(master, dataDir, options);
    });
}
BENCHMARK(BM_NewAccountSetWithFullChart)->Unit(benchmark::kMillisecond);

void BM_DemoAccountSet(benchmark::State& state)
{
    RunCreation(state, [](sqlite3* master, const QString& dataDir) {
        CreateDemoAccountSet(master, dataDir, {"bench", "bench"});
    });
}
BENCHMARK(BM_DemoAccountSet)->Unit(benchmark::kMillisecond);

} // namespace
