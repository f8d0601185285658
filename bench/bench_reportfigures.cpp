// What preparing another month of the statements' figures costs on the server's own connection
// to a copy of the large book (June and July in turn, so that each writes the month-less columns
// of every account), with the set's guards and rounding triggers as they are, against the same
// copy with every trigger of the accounts dropped (what the triggers still cost that write), and
// with the triggers the accounts had before the guard was narrowed (a guard and a rounding that
// named columns past the 32nd, so that SQLite loaded every column of each row written).
#include "LargeBook.h"

#include "server/ledger/ReportFigures.h"
#include "server/schema/AccountSetTables.h"
#include "server/schema/ReportFigureGuards.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char* const kTriggers[] = {"as the set is", "without the accounts' triggers", "with the earlier triggers"};

std::string EarlierTriggers()
{
    for (const TableDef& table : AccountSetTables())
        if (table.name == "AAAAAGE")
            return RoundingTriggersSql(table) + ReportFigureGuardsMigration() + ReportFigureMonthRoundingMigration();
    return {};
}

void BM_PrepareAnotherMonthOnTheServerConnection(benchmark::State& state)
{
    const int triggers = int(state.range(0));
    QTemporaryDir folder;
    const TLargeBook book = CopyOfLargeBook(CachedLargeBook(TLargeBookSize::Full), folder.path());
    std::unique_ptr<TDatabase> db = TDatabase::Open(book.FilePath, false);
    SetDurableCommits(db->Handle());
    PrepareAccountSetConnection(db->Handle());
    if (triggers > 0) {
        for (const QVariantList& trigger :
             db->Query("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'AAAAAGE'"))
            db->Exec("DROP TRIGGER [" + trigger.value(0).toString() + "]");
    }
    if (triggers == 2)
        db->Exec(QString::fromStdString(EarlierTriggers()));
    int month = 6;
    PrepareAccountFigures(db->Handle(), month);
    for (auto _ : state) {
        month = month == 6 ? 7 : 6;
        PrepareAccountFigures(db->Handle(), month);
    }
    state.SetLabel(kTriggers[triggers]);
}
BENCHMARK(BM_PrepareAnotherMonthOnTheServerConnection)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
