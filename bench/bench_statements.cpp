// What the statements cost against a server: saving a 200-row formula pool (200 × 5012, then
// 5055) and loading it (5035) on loopback; on the large book, the client's preparation of a
// month (3075, 5005 "N", 5047) with the account figures read as the report window reads them,
// beside the same on the same chart without vouchers and with a small book that moves every
// account each month; a balance sheet and an income statement over the large chart from the
// first preparation call to the last computed cell; and the report
// window on the large book with that balance sheet as its formulas: opened from the menu command
// to the painted value grid, calculated after a period choice with its working record stored, a
// formula edited by hand to the repainted values, fifty check equations against the three working
// records, and the sheet printed to PDF.
#include "LargeBookClient.h"
#include "SetupBench.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "server/storage/Database.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "platform/ClientDataSet.h"
#include "setup/Setup.h"
#include "shell/MainMenu.h"
#include "shell/MainMenuEntries.h"
#include "shell/SqlAccess.h"
#include "statements/DlgAutoRepData.h"
#include "statements/ReportDefinitions.h"
#include "statements/ReportRelationFormula.h"
#include "statements/StatementServerCalls.h"
#include "statements/Statements.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kPoolRows = 200;

TSetupBench& PoolBench()
{
    static TSetupBench bench([](TDatabase&) {});
    return bench;
}

struct TPoolGrids {
    TStringExGrid Pool, Values, Formulas;
    TReportGrids Grids{&Pool, &Values, &Formulas};
    TReportWindowState State;

    TPoolGrids()
    {
        for (TStringExGrid* grid : {&Pool, &Values, &Formulas})
            grid->SetColCount(9);
        Pool.SetRowCount(kPoolRows + 2);
        for (int row = 2; row < kPoolRows + 2; ++row) {
            Pool.SetCells(1, row, QStringLiteral("项目%1").arg(row));
            Pool.SetCells(3, row, QStringLiteral("=ZCFZ(%1,期初借方)-ZCFZ(%1,期初贷方)").arg(1000 + row));
            Pool.SetCells(4, row, QStringLiteral("=ZCFZ(%1,期末借方)-ZCFZ(%1,期末贷方)").arg(1000 + row));
        }
        State.ReportTag = ReportTag::BalanceSheet;
    }
};

void BM_SaveFormulaPoolOf200Rows(benchmark::State& state)
{
    PoolBench();
    TPoolGrids grids;
    for (auto _ : state)
        SaveReportRows(grids.State, grids.Grids);
}
BENCHMARK(BM_SaveFormulaPoolOf200Rows)->Unit(benchmark::kMillisecond);

void BM_LoadFormulaPoolOf200Rows(benchmark::State& state)
{
    PoolBench();
    TPoolGrids grids;
    SaveReportRows(grids.State, grids.Grids);
    for (auto _ : state) {
        if (!LoadReportRows(grids.Grids, -100))
            state.SkipWithError("the pool did not load");
    }
}
BENCHMARK(BM_LoadFormulaPoolOf200Rows)->Unit(benchmark::kMillisecond);

// --- the large book ---

// The large book's chart without vouchers.
TLargeBook ChartOnlyBook()
{
    return CachedBookOnTheLargeChart("chart-alone", [](const QString&, QIODevice& lines) {
        lines.write("voucher_no,date,line_no,account_code,summary,debit,credit\n");
    });
}

// The leaf accounts of a chart file (code,parent_code,…): the codes no other code has as its parent.
QStringList LeafCodes(const QString& chartCsv)
{
    QFile chart(chartCsv);
    if (!chart.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read the chart file");
    QStringList codes;
    QSet<QString> parents;
    chart.readLine();
    while (!chart.atEnd()) {
        const QList<QByteArray> fields = chart.readLine().split(',');
        if (fields.size() < 2)
            continue;
        codes << QString::fromUtf8(fields[0].trimmed());
        parents << QString::fromUtf8(fields[1].trimmed());
    }
    codes.removeIf([&](const QString& code) { return parents.contains(code); });
    return codes;
}

// The large chart with a small book that moves every account in every month: each month, one
// two-line voucher per leaf account, debiting it and crediting the next leaf.
TLargeBook SmallBookOnTheLargeChart()
{
    return CachedBookOnTheLargeChart("small-book", [](const QString& chartCsv, QIODevice& lines) {
        const QStringList leaves = LeafCodes(chartCsv);
        lines.write("voucher_no,date,line_no,account_code,summary,debit,credit\n");
        int number = 0;
        for (int month = 1; month <= 12; ++month)
            for (qsizetype i = 0; i < leaves.size(); ++i) {
                const QString date = QStringLiteral("2026-%1-15").arg(month, 2, 10, QLatin1Char('0'));
                const QString amount = QString::number(100 + month * 1000 + i) + ".25";
                ++number;
                lines.write(QStringLiteral("%1,%2,1,%3,月度往来,%4,\n%1,%2,2,%5,月度往来,,%4\n")
                                .arg(number).arg(date, leaves[i], amount, leaves[(i + 1) % leaves.size()])
                                .toUtf8());
            }
    });
}

enum class TBook { ChartAlone, MillionLines, SmallBook };

std::unique_ptr<TLargeBookClient>& Client(TBook kind)
{
    static std::map<TBook, std::unique_ptr<TLargeBookClient>> clients;
    auto& client = clients[kind];
    if (!client) {
        for (auto& [other, open] : clients)
            open.reset();  // one client module at a time
        switch (kind) {
        case TBook::ChartAlone: client = std::make_unique<TLargeBookClient>(ChartOnlyBook()); break;
        case TBook::MillionLines: client = std::make_unique<TLargeBookClient>(TLargeBookSize::Full); break;
        case TBook::SmallBook: client = std::make_unique<TLargeBookClient>(SmallBookOnTheLargeChart()); break;
        }
    }
    return client;
}

// June and July in turn, so that each sequence prepares its month afresh: the server prepares a
// month again only once something changed.
int AlternateMonth()
{
    static int month = 6;
    month = month == 6 ? 7 : 6;
    return month;
}

// The month's figures prepared and read into the account functions, as the window loads them.
void PrepareAndLoad(TAccountFunctions& functions, int month)
{
    AppServer& server = *DataModule1->GetServer();
    if (StatementServer::PrepareReportPeriod(server, month) != 0
        || StatementServer::PrepareReportBalances(server, "N", month) != 0
        || StatementServer::PrepareReportTotals(server, month) != 0)
        throw std::runtime_error("the preparation failed");
    TClientDataSet accounts;
    accounts.SetProviderName(QStringLiteral("QueryProvider2"));
    accounts.SetRemoteServer(DataModule1->ComConnect);
    if (!OpenSQL(QStringLiteral("Select * from AAAAAGE where Deleted=0 and NodeIndex>0"), &accounts))
        throw std::runtime_error("the accounts were not read");
    functions.LoadAccounts(accounts.Data());
    functions.ReportMonth = QString::number(month).rightJustified(2, u'0');
    functions.CurrentMonth = QStringLiteral("12");
}

// Another month on the chart alone, on the million lines and on a small book that moves every
// account in every month, as the million lines do: the last two differ only by the lines.
void BM_PrepareMonthOnTheLargeBook(benchmark::State& state)
{
    const auto kind = TBook(state.range(0));
    Client(kind);
    TAccountFunctions functions;
    for (auto _ : state)
        PrepareAndLoad(functions, AlternateMonth());
    static const char* const labels[] = {"the chart alone", "the million lines", "a small book"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_PrepareMonthOnTheLargeBook)
    ->Arg(int(TBook::ChartAlone))
    ->Arg(int(TBook::MillionLines))
    ->Arg(int(TBook::SmallBook))
    ->Unit(benchmark::kMillisecond);

// The window opened again on the same month of unchanged books: the server finds it prepared.
void BM_PrepareTheSameMonthAgainOnTheLargeBook(benchmark::State& state)
{
    Client(TBook::MillionLines);
    TAccountFunctions functions;
    for (auto _ : state)
        PrepareAndLoad(functions, 6);
}
BENCHMARK(BM_PrepareTheSameMonthAgainOnTheLargeBook)->Unit(benchmark::kMillisecond);

// A statement of formula cells over the accounts of the book: each cell one account with both
// keywords of its column, a total every twenty rows.
TPlainFormulaTable StatementOverTheChart(const QStringList& ids, int cells, const char* function,
                                         const QStringList& keywords)
{
    const int rows = cells / 2;
    TPlainFormulaTable pool(9, rows + 2);
    for (int c = 1; c < 9; ++c)
        pool.SetCell(c, 0, QString(QChar('A' + c - 1)));
    for (int row = 0; row < rows; ++row)
        for (int col : {3, 4}) {
            const QString id = ids.at((row * 2 + col) % ids.size());
            const QString cell = row % 20 == 19
                                     ? QString("=%1%2+%1%3").arg(QChar(u'A' + col - 1)).arg(row - 1).arg(row)
                                     : QString("=%1(%2,%3)-%1(%2,%4)").arg(function, id, keywords.at(col - 3),
                                                                            keywords.at(col - 1));
            pool.SetCell(col, row + 2, cell);
        }
    return pool;
}

QStringList LeafIds()
{
    TClientDataSet accounts;
    accounts.SetProviderName(QStringLiteral("QueryProvider2"));
    accounts.SetRemoteServer(DataModule1->ComConnect);
    OpenSQL(QStringLiteral("Select SelfID from AAAAAGE where Deleted=0 and NodeSum=0 and NodeIndex>1"), &accounts);
    QStringList ids;
    for (accounts.First(); !accounts.Eof(); accounts.Next())
        ids << accounts.FieldByName(QStringLiteral("SelfID"))->AsString();
    return ids;
}

void FromPreparationToLastCell(benchmark::State& state, int cells, const char* function, const QStringList& keywords,
                               int tag)
{
    Client(TBook::MillionLines);
    const TPlainFormulaTable source = StatementOverTheChart(LeafIds(), cells, function, keywords);
    for (auto _ : state) {
        TAccountFunctions functions;
        PrepareAndLoad(functions, AlternateMonth());
        TPlainFormulaTable pool = source;
        benchmark::DoNotOptimize(CalculateReport(pool, functions, tag, false));
    }
    state.counters["cells"] = cells;
}

void BM_BalanceSheetFromPreparationToLastCell(benchmark::State& state)
{
    FromPreparationToLastCell(state, 300, "zcfz", {"期初借方", "期末借方", "期初贷方", "期末贷方"},
                              ReportTag::BalanceSheet);
}
BENCHMARK(BM_BalanceSheetFromPreparationToLastCell)->Unit(benchmark::kMillisecond);

void BM_IncomeStatementFromPreparationToLastCell(benchmark::State& state)
{
    FromPreparationToLastCell(state, 100, "sy", {"本期借方累计", "本年借方累计", "本期贷方累计", "本年贷方累计"},
                              ReportTag::IncomeStatement);
}
BENCHMARK(BM_IncomeStatementFromPreparationToLastCell)->Unit(benchmark::kMillisecond);

// --- the report window on the large book ---

// The large book with the statements over its chart as their formulas (the balance sheet of 300
// cells, the income statement and the profit distribution of 100), the statements' services and
// the menu's balance sheet command bound.
void PrepareWindowBook()
{
    static const bool prepared = [] {
        Client(TBook::MillionLines);
        const QStringList ids = LeafIds();
        DataModule1->LoginDate = QDate::currentDate();
        if (!LoadSystemAccountIDs())
            throw std::runtime_error("the system accounts were not read");
        RegisterSetupServices();
        RegisterStatementServices();
        SetMenuEntry("N14", ServiceMenuEntries().value("N14"));
        const QList<std::pair<int, TPlainFormulaTable>> statements{
            {ReportTag::BalanceSheet,
             StatementOverTheChart(ids, 300, "zcfz", {"期初借方", "期末借方", "期初贷方", "期末贷方"})},
            {ReportTag::IncomeStatement,
             StatementOverTheChart(ids, 100, "sy", {"本期借方累计", "本年借方累计", "本期贷方累计", "本年贷方累计"})},
            {ReportTag::ProfitDistribution,
             StatementOverTheChart(ids, 100, "sy", {"本期借方累计", "本年借方累计", "本期贷方累计", "本年贷方累计"})}};
        for (const auto& [tag, table] : statements) {
            TStringExGrid pool, values, formulas;
            pool.SetColCount(table.ColCount());
            pool.SetRowCount(table.RowCount());
            for (int row = 0; row < table.RowCount(); ++row)
                for (int col = 1; col < table.ColCount(); ++col)
                    pool.SetCells(col, row, table.Cell(col, row));
            TReportWindowState state;
            state.ReportTag = tag;
            SaveReportRows(state, {&pool, &values, &formulas});
        }
        return true;
    }();
    (void)prepared;
}

// The windows the benchmarks keep open (for the life of the program), by statement.
std::map<int, TfrmZcfz*>& KeptWindows()
{
    static std::map<int, TfrmZcfz*> windows;
    return windows;
}

// The report window the command opened, or null.
TfrmZcfz* OpenedReportWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TfrmZcfz*>(widget)) {
            bool kept = false;
            for (const auto& entry : KeptWindows())
                kept = kept || entry.second == window;
            if (!kept)
                return window;
        }
    return nullptr;
}

// "计算" with the period dialog answered as it opens (the current month).
void CalculateCurrentMonth(TfrmZcfz& window)
{
    ScopedResponder modal;
    modal.OnDialogOf<TDlgAutoRepData>([](TDlgAutoRepData& dialog) { dialog.btnOK->click(); });
    window.tbRefresh->trigger();
}

// The window of the statement, open and calculated once (its working record stored).
TfrmZcfz& ReportWindow(int tag)
{
    PrepareWindowBook();
    TfrmZcfz*& window = KeptWindows()[tag];
    if (!window) {
        window = new TfrmZcfz(212, tag);
        if (!window->OpenReportWindow())
            throw std::runtime_error("the report window did not open");
        window->show();
        CalculateCurrentMonth(*window);
    }
    return *window;
}

void BM_BalanceSheetFromTheMenuCommandToThePaintedGrid(benchmark::State& state)
{
    PrepareWindowBook();
    for (auto _ : state) {
        RunMenuCommand("N14");
        TfrmZcfz* window = OpenedReportWindow();
        if (!window) {
            state.SkipWithError("no report window opened");
            break;
        }
        benchmark::DoNotOptimize(window->MainGrid->grab());
        state.PauseTiming();
        if (window->MainGrid->RowCount() < 150 || window->MainGrid->Cells(4, 2).isEmpty())
            state.SkipWithError("the balance sheet over the chart was not calculated");
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BalanceSheetFromTheMenuCommandToThePaintedGrid)->Unit(benchmark::kMillisecond);

void BM_CalculateAfterAPeriodChoiceWithTheWorkingRecord(benchmark::State& state)
{
    TfrmZcfz& window = ReportWindow(ReportTag::BalanceSheet);
    for (auto _ : state)
        CalculateCurrentMonth(window);
}
BENCHMARK(BM_CalculateAfterAPeriodChoiceWithTheWorkingRecord)->Unit(benchmark::kMillisecond);

void BM_FormulaEditedByHandToTheRepaintedValues(benchmark::State& state)
{
    TfrmZcfz& window = ReportWindow(ReportTag::BalanceSheet);
    window.SetTab(1);
    window.FormulaGrid->SetCol(3);
    window.FormulaGrid->SetRow(3);
    int edit = 0;
    for (auto _ : state) {
        window.FormulaEdit->setText(QStringLiteral("=1+%1").arg(++edit));
        window.FormulaEdit->setModified(true);
        window.CommitFormulaEdit();
        benchmark::DoNotOptimize(window.MainGrid->grab());
    }
    window.SetTab(0);
}
BENCHMARK(BM_FormulaEditedByHandToTheRepaintedValues)->Unit(benchmark::kMillisecond);

void BM_FiftyCheckEquationsAgainstThreeWorkingRecords(benchmark::State& state)
{
    for (int tag : {ReportTag::BalanceSheet, ReportTag::IncomeStatement, ReportTag::ProfitDistribution})
        ReportWindow(tag);
    TfmReportRelationFormula dialog(0, false);
    if (!dialog.LoadEquations()) {
        state.SkipWithError("the equations did not load");
        return;
    }
    const char* const reports[] = {"资产负债表", "利润表", "利润分配表"};
    dialog.gdLeft->SetRowCount(51);
    dialog.gdRight->SetRowCount(51);
    for (int row = 1; row <= 50; ++row) {
        dialog.gdLeft->SetCells(1, row, QString::fromUtf8(reports[row % 3]));
        dialog.gdLeft->SetCells(2, row, QStringLiteral("C%1+D%2").arg(row).arg(row + 1));
        dialog.gdRight->SetCells(1, row, QString::fromUtf8(reports[(row + 1) % 3]));
        dialog.gdRight->SetCells(2, row, QStringLiteral("D%1-C%1").arg(row));
    }
    for (auto _ : state) {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        dialog.btnCheck->click();
    }
    if (dialog.gdLeft->Cells(3, 50).isEmpty() || dialog.gdRight->Cells(3, 50).isEmpty())
        state.SkipWithError("the equations were not evaluated");
}
BENCHMARK(BM_FiftyCheckEquationsAgainstThreeWorkingRecords)->Unit(benchmark::kMillisecond);

void BM_BalanceSheetPrintedToPdf(benchmark::State& state)
{
    TfrmZcfz& window = ReportWindow(ReportTag::BalanceSheet);
    QTemporaryDir folder;
    const QString pdf = folder.filePath("sheet.pdf");
    TPrintReport::SetPrintToFile(pdf);
    QAction* print = window.PrintPopupMenu->findChild<QAction*>("MenuPrint");
    for (auto _ : state)
        window.PrintPopupMenu->MenuItemClick(print);
    TPrintReport::SetPrintToFile(QString());
    state.counters["pdf_bytes"] = double(QFileInfo(pdf).size());
    if (QFileInfo(pdf).size() < 1000)
        state.SkipWithError("no document was printed");
}
BENCHMARK(BM_BalanceSheetPrintedToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
