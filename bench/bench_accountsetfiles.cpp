// The file steps of an account set on the large set (about 1,000,000 lines), each beside the bare
// SQLite work it stands on: the backup beside a bare online backup, the restore with its checks
// beside a bare copy and integrity check, the upgrade from the previous schema version beside the
// backup and the migration run bare, the internal reconciliation's second test beside the bare
// recomputation of the posted lines, and the system rebuild (target under 3 s).
#include "LargeBook.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/AccountSetBackup.h"
#include "server/accountset/AccountSetRestore.h"
#include "server/accountset/AccountSetUpgrade.h"
#include "server/accountset/InternalCheck.h"
#include "server/accountset/PasswordStore.h"
#include "server/accountset/SystemRebuild.h"
#include "server/schema/AccountSetTables.h"
#include "server/schema/Schema.h"
#include "server/storage/Storage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct TSetCopy {
    QTemporaryDir Folder;
    std::unique_ptr<TStorage> Storage;
    std::unique_ptr<TDatabase> Master, Set, Passwords;
    QString DbName;
};

// A copy of the cached large set in a data folder of its own, opened as a session opens it.
std::unique_ptr<TSetCopy> CopyOfTheLargeSet()
{
    const TLargeBook book = CachedLargeBook(TLargeBookSize::Full);
    auto copy = std::make_unique<TSetCopy>();
    for (const QString& name : QDir(book.DataDir).entryList(QDir::Files))
        QFile::copy(book.DataDir + "/" + name, copy->Folder.filePath(name));
    copy->Storage = std::make_unique<TStorage>(copy->Folder.path());
    copy->Master = copy->Storage->OpenMaster();
    copy->Set = copy->Storage->OpenAccountSet(*copy->Master, book.DbName);
    copy->Passwords = PasswordStore::Open(copy->Folder.path());
    copy->DbName = book.DbName;
    return copy;
}

TSetCopy& SharedCopy()
{
    static std::unique_ptr<TSetCopy> copy = CopyOfTheLargeSet();
    return *copy;
}

void BareOnlineBackup(sqlite3* source, const QString& path)
{
    sqlite3* target = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &target);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    sqlite3_exec(target, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_close(target);
}

void BM_BackupOfTheLargeSet(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    int n = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("bench-%1").arg(++n);
        if (WriteAccountSetBackup(copy.Set->Handle(), copy.Folder.path(), name) != BackupStatus::Done)
            state.SkipWithError("the backup failed");
        state.PauseTiming();
        DeleteBackup(copy.Folder.path(), name);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BackupOfTheLargeSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareOnlineBackupOfTheLargeSet(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    const QString path = copy.Folder.filePath("bare-backup.db");
    for (auto _ : state) {
        BareOnlineBackup(copy.Set->Handle(), path);
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareOnlineBackupOfTheLargeSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreOfTheLargeSet(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    if (WriteAccountSetBackup(copy.Set->Handle(), copy.Folder.path(), "restored") == BackupStatus::Failed) {
        state.SkipWithError("the backup failed");
        return;
    }
    const QString file = BackupPath(copy.Folder.path(), "restored");
    int n = 0;
    for (auto _ : state) {
        const QString dbName = QStringLiteral("RESTORED%1").arg(++n);
        QString why;
        if (RestoreAccountSet(*copy.Master, *copy.Passwords, copy.Folder.path(), {file, dbName, dbName, false}, {},
                              &why) != RestoreStatus::Done)
            state.SkipWithError(why.toStdString().c_str());
        state.PauseTiming();
        copy.Master->Exec("DELETE FROM QuillDataBaseCW WHERE DBName = '" + dbName + "'");
        QFile::remove(AccountSetFilePath(copy.Folder.path(), dbName));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreOfTheLargeSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareCopyAndIntegrityCheckOfTheLargeSet(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    const QString file = copy.Set->Path();
    const QString target = copy.Folder.filePath("bare-copy.db");
    for (auto _ : state) {
        QFile::copy(file, target);
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(target).constData(), &db);
        PrepareStoredAccountSetConnection(db);  // the collation the indexes are checked with
        sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareCopyAndIntegrityCheckOfTheLargeSet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The set as the previous schema version leaves it: the version stepped back one, so the upgrade
// runs the last migration again (its statements are written to run on a set that has them).
void StepBackOneVersion(TDatabase& set)
{
    set.Exec(QStringLiteral("PRAGMA user_version = %1").arg(AccountSetSchemaVersion() - 1));
}

void BM_UpgradeOfTheLargeSetFromThePreviousVersion(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    for (auto _ : state) {
        state.PauseTiming();
        StepBackOneVersion(*copy.Set);
        state.ResumeTiming();
        QString error;
        if (RunDatabaseScript(*copy.Set, *copy.Passwords,
                              {"UpgradeCWTab", copy.DbName, copy.DbName, copy.Folder.path(), {}, {}}, &error)
            != ScriptStatus::Done)
            state.SkipWithError(error.toStdString().c_str());
        state.PauseTiming();
        for (const auto& backup : ListBackups(BackupFolder(copy.Folder.path())))
            DeleteBackup(copy.Folder.path(), backup.first);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpgradeOfTheLargeSetFromThePreviousVersion)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareBackupAndLastMigrationOfTheLargeSet(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    const QString path = copy.Folder.filePath("bare-upgrade.db");
    for (auto _ : state) {
        BareOnlineBackup(copy.Set->Handle(), path);
        copy.Set->Exec("BEGIN");
        copy.Set->Exec(QString::fromStdString(AccountSetMigrations().back()));
        copy.Set->Exec("COMMIT");
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareBackupAndLastMigrationOfTheLargeSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_InternalCheckOfThePostedLines(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunInternalCheck(copy.Set->Handle(), 2));
}
BENCHMARK(BM_InternalCheckOfThePostedLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bare recomputation: the posted lines summed per account and period.
void BM_BareSumsOfThePostedLines(benchmark::State& state)
{
    TSetCopy& copy = SharedCopy();
    for (auto _ : state)
        benchmark::DoNotOptimize(copy.Set->Query(
            "SELECT o.AccountID, h.Period, sum(o.DebitTotal), sum(o.LendTotal) FROM AAAAAHO o"
            " JOIN AAAAAHR h ON h.BillID = o.BillID WHERE trim(h.AccountE) <> '' GROUP BY o.AccountID, h.Period"));
}
BENCHMARK(BM_BareSumsOfThePostedLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SystemRebuildOfTheLargeSet(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = CopyOfTheLargeSet();
        state.ResumeTiming();
        RebuildAccountSet(*copy->Set, TRebuildOptions{});
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SystemRebuildOfTheLargeSet)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
