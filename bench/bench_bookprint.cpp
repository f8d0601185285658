// Printing an account's ledger of the year through the book print window on the large book: the
// account whose year has about 5,000 posted lines, prepared (the server's rows, the opening, the
// pages of 40 rows with carried-forward and brought-forward rows and a new page per month) and
// printed to a PDF file from the print menu. Target: under 5 s for the whole. And the detail
// ledger of the busiest account's month printed from its window. Target: under 3 s.
#include "LargeBookClient.h"

#include "books/AtypePrintForm.h"
#include "books/Books.h"
#include "books/DetailCount.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "platform/ClientDataSet.h"
#include "setup/Setup.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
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

// The account and period with the most posted lines of the book.
TEveryRecord BusiestAccountMonth()
{
    TClientDataSet* q = DataModule1->QueryDataSet2;
    if (!OpenSQL(QStringLiteral("SELECT a.SelfID, a.CodeName, a.LongName, a.Direction, n.Period, n.lines FROM AAAAAGE a JOIN"
                                " (SELECT o.AccountID, h.Period, COUNT(*) AS lines FROM AAAAAHO o JOIN AAAAAHR h"
                                " ON h.BillID = o.BillID WHERE trim(h.AccountE) <> '' GROUP BY o.AccountID, h.Period) n"
                                " ON n.AccountID = a.SelfID ORDER BY n.lines DESC"),
                 q)
        || q->IsEmpty())
        throw std::runtime_error("the book has no posted lines");
    TEveryRecord condition;
    condition.SAtypeId = q->FieldByName("SelfID")->AsString();
    condition.code = q->FieldByName("CodeName")->AsString();
    condition.LongName = q->FieldByName("LongName")->AsString();
    condition.direction = q->FieldByName("Direction")->AsString();
    condition.StartPeriod = condition.EndPeriod = q->FieldByName("Period")->AsInteger();
    q->Close();
    return condition;
}

TFrmDetailCount* OpenedDetailLedger()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* window = qobject_cast<TFrmDetailCount*>(widget))
            return window;
    return nullptr;
}

// The detail ledger of the busiest account's month, opened as a user opens it and printed to a
// PDF file from its print menu (the book's title and every row of the grid). Target: the print
// under 3 s.
void BM_PrintBusiestMonthOfADetailLedgerToPdf(benchmark::State& state)
{
    try {
        TLargeBookClient client(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
        LoadSystemAccountIDs();
        RegisterSetupServices();
        RegisterBookServices();
        QTemporaryDir folder;
        SetProgramPath(folder.path());
        const QString pdf = folder.filePath(QStringLiteral("ledger.pdf"));
        TPrintReport::SetPrintToFile(pdf);
        using Clock = std::chrono::steady_clock;
        const auto opening = Clock::now();
        Services().Books.OpenDetailLedgerForAccount(210, BusiestAccountMonth(), false);
        std::unique_ptr<TFrmDetailCount> ledger(OpenedDetailLedger());
        if (!ledger)
            throw std::runtime_error("the detail ledger did not open");
        const auto opened = Clock::now();
        QAction* print = ledger->PrintPopupMenu->findChild<QAction*>(QStringLiteral("MenuPrint"));
        for (auto _ : state)
            ledger->PrintPopupMenu->MenuItemClick(print);
        state.counters["rows"] = ledger->MainGrid->RowCount() - 1;
        state.counters["pdf_kb"] = double(QFileInfo(pdf).size()) / 1024;
        state.counters["open_ms"] = std::chrono::duration<double, std::milli>(opened - opening).count();
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
    } catch (const std::exception& error) {
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_PrintBusiestMonthOfADetailLedgerToPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
