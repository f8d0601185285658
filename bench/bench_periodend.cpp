// The period end on the large account set: the carry-forward of profit and loss, the month-end
// close after it and the year-end close with its backup. Each run works on a copy of the cached set and is rolled back, so
// every iteration finds the same books.
#include "LargeBook.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/AccountSetBackup.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Ledger.h"
#include "server/storage/Database.h"
#include "server/storage/Storage.h"
#include "server/storage/UnitOfWork.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Times the three period-end operations on a private copy of the books, in a small and a full
// size. A benchmark opens its copy, creates a ledger on the set's handle and starts a unit of work
// in every iteration, whose end at the closing brace undoes the changes. The two closes need the
// profit and loss carried forward first, so that step runs inside the same unit of work with the
// clock stopped. Exceptions are turned into a skipped benchmark with their text.
struct TBookCopy {
    // Declared first so that it is destroyed last: the databases and the storage go before the
    // folder that holds their files is removed.
    QTemporaryDir Folder;
    std::unique_ptr<TStorage> Storage;
    std::unique_ptr<TDatabase> Master, Set;
};

// A copy of the cached set with its books opened, opened as a session opens it.
std::unique_ptr<TBookCopy> CopyOfLargeBook(benchmark::State& state)
{
    const TLargeBook book = CachedLargeBook(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
    auto copy = std::make_unique<TBookCopy>();
    for (const QString& name : QDir(book.DataDir).entryList(QDir::Files))
        QFile::copy(book.DataDir + "/" + name, copy->Folder.filePath(name));
    copy->Storage = std::make_unique<TStorage>(copy->Folder.path());
    // The master database comes first because opening the account set takes it as an argument.
    copy->Master = copy->Storage->OpenMaster();
    copy->Set = copy->Storage->OpenAccountSet(*copy->Master, book.DbName);
    WriteSystemValue(copy->Set->Handle(), "INIOVER", "1");
    // Written before a unit of work begins, so the rollback in the loops leaves the period in
    // place.
    WriteSystemValue(copy->Set->Handle(), "period", "6");
    state.counters["lines"] = book.Lines;
    return copy;
}

void BM_CarryForwardProfitLoss(benchmark::State& state)
{
    try {
        const auto copy = CopyOfLargeBook(state);
        TLedger ledger(copy->Set->Handle(), QStringLiteral("00000"));
        for (auto _ : state) {
            TUnitOfWork rolledBack(copy->Set->Handle(), "benchmark run");
            benchmark::DoNotOptimize(ledger.CarryForwardProfitLoss(true));
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CarryForwardProfitLoss)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CloseMonth(benchmark::State& state)
{
    try {
        const auto copy = CopyOfLargeBook(state);
        TLedger ledger(copy->Set->Handle(), QStringLiteral("00000"));
        for (auto _ : state) {
            TUnitOfWork rolledBack(copy->Set->Handle(), "benchmark run");
            // Only the close is to be measured, but the carry-forward must happen again in every
            // iteration because the previous rollback removed it.
            state.PauseTiming();
            ledger.CarryForwardProfitLoss(true);
            state.ResumeTiming();
            ledger.CloseMonth();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CloseMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CloseYear(benchmark::State& state)
{
    try {
        const auto copy = CopyOfLargeBook(state);
        sqlite3* db = copy->Set->Handle();
        // Replaces the period 6 set by CopyOfLargeBook, since the year is closed from period 12.
        // It also stands outside the unit of work and so outlasts the rollback.
        WriteSystemValue(db, "period", "12");
        TLedger ledger(db, QStringLiteral("00000"));
        for (auto _ : state) {
            TUnitOfWork rolledBack(db, "benchmark run");
            state.PauseTiming();
            ledger.CarryForwardProfitLoss(true);
            state.ResumeTiming();
            // The backup is handed over as a callback, so its time is part of the result when
            // CloseYear calls it. Any status but Done is thrown, which ends in the handler below
            // as a skipped run.
            ledger.CloseYear([&] {
                if (WriteNewAccountSetBackup(db, copy->Folder.path(), QStringLiteral("YLARGE")) != BackupStatus::Done)
                    throw std::runtime_error("the backup failed");
            });
        }
    } catch (const ELedgerError& refusal) {
        state.SkipWithError(refusal.Text.toStdString().c_str());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CloseYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
