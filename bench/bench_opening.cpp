// Opening the books on an account set of 2,000 leaf accounts with balanced opening figures:
// the checks, the kept opening balances and the mark, in one unit of work.
#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/ledger/OpeningBalances.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A multiple of 100, because the balancing figure in NewBook divides by 100 while its loop steps
// by 100: 2000 gives 20 either way, but 2050 would give 21 openings against a divisor result of
// 20. Above 9999 the four-digit code suffix would grow a digit.
constexpr int kBankAccounts = 2000;

// The small-enterprise chart with 2,000 bank accounts under 1002, each with an opening, and the
// paid-in capital balancing them.
std::unique_ptr<TDatabase> NewBook(const QString& path)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(path, true);
    PrepareAccountSetConnection(db->Handle());
    NewAccountSetOptions options;
    options.year = 2026;
    {
        // One unit holds the chart and the 2,000 inserts, so they share a single commit; the block
        // ends it before the openings are written.
        TUnitOfWork unit(db->Handle(), "create the bench book");
        InitializeAccountSet(db->Handle(), options, LoadChart(DefaultResourceDir(), "小企业会计准则"));
        const QString bank = db->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
        TStatement add(db->Handle(), "INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, NodeIndex,"
                                     " Direction) VALUES (?, ?, ?, ?, 2, 'd')");
        for (int i = 1; i <= kBankAccounts; ++i) {
            // A child's id is its parent's id plus five digits, its code the parent's plus four: i
            // = 7 gives bank + "00007" and "10020007".
            add.Bind(bank + QString::number(i).rightJustified(5, '0')).Bind(bank)
                .Bind("1002" + QString::number(i).rightJustified(4, '0')).Bind(QString("银行%1").arg(i));
            add.Run();
            add.Reset();
        }
        // The raw inserts leave the parent's child count alone, so it is set here; a NodeSum of 0
        // would mark 1002 as a leaf.
        db->Query("UPDATE AAAAAGE SET NodeSum = ? WHERE SelfID = ?", {kBankAccounts, bank});
        unit.Commit();
    }
    TOpeningEntry figures;
    figures.Opening = 1000.01;
    // Every hundredth account gets a figure: 1, 101, up to 1901, twenty in all.
    for (int i = 1; i <= kBankAccounts; i += 100)
        WriteAccountOpening(db->Handle(),
                            db->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?",
                                       {"1002" + QString::number(i).rightJustified(4, '0')})
                                .toString(),
                            figures);
    // 1000.01 * 20 = 20000.20, the sum of the bank openings.
    figures.Opening = 1000.01 * (kBankAccounts / 100);
    WriteAccountOpening(db->Handle(),
                        db->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '3001'").toString(), figures);
    return db;
}

void BM_OpenBooks2000Accounts(benchmark::State& state)
{
    // Declared before the database so that the file is closed before its folder is removed.
    QTemporaryDir folder;
    std::unique_ptr<TDatabase> db = NewBook(folder.filePath("book.db"));
    for (auto _ : state) {
        if (OpenBooks(db->Handle()) != OpeningStatus::Done)
            state.SkipWithError("the bench book did not open");
        state.PauseTiming();
        // Puts the book back to unopened, untimed, so that the next pass has an opening to do.
        ReverseOpening(db->Handle());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBooks2000Accounts)->Unit(benchmark::kMillisecond);

}  // namespace
