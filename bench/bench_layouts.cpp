// Figures of finding and exporting grid rows: a pinyin "包含" filter and the list windows' speed
// find over 100,000 rows, and the export of 10,000 rows of 10 columns to .xlsx.
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "controls/GridExport.h"
#include "controls/GridFilter.h"
#include "controls/StringExGrid.h"
#include "support/ModalResponder.h"

namespace {

const QString kHan = QStringLiteral("现金银行存款应收账款其他应付工资管理费用销售收入成本税金长期借款固定资产");

QString Name(int r, int c)
{
    QString s;
    for (int k = 0; k < 4; ++k)
        s += kHan.at((r * 31 + c * 17 + k * 7 + r / 13) % kHan.size());
    return s;
}

std::unique_ptr<TStringExGrid> NewGrid(int rows, int cols)
{
    auto g = std::make_unique<TStringExGrid>();
    g->SetColCount(cols);
    g->SetRowCount(rows + 1);
    for (int c = 0; c < cols; ++c)
        g->GridCols()->Items(c)->SetCaption(QStringLiteral("列%1").arg(c));
    g->GridCols()->Items(3)->SetDataTypePro(dpCurrency);
    g->GridCols()->Items(3)->SetDataDec(2);
    g->GridCols()->Items(4)->SetDataTypePro(dpDate);
    g->SetDrawFooter(true);
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->SetCells(c, r, c == 0   ? QString::number(r)
                              : c == 3 ? QString::number((r * 7919) % 1000000 / 100.0, 'f', 2)
                              : c == 4 ? QStringLiteral("2026-%1-%2").arg(r % 12 + 1).arg(r % 28 + 1)
                                       : Name(r, c));
    return g;
}

// One "包含" condition on the name column, typed as pinyin initials.
void BM_FilterPinyinContains100k(benchmark::State& state)
{
    auto g = NewGrid(100000, 10);
    ScopedResponder modal;
    for (auto _ : state) {
        modal.OnDialogOf<TfrmGridFilter>([](TfrmGridFilter& d) {
            d.SetConditions({{QString(), QStringLiteral("列1"), QStringLiteral("包含"), QStringLiteral("XJ")}});
            d.Apply();
        });
        g->ShowFilterDialog(false, QString());
    }
}
BENCHMARK(BM_FilterPinyinContains100k)->Unit(benchmark::kMillisecond);

// The speed find: one "包含" condition per column. Steady state: the copy of the rows is taken; every speed find starts from it.
void BM_SpeedFindPinyin100k(benchmark::State& state)
{
    auto g = NewGrid(100000, 10);
    g->ShowFilterDialog(true, QStringLiteral("XJ"));
    int kept = 0;
    for (auto _ : state) {
        g->ShowFilterDialog(true, QStringLiteral("XJYH"));
        kept = g->Cells(1, 1).isEmpty() ? 0 : 1;
    }
    benchmark::DoNotOptimize(kept);
}
BENCHMARK(BM_SpeedFindPinyin100k)->Unit(benchmark::kMillisecond);

// The first speed find after the rows were loaded: it also takes the copy and reads the pinyin.
void BM_SpeedFindPinyin100kFirst(benchmark::State& state)
{
    auto g = NewGrid(100000, 10);
    for (auto _ : state) {
        state.PauseTiming();
        g->ShowFilterDialog(true, QString());  // all rows back, the copy to be taken again
        state.ResumeTiming();
        g->ShowFilterDialog(true, QStringLiteral("XJYH"));
    }
}
BENCHMARK(BM_SpeedFindPinyin100kFirst)->Unit(benchmark::kMillisecond);

void BM_ExportXlsx10kRows10Cols(benchmark::State& state)
{
    auto g = NewGrid(10000, 10);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("导出.xlsx"));
    for (auto _ : state)
        if (!WriteGridXlsx(*g, file, QStringLiteral("导出")).isEmpty())
            state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportXlsx10kRows10Cols)->Unit(benchmark::kMillisecond);

}  // namespace
