// What a month's depreciation costs in the calculator alone: one call per card, over 10,000
// generated cards of every method name and varied terms.
#include "fixedassets/core/Depreciation.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct TBenchCard {
    QString method;
    double o, h, n, rate, r, p, a, w;
};

std::vector<TBenchCard> GeneratedCards(int count)
{
    // Six methods and the 19 terms below share no common factor, so every method meets every term
    // within 114 consecutive cards.
    const QString methods[] = {kStraightLine, kWorkload, kDoubleDeclining, kSumOfYears,
                               kStraightLineOne, kStraightLineTwo};
    std::vector<TBenchCard> cards;
    cards.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const double o = 1000 + (i * 7919 % 1000000) / 100.0;
        const double p = 24 + 12 * (i % 19);
        // The remainder keeps a below p, so n stays above zero and h + n equals o. For i = 30, p
        // is 156, a is 30 and n is 126/156 of o.
        const double a = i % int(p);
        const double n = o * (1 - a / p);
        cards.push_back({methods[i % 6], o, o - n, n, 5, o * 0.05, p, a, double(i % 300)});
    }
    return cards;
}

void BM_CalcMonthDepreciation10000Cards(benchmark::State& state)
{
    const std::vector<TBenchCard> cards = GeneratedCards(10000);
    for (auto _ : state) {
        double total = 0;
        for (const TBenchCard& c : cards) {
            // Both start at zero for each card, so no result carries over from the one before.
            double rate = 0, amount = 0;
            CalcMonthDepreciation(c.method, rate, amount, c.o, c.h, c.n, c.rate, c.r, c.p, c.a,
                                  c.w);
            total += amount;
        }
        // Using the sum keeps the optimizer from discarding the calls.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(cards.size()));
}
BENCHMARK(BM_CalcMonthDepreciation10000Cards)->Unit(benchmark::kMicrosecond);

}  // namespace
