// Shared main of the benchmark programs: an offscreen QApplication, then Google Benchmark; the
// benchmarks of the cores get a QCoreApplication only.
#ifdef QUILL_CORE_BENCH
#include <QCoreApplication>
using TBenchApplication = QCoreApplication;
#else
#include <QApplication>
using TBenchApplication = QApplication;
#endif
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fixtures made once per run live to its end, and several are never freed: their temporary
    // folders go into one folder of this run, removed when the run ends, so /tmp does not fill up.
    QTemporaryDir runFolder(QDir::tempPath() + QStringLiteral("/quill-bench-XXXXXX"));
    if (runFolder.isValid())
        qputenv("TMPDIR", QFile::encodeName(runFolder.path()));
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
