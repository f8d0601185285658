// The review list on the large book: listing the lines of one period's vouchers into the review
// list (5045 "R" over the transport, then the grid filled; target under 500 ms for a period of
// about 10,000 vouchers). The batch run over a range is measured in bench_ledger.
#include "LargeBook.h"

#include "controls/StringExGrid.h"
#include "server/ledger/Ledger.h"
#include "server/storage/Database.h"
#include "server/storage/Storage.h"
#include "server/transport/QuillServer.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "vouchers/AccountVoucherCheckBookQuery.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Runs a server and a client in one process and times the review list in two parts, fetching the
// lines and filling the grid. The server must be started before the client module connects, and
// the operator logged in before the list is loaded. Besides the total time, the averages of both
// parts are reported as counters. Any exception on the way skips the benchmark with its message.
void BM_ReviewListOfAPeriod(benchmark::State& state)
{
    try {
        const TLargeBook book = CachedLargeBook(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
        TServerSettings settings;
        settings.DataDir = book.DataDir;
        settings.ListenAddress = "127.0.0.1";
        // Port 0 lets the system choose a free port, so the client has to ask for the real number
        // after Start().
        settings.Port = 0;
        settings.CreateDemoOnFirstStart = false;
        TQuillServer server(settings);
        server.Start();
        TDataModule1 module;
        // The global points at a local object, so both the normal end and the handler set it back
        // to null.
        DataModule1 = &module;
        module.ComConnect->Port = server.Port();
        module.CurrentDatabase = book.DbName;
        // The password check runs only if the connection succeeded, as || stops at the first
        // failure.
        if (!module.ReconnectServer() || !VerifyOperatorPassword(QStringLiteral("00000"), QStringLiteral("bench")))
            throw std::runtime_error("cannot log in to the large book");
        module.SetLoggedInOperator(QStringLiteral("00000"), "系统管理员", false, QString(500, '1'));
        TCheckEAForm list;
        list.SetupCheckGrid();
        list.StartDate = QStringLiteral("2026-01-01");
        list.EndDate = QStringLiteral("2026-01-31");
        list.IncludeAudited = true;
        int rows = 0;
        // Summed separately because the benchmark's own clock covers loading and filling together.
        Clock::duration loading{}, filling{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            if (!list.LoadCheckList())
                throw std::runtime_error("the list was refused");
            const auto t1 = Clock::now();
            list.FillCheckGrid();
            filling += Clock::now() - t1;
            loading += t1 - t0;
            rows = list.QueryExDataSet->RecordCount();
        }
        // Turns the sums into averages: 900 ms of loading over 3 iterations is reported as 300.
        const double n = double(state.iterations());
        state.counters["lines"] = rows;
        state.counters["load_ms"] = std::chrono::duration<double, std::milli>(loading).count() / n;
        state.counters["fill_ms"] = std::chrono::duration<double, std::milli>(filling).count() / n;
        DataModule1 = nullptr;
    } catch (const std::exception& error) {
        DataModule1 = nullptr;
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_ReviewListOfAPeriod)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
