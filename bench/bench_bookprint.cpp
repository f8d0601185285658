// Printing an account's ledger of the year through the book print window on the large book: the
// account whose year has about 5,000 posted lines, prepared (the server's rows, the opening, the
// pages of 40 rows with carried-forward and brought-forward rows and a new page per month) and
// printed to a PDF file from the print menu. Target: under 5 s for the whole.
#include "LargeBookClient.h"

#include "books/AtypePrintForm.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "platform/ClientDataSet.h"
#include "setup/Setup.h"
#include "shell/SqlAccess.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <chrono>

namespace {

// The posted account whose year holds the number of lines nearest to 5,000.
TAtypePrintRecord AccountOfFiveThousandLines()
{
    TClientDataSet* q = DataModule1->QueryDataSet2;
    if (!OpenSQL(QStringLiteral("SELECT a.SelfID, a.CodeName, a.LongName, a.Direction, n.lines FROM AAAAAGE a JOIN"
                                " (SELECT o.AccountID, COUNT(*) AS lines FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                                " WHERE trim(h.AccountE) <> '' GROUP BY o.AccountID) n ON n.AccountID = a.SelfID"
                                " ORDER BY abs(n.lines - 5000)"),
                 q)
        || q->IsEmpty())
        throw std::runtime_error("the book has no posted lines");
    TAtypePrintRecord record;
    SetDefaultBookPrintSettings(record, q->FieldByName("SelfID")->AsString());
    record.CodeName = q->FieldByName("CodeName")->AsString();
    record.LongName = q->FieldByName("LongName")->AsString();
    record.Direction = q->FieldByName("Direction")->AsString();
    q->Close();
    record.PageRowCount = 40;
    record.PrintNextTotal = record.PrintBeforeTotal = true;
    return record;
}

void BM_PrintLedgerOfFiveThousandLinesToPdf(benchmark::State& state)
{
    try {
        TLargeBookClient client(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
        LoadSystemAccountIDs();
        RegisterSetupServices();
        QTemporaryDir folder;
        SetProgramPath(folder.path());
        const QString pdf = folder.filePath(QStringLiteral("ledger.pdf"));
        TPrintReport::SetPrintToFile(pdf);
        TAtypePrintForm window;
        window.Record = AccountOfFiveThousandLines();
        window.CurrentAccountID = window.Record.AccountID;
        window.ShowBookPrintSettings();
        QAction* print = window.PrintPopupMenu->findChild<QAction*>(QStringLiteral("MenuPrint"));
        using Clock = std::chrono::steady_clock;
        Clock::duration preparing{}, printing{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            window.PrepareAction->trigger();
            if (!window.Ready)
                throw std::runtime_error("the ledger could not be prepared");
            const auto t1 = Clock::now();
            window.PrintPopupMenu->MenuItemClick(print);
            printing += Clock::now() - t1;
            preparing += t1 - t0;
        }
        const double n = double(state.iterations());
        state.counters["pages"] = window.EndPage_Edit->text().toDouble();
        state.counters["lines"] = window.MemoDataSet->RecordCount();
        state.counters["rows"] = window.Pool_Grid->RowCount() - 1;
        state.counters["pdf_kb"] = double(QFileInfo(pdf).size()) / 1024;
        state.counters["prepare_ms"] = std::chrono::duration<double, std::milli>(preparing).count() / n;
        state.counters["print_ms"] = std::chrono::duration<double, std::milli>(printing).count() / n;
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
    } catch (const std::exception& error) {
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_PrintLedgerOfFiveThousandLinesToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
