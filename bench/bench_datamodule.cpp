// The data module's figures: SQL text of 10,000 rows x 8 columns loaded into a shared dataset
// through OpenSQL on loopback, and one system value read.
#include "support/ServerFixture.h"

#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <benchmark/benchmark.h>

namespace {

// One server and one logged-in data module for the whole run.
TServerFixture& SharedServer()
{
    static TServerFixture* fixture = [] {
        auto* f = new TServerFixture;
        f->Start();
        f->CreateAccountSet();
        f->CreateSampleLines("Lines8", 10000);

        DataModule1 = new TDataModule1();
        DataModule1->ComConnect->Port = f->Port();
        DataModule1->CurrentDatabase = TServerFixture::kDbName;
        if (!DataModule1->ReconnectServer()
            || !VerifyOperatorPassword(TServerFixture::kAdminId, TServerFixture::kAdminPassword))
            throw std::runtime_error("the benchmark cannot log in");
        DataModule1->SetLoggedInOperator(TServerFixture::kAdminId, "系统管理员", false,
                                         QString(500, '1'));
        return f;
    }();
    return *fixture;
}

void BM_OpenSQL_10000x8(benchmark::State& state)
{
    SharedServer();
    TClientDataSet* dataSet = DataModule1->QueryDataSet2;
    for (auto _ : state) {
        if (!OpenSQL("SELECT ID, Code, Name, Debit, Credit, Period, Date, Memo FROM Lines8", dataSet))
            state.SkipWithError("OpenSQL failed");
        benchmark::DoNotOptimize(dataSet->RecordCount());
    }
    state.counters["rows"] = dataSet->RecordCount();
}
BENCHMARK(BM_OpenSQL_10000x8)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GetSysValue(benchmark::State& state)
{
    SharedServer();
    SetSysValue("period", "3", "");
    for (auto _ : state)
        benchmark::DoNotOptimize(GetSysValue("period"));
}
BENCHMARK(BM_GetSysValue)->Unit(benchmark::kMicrosecond);

}  // namespace
