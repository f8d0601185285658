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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
