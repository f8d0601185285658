// Figures of the voucher grid: a keystroke in a money cell until the cell is repainted, filling a
// 500-line voucher and painting its first screen, and scrolling such a voucher by one line.
#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

#include <QScrollBar>

#include "vouchers/VLAccountGrid.h"

namespace {
constexpr int kLines = 500;

std::unique_ptr<TVLAccountGrid> NewGrid()
{
    auto g = std::make_unique<TVLAccountGrid>();
    g->SetNewFormat(true);
    g->SetNeedQty(true);
    g->SetNeedTicket(true);
    g->show();
    g->activateWindow();
    QApplication::processEvents();  // exposed, so repaint() really paints
    return g;
}

// Loads a voucher the way the voucher window does: the line count, then every line's columns
// with both amounts cleared before the one that is set, then the totals and the first line.
void Fill(TVLAccountGrid& g)
{
    g.SetRowCount(kLines);
    for (int r = 1; r <= kLines; ++r) {
        g.SetSubjectCode(r, QStringLiteral("6602%1").arg(r % 7, 2, 10, QChar(u'0')));
        g.SetSubjectName(r, QStringLiteral("管理费用→办公费"));
        g.SetSubjectUnit(r, QString());
        g.SetAbstract(r, QStringLiteral("报销第%1笔办公用品费用").arg(r));
        g.SetDebit(r, 0);
        g.SetLend(r, 0);
        g.SetDep(r, QStringLiteral("行政部"));
        g.SetPerson(r, QStringLiteral("张三"));
        g.SetBTypeKind(r, QStringLiteral("客　户"));
        g.SetQty(r, 0);
        g.SetPrice(r, 0);
        g.SetRowFlag(r, true);
        g.SetOutKind(r, QString());
        g.SetOutRate(r, 0);
        g.SetOutAmount(r, 0);
        if (r % 2)
            g.SetDebit(r, r * 13.57);
        else
            g.SetLend(r, r * 13.57);
    }
    g.RecalcTotals();
    g.SetCurrentRow(1);
}

void BM_KeystrokeInMoneyCell(benchmark::State& state)
{
    auto g = NewGrid();
    Fill(*g);
    g->setFocus();
    g->SetCurrentCol(3);
    TKivVoucherEdit* cell = g->DebitCell(1);
    QTest::keyClick(cell, Qt::Key_End);  // the 分 box: each digit replaces the last one
    QApplication::processEvents();
    int digit = 0;
    for (auto _ : state) {
        QTest::keyClick(cell, char('0' + digit));
        digit = (digit + 1) % 10;
        cell->repaint();
        g->DebitTotalCell()->repaint();
    }
}
BENCHMARK(BM_KeystrokeInMoneyCell)->Unit(benchmark::kMicrosecond);

void BM_Fill500LinesAndPaint(benchmark::State& state)
{
    auto g = NewGrid();
    for (auto _ : state) {
        state.PauseTiming();
        g->SetRowCount(1);
        g->SetDebit(1, 0);
        g->SetLend(1, 0);
        QApplication::processEvents();
        state.ResumeTiming();
        Fill(*g);
        g->repaint();
    }
}
BENCHMARK(BM_Fill500LinesAndPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollOneLine(benchmark::State& state)
{
    auto g = NewGrid();
    Fill(*g);
    g->setFocus();
    g->SetCurrentCol(4);
    for (auto _ : state) {
        if (g->CurrentRow() == kLines) {
            state.PauseTiming();
            g->ScrollBar()->setValue(1);
            QApplication::processEvents();
            state.ResumeTiming();
        }
        // Down from the last visible row: the lines move up by one under the cursor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        g->repaint();
    }
}
BENCHMARK(BM_ScrollOneLine)->Unit(benchmark::kMicrosecond);
}  // namespace
