// What users wait for in the maintenance tools: the SQL analyser from F5 to the painted grid of a
// 100,000-row, 10-column result, the system operation log opening on 50,000 records, and the
// interface settings opening on a folder of 50 skins, each over loopback where a server is used.
#include "maintenance/frmEditSkinSetup.h"
#include "maintenance/frmQuery.h"
#include "maintenance/frmSystemWorkLog.h"
#include "controls/StringExGrid.h"
#include "server/accountset/OperationLog.h"
#include "shell/BaseForm.h"
#include "shell/ClientSettings.h"
#include "shell/Identity.h"
#include "SetupBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>

namespace {

constexpr int kResultRows = 100000;
constexpr int kLogRecords = 50000;
constexpr int kSkins = 50;

TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase& db) {
        for (int i = 1; i <= kLogRecords; ++i)
            WriteOperationRecord(db.Handle(), {"00000", QStringLiteral("PC-%1").arg(i % 40), "192.168.1.20",
                                               "2026-12-27", "凭证录入", "增加",
                                               QStringLiteral("系统管理员增加凭证录入第%1张").arg(i)});
    });
    static const bool lines = [] {
        bench.Fixture.CreateSampleLines("Lines", kResultRows);
        return true;
    }();
    (void)lines;
    return bench;
}

void BM_SqlAnalyzerRunsAndPaints100000Rows(benchmark::State& state)
{
    Bench();
    TfrmQuery window;
    window.resize(1000, 700);
    window.show();
    window.Memo1->setPlainText("select * from Lines");
    for (auto _ : state) {
        window.acRun->trigger();
        window.DBGrid1->viewport()->repaint();
        benchmark::DoNotOptimize(window.DBGrid1->model()->rowCount());
    }
    state.counters["rows"] = window.DBGrid1->model()->rowCount();
    state.counters["columns"] = window.DBGrid1->model()->columnCount();
}
BENCHMARK(BM_SqlAnalyzerRunsAndPaints100000Rows)->Unit(benchmark::kMillisecond);

void BM_SystemWorkLogOpensOn50000Records(benchmark::State& state)
{
    Bench();
    int rows = 0;
    for (auto _ : state) {
        ShowSystemWorkLog(224);
        state.PauseTiming();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* log = qobject_cast<TfrmSystemWorkLog*>(top)) {
                rows = log->MainGrid->RowCount();
                log->close();
            }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SystemWorkLogOpensOn50000Records)->Unit(benchmark::kMillisecond);

void BM_InterfaceSettingsOpenOn50Skins(benchmark::State& state)
{
    QTemporaryDir folder;
    QFile program(folder.filePath("QuillCW"));
    program.open(QIODevice::WriteOnly);
    program.close();
    QDir(folder.path()).mkpath("Skin");
    for (int i = 1; i <= kSkins; ++i) {
        QFile skin(folder.filePath(QStringLiteral("Skin/界面%1.qss").arg(i, 2, 10, QLatin1Char('0'))));
        skin.open(QIODevice::WriteOnly);
        skin.write("QWidget { background-color: #dce8f5; }\nQPushButton { border: 1px solid #3a6ea5; }\n");
    }
    SetExeFileName(program.fileName());
    InitIdentity();
    // The offscreen screen is smaller than the smallest screen that lets windows stay unmaximised,
    // which would stop each opening at the resolution message.
    SetBaseFormScreenSize(QSize(1280, 1024));
    WriteClientIni("SkinFile", QStringLiteral("界面25.qss"), "ClientConfig");
    int rows = 0;
    for (auto _ : state) {
        TfrmEditSkinSetup window;
        window.FillSkinList();
        window.LoadSettings();
        window.show();
        window.repaint();
        rows = window.MainGrid->RowCount();
    }
    state.counters["rows"] = rows;
    SetBaseFormScreenSize(QSize());
    SetExeFileName(QString());
    InitIdentity();
}
BENCHMARK(BM_InterfaceSettingsOpenOn50Skins)->Unit(benchmark::kMillisecond);

}  // namespace
