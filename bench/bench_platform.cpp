// Platform figures: code page 936 conversion throughput (at least 100 MB/s each way).
#include "platform/Gbk.h"

#include <benchmark/benchmark.h>

namespace {

// About 1 MB of typical settings and voucher text: Chinese with ASCII digits and punctuation.
QString SampleText()
{
    const QString line = QStringLiteral(
        "凭证输出,V2005,2024-03-31,记,0015,收到北京华信科技有限公司货款,1002.01,银行存款-工商银行,"
        "125000.00,0.00,张三,李四\r\n");
    QString text;
    while (text.size() < 512 * 1024)
        text += line;
    return text;
}

void BM_GbkEncode(benchmark::State& state)
{
    const QString text = SampleText();
    const qint64 bytes = ToGbk(text).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(ToGbk(text));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_GbkEncode);

void BM_GbkDecode(benchmark::State& state)
{
    const QByteArray bytes = ToGbk(SampleText());
    for (auto _ : state)
        benchmark::DoNotOptimize(FromGbk(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_GbkDecode);

void BM_GbkByteLength(benchmark::State& state)
{
    const QString text = SampleText();
    const qint64 bytes = ToGbk(text).size();
    for (auto _ : state)
        benchmark::DoNotOptimize(GbkByteLength(text));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_GbkByteLength);

}  // namespace
