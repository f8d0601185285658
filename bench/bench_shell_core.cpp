// What the shell's text conversions cost: every typed amount goes through StrToFloatSafe and
// every shown one through RoundByKind; pinyin initials are made for whole lists at a time.
#include "platform/PinYin.h"
#include "shell/core/Conversions.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

namespace {

const QStringList& AmountTexts()
{
    static const QStringList texts = {"12.345", "  1500", "-0.5", "1.5E3", "99999999.99",
                                      "0.0049", "12元", "", "3.14159", "-1234.5"};
    return texts;
}

void BM_StrToFloatSafe(benchmark::State& state)
{
    const QStringList& texts = AmountTexts();
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StrToFloatSafe(3, texts.at(i)));
        if (++i == texts.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToFloatSafe);

void BM_RoundByKind(benchmark::State& state)
{
    const double values[] = {12.345, 1500, -0.5, 1234567.891, 0.0049, 3.14159, -1234.5, 7};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RoundByKind(int(i % 2) * 2 + 1, values[i]));
        if (++i == std::size(values))
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundByKind);

// A million characters of account names, summaries and codes.
QString MixedText()
{
    const QString piece = QStringLiteral("现金日记账 银行存款-工商银行 长期借款 A001 应收账款（客户）会计凭证行长");
    QString text;
    while (text.size() < 1000000)
        text += piece;
    text.truncate(1000000);
    return text;
}

void BM_StrToPinYin_1M(benchmark::State& state)
{
    const QString text = MixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToPinYin(text));
    state.SetItemsProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_StrToPinYin_1M)->Unit(benchmark::kMillisecond);

} // namespace
