// What the operator waits for when printing: a large grid through its generated template to PDF,
// and the designer opening on a template with many fields.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "controls/print/PrintTestWindow.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintDesigner.h"
#include "controls/print/PrintReport.h"

// Times printing a grid to a PDF file and opening the report designer on a filled template. Both
// prepare their data before the loop; the designer itself is created, shown and destroyed within
// it.
static void BM_PrintGrid10000RowsToPdf(benchmark::State& state)
{
    TempProgramFolder folder;
    auto window = MakeExpenseWindow(int(state.range(0)));
    const QString pdf = folder.Path(QStringLiteral("bench.pdf"));
    // This is a static setting of TPrintReport, not of one report, so it is set again after the
    // loop to keep the path from reaching later prints.
    TPrintReport::SetPrintToFile(pdf);
    for (auto _ : state)
        ExecuteFormPrint(window.get(), paPrint, 1, fmQuery, nullptr, TPrintIDInfo{}, {});
    TPrintReport::SetPrintToFile(QString());
}
BENCHMARK(BM_PrintGrid10000RowsToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_OpenDesigner200Fields(benchmark::State& state)
{
    TPrintReport report;
    TReportDocument& doc = report.Document;
    doc.MakeTable(4, 50);
    // Cells are numbered row by row, from 0 to 199: row 2, column 3 refers to 字段11.
    for (int l = 0; l < 50; ++l)
        for (int c = 0; c < 4; ++c)
            doc.Cell(l, c).Text = QStringLiteral("=主项数据.字段%1").arg(l * 4 + c);
    auto master = std::make_unique<TDataPacket>();
    for (int f = 0; f < 150; ++f)
        master->Fields.append({QStringLiteral("字段%1").arg(f), TFieldType::ftString, 100});
    report.DataSets.Add(QStringLiteral("主项数据"), std::move(master));
    for (auto _ : state) {
        TfrmDesignel designer;
        designer.AttachReport(&report);
        designer.show();
        // Painting and pending events are forced here so that they fall inside the timed
        // iteration.
        designer.ReportCanvas->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(designer.lstUnboundFields);
        // The report outlives the designer, so it is detached before the designer is destroyed at
        // the end of the iteration.
        designer.AttachReport(nullptr);
    }
}
BENCHMARK(BM_OpenDesigner200Fields)->Unit(benchmark::kMillisecond)->Iterations(20);
