// Client dataset figures: decoding a large data packet into a dataset, and Locate over it.
#include "platform/ClientDataSet.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// 100,000 rows of 10 fields shaped like an entry-line result: four texts, three whole
// numbers, two amounts and a flag.
const TDataPacket& LargePacket()
{
    static const TDataPacket packet = [] {
        TDataPacket p;
        p.Fields = {{"SelfID", TFieldType::ftString, 50},   {"CodeName", TFieldType::ftString, 30},
                    {"LongName", TFieldType::ftString, 100}, {"Summary", TFieldType::ftString, 200},
                    {"BillID", TFieldType::ftInteger, 0},    {"Period", TFieldType::ftInteger, 0},
                    {"LineNo", TFieldType::ftInteger, 0},    {"Debit", TFieldType::ftFloat, 0},
                    {"Credit", TFieldType::ftFloat, 0},      {"Posted", TFieldType::ftBoolean, 0}};
        p.Rows.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            p.Rows.append({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                           QStringLiteral("1002%1").arg(i % 500, 3, 10, QLatin1Char('0')),
                           QStringLiteral("银行存款-工商银行账户%1").arg(i % 500),
                           QStringLiteral("收到货款 第%1号").arg(i),
                           QVariant(i / 4), QVariant(i % 12 + 1), QVariant(i % 4 + 1),
                           QVariant(i * 1.25), i % 7 ? QVariant(0.0) : NullFieldValue(TFieldType::ftFloat),
                           QVariant(i % 2 == 0)});
        }
        return p;
    }();
    return packet;
}

const QByteArray& LargePacketBytes()
{
    static const QByteArray bytes = EncodeDataPacket(LargePacket());
    return bytes;
}

void BM_DecodeAndLoad100kRows(benchmark::State& state)
{
    const QByteArray& bytes = LargePacketBytes();
    for (auto _ : state) {
        TClientDataSet ds;
        ds.SetData(DecodeDataPacket(bytes));
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_DecodeAndLoad100kRows)->Unit(benchmark::kMillisecond);

void BM_Encode100kRows(benchmark::State& state)
{
    const TDataPacket& packet = LargePacket();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeDataPacket(packet));
}
BENCHMARK(BM_Encode100kRows)->Unit(benchmark::kMillisecond);

// The key sits in the last row, so every Locate scans all rows.
void BM_LocateTextOver100kRows(benchmark::State& state)
{
    TClientDataSet ds;
    ds.SetData(LargePacket());
    const QString last = QStringLiteral("%1").arg(kRows - 1, 8, 10, QLatin1Char('0'));
    const TLocateOptions options = TLocateOptions(state.range(0));
    for (auto _ : state) {
        ds.First();
        benchmark::DoNotOptimize(ds.Locate("SelfID", last, options));
    }
}
BENCHMARK(BM_LocateTextOver100kRows)->Arg(0)->Arg(loCaseInsensitive)->Arg(loCaseInsensitive | loPartialKey)
    ->Unit(benchmark::kMillisecond);

void BM_FilterOver100kRows(benchmark::State& state)
{
    TClientDataSet ds;
    ds.SetData(LargePacket());
    ds.SetFilter("CodeName = '10021*' AND Debit > 1000 AND LongName LIKE '%工商%'");
    for (auto _ : state) {
        ds.SetFiltered(true);
        benchmark::DoNotOptimize(ds.RecordCount());
        ds.SetFiltered(false);
    }
}
BENCHMARK(BM_FilterOver100kRows)->Unit(benchmark::kMillisecond);

}  // namespace
