// Client dataset figures: decoding a large data packet into a dataset, and Locate over it.
#include "platform/ClientDataSet.h"

#include <benchmark/benchmark.h>

namespace {

// Builds two synthetic packets, each once on first use, and times decoding, encoding, searching
// and filtering on them. The packets live in function-local statics that the benchmarks only read,
// and each benchmark fetches its input before its timed loop, so building the data stays out of
// the figures. The 100,000-row packet feeds the encode, Locate and filter runs directly and the
// decode-and-load run as bytes; the review list is kept only in encoded form.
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
            // Values go by position, so their order must follow Fields above. Row 7 gives SelfID
            // 00000007, CodeName 1002007, BillID 1, Period 8, LineNo 4, Debit 8.75, a null Credit
            // (every seventh row has one) and Posted false.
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
        // A fresh dataset on each pass keeps the loads independent; its construction and the
        // freeing of its rows count in the time.
        TClientDataSet ds;
        ds.SetData(DecodeDataPacket(bytes));
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_DecodeAndLoad100kRows)->Unit(benchmark::kMillisecond);

// The lines of one month's vouchers as the review list receives them: 8,644 vouchers of ten
// lines, 17 fields, the voucher's header repeated on each line, 206 accounts, a few clients and
// a comment that is the summary or a line's own text; sent in the repeats-above form.
const QByteArray& ReviewListPacketBytes()
{
    static const QByteArray bytes = [] {
        TDataPacket p;
        const auto text = [](const char* name, int size) { return TFieldDef{name, TFieldType::ftString, size}; };
        const auto whole = [](const char* name) { return TFieldDef{name, TFieldType::ftInteger, 0}; };
        const auto amount = [](const char* name) { return TFieldDef{name, TFieldType::ftFloat, 0}; };
        p.Fields = {whole("BillID"),        text("SelfID", 50),    text("Direction", 1), text("OldABolish", 1),
                    whole("CountType"),     text("ClientID", 50),  whole("NUMBER"),      text("Summary", 100),
                    text("Comment", 100),   text("CodeName", 30),  text("LongName", 100), amount("DEBITTOTAL"),
                    amount("LENDTOTAL"),    text("DATE", 10),      text("casherid", 26), text("Checke", 26),
                    text("Accounte", 26)};
        constexpr int kVouchers = 8644, kLines = 10, kAccounts = 206;
        p.Rows.reserve(kVouchers * kLines);
        for (int v = 0; v < kVouchers; ++v) {
            // The two remainders repeat together after 372 vouchers, so the same summaries recur
            // through the list.
            const QString summary = QStringLiteral("计提%1月份工资（%2）").arg(v % 12 + 1).arg(v % 62);
            // Multiplying before the integer division spreads the vouchers over the month in
            // ascending order: voucher 0 falls on day 01 and voucher 8643 on day 31 (267933 / 8644
            // = 30, plus 1).
            const QString date = QStringLiteral("2026-01-%1").arg(v * 31 / kVouchers + 1, 2, 10, QLatin1Char('0'));
            for (int l = 0; l < kLines; ++l) {
                // The step of 13 gives the ten lines of a voucher ten different accounts. For v =
                // 1, l = 2 the account is 33, which makes CodeName 1100.
                const int account = (v * 7 + l * 13) % kAccounts;
                const bool debit = l % 2 == 0;
                // Worked out in whole hundredths, so an amount has at most two decimals: v = 1, l
                // = 2 gives 2085, or 20.85. It goes to the debit or the lend column by the line's
                // parity, and the other column holds 0.0, not null.
                const double money = double((v * 131 + l * 977) % 2000000) / 100.0;
                p.Rows.append({QVariant(v + 1), QVariant(QStringLiteral("0000%1").arg(account, 11, 10, QLatin1Char('0'))),
                               QVariant(QString(debit ? "d" : "l")), QVariant(QStringLiteral("F")), QVariant(1),
                               QVariant(l % 3 == 0 ? QStringLiteral("%1").arg(v % 11, 5, 10, QLatin1Char('0')) : QString("")),
                               QVariant(v + 1), QVariant(summary),
                               QVariant(l % 2 ? summary : QStringLiteral("%1 第%2行").arg(summary).arg(v % 500 + l)),
                               QVariant(QStringLiteral("%1").arg(1001 + account * 3)),
                               QVariant(QStringLiteral("科目%1-明细%2").arg(account / 10).arg(account)),
                               QVariant(debit ? money : 0.0), QVariant(debit ? 0.0 : money), QVariant(date),
                               QVariant(QString("")), QVariant(QStringLiteral("00000")), QVariant(QStringLiteral("00000"))});
            }
        }
        return EncodeDataPacket(p, TPacketForm::RepeatsAbove);
    }();
    return bytes;
}

void BM_DecodeReviewList(benchmark::State& state)
{
    const QByteArray& bytes = ReviewListPacketBytes();
    for (auto _ : state) {
        TDataPacket packet = DecodeDataPacket(bytes);
        // Freeing the rows is timed by the grid's fill, where the list before is let go.
        state.PauseTiming();
        // Must stay between the pause and the resume: otherwise the rows would be freed at the end
        // of the loop body, with the clock running.
        packet = TDataPacket();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_DecodeReviewList)->Unit(benchmark::kMillisecond);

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
    // Padded to eight digits exactly as SelfID is built, giving 00099999; another width would not
    // equal the stored key.
    const QString last = QStringLiteral("%1").arg(kRows - 1, 8, 10, QLatin1Char('0'));
    const TLocateOptions options = TLocateOptions(state.range(0));
    for (auto _ : state) {
        // Returns the cursor from the last pass's hit, so each search starts from the same
        // position.
        ds.First();
        benchmark::DoNotOptimize(ds.Locate("SelfID", last, options));
    }
}
// The argument carries the option flags: an exact search, one ignoring case, and one that also
// accepts a partial key.
BENCHMARK(BM_LocateTextOver100kRows)->Arg(0)->Arg(loCaseInsensitive)->Arg(loCaseInsensitive | loPartialKey)
    ->Unit(benchmark::kMillisecond);

void BM_FilterOver100kRows(benchmark::State& state)
{
    TClientDataSet ds;
    ds.SetData(LargePacket());
    // With the asterisk read as any ending, the code test keeps rows whose i % 500 is 100 to 199,
    // and the amount test those with i above 800, leaving 19,800 rows. The LIKE test holds for
    // every row, so it adds work without narrowing the result.
    ds.SetFilter("CodeName = '10021*' AND Debit > 1000 AND LongName LIKE '%工商%'");
    for (auto _ : state) {
        ds.SetFiltered(true);
        benchmark::DoNotOptimize(ds.RecordCount());
        // Switching the filter off makes the next pass apply it anew; the time covers both
        // switches.
        ds.SetFiltered(false);
    }
}
BENCHMARK(BM_FilterOver100kRows)->Unit(benchmark::kMillisecond);

}  // namespace
