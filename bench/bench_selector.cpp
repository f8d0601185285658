// What users wait for in account-set setup: the selector opening on a class level of 5,000
// records (from the call to the filled grid) and turning a date into its period, each with its
// server round trips on loopback.
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "SetupBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>

namespace {

// A standard account set of 5,000 top-level departments.
TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase& db) {
        for (int i = 1; i <= 5000; ++i)
            db.Query("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, "
                     "IndexID, deleted) VALUES (?, '00000', ?, ?, 0, 1, ?, 0)",
                     {QString("%1").arg(i, 5, 10, QChar('0')), QString("D%1").arg(i),
                      QStringLiteral("部门%1").arg(i), i});
    });
    return bench;
}

void BM_OpenSelectorOn5000Records(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        TfrmSelectBasicInfo window;
        window.Inidata('D', '0', "", "", "", 0);
        window.LoadFirstList();
        benchmark::DoNotOptimize(window.HasRecords);
        QApplication::restoreOverrideCursor();
    }
}
BENCHMARK(BM_OpenSelectorOn5000Records)->Unit(benchmark::kMillisecond);

void BM_PeriodOfDate(benchmark::State& state)
{
    Bench();
    const QString date = QDate::currentDate().toString("yyyy-MM-dd");
    for (auto _ : state)
        benchmark::DoNotOptimize(PeriodOfDate(date));
}
BENCHMARK(BM_PeriodOfDate)->Unit(benchmark::kMicrosecond);

}  // namespace
