#include <gtest/gtest.h>

#include "fixedassets/core/Depreciation.h"

#include <cmath>
#include <vector>

namespace {

struct TCase {
    const char* method;
    double o, n, r, p, a, w;
    bool ok;
    double amount;
};

void ExpectCase(const TCase& c)
{
    SCOPED_TRACE(testing::Message() << c.method << " O=" << c.o << " N=" << c.n << " R=" << c.r
                                    << " P=" << c.p << " A=" << c.a << " W=" << c.w);
    double rate = -1, amount = -1;
    const bool ok = CalcMonthDepreciation(QString::fromUtf8(c.method), rate, amount, c.o, 123,
                                          c.n, 45, c.r, c.p, c.a, c.w);
    EXPECT_EQ(ok, c.ok);
    EXPECT_NEAR(amount, c.amount, 1e-9);
    EXPECT_NEAR(rate, c.ok ? c.amount / c.o * 100 : 0, 1e-9);
}

}  // namespace

TEST(CalcMonthDepreciation, WorkedFigures)
{
    const TCase cases[] = {
        {"平均年限法", 12000, 12000, 600, 60, 0, 0, true, 190},
        {"双倍余额递减法", 12000, 12000, 600, 60, 0, 0, true, 400},
        {"双倍余额递减法", 12000, 11600, 600, 60, 1, 0, true, 400},
        {"双倍余额递减法", 12000, 3000, 600, 60, 36, 0, true, 100},
        {"年数总和法", 12000, 12000, 600, 60, 0, 0, true, 11400.0 / 36},
        {"年数总和法", 12000, 8200, 600, 60, 12, 0, true, 7600.0 / 30},
        {"工作量法", 12000, 12000, 600, 10000, 0, 150, true, 171},
    };
    for (const TCase& c : cases)
        ExpectCase(c);
    double rate = 0, amount = 0;
    CalcMonthDepreciation(kStraightLine, rate, amount, 12000, 0, 12000, 5, 600, 60, 0, 0);
    EXPECT_NEAR(rate, 1.58333333333, 1e-9);
}

TEST(CalcMonthDepreciation, FormulaChoiceAndBranches)
{
    const TCase cases[] = {
        // The other two straight-line names.
        {"平均年限法(一)", 1000, 900, 100, 10, 2, 0, true, 100},
        {"平均年限法(二)", 1000, 900, 100, 10, 2, 0, true, 100},
        // Twelve months of sum of the years' digits are depreciated evenly.
        {"年数总和法", 1200, 1200, 0, 12, 0, 0, true, 100},
        {"年数总和法", 1200, 1100, 0, 12, 1, 0, true, 100},
        // 24 months: divisor 6 x 1 + 12.
        {"年数总和法", 1800, 1800, 0, 24, 0, 0, true, 100},
        {"年数总和法", 1800, 1000, 0, 24, 13, 0, true, 1000.0 / 11},
        // Exactly 24 months left is straight line on net less residual; 25 left is not.
        {"双倍余额递减法", 12000, 3000, 600, 60, 36, 0, true, 100},
        {"双倍余额递减法", 12000, 3100, 600, 60, 35, 0, true, 3100.0 / (6 * 5 - 11)},
        // One month left in the first year: K = 11, divisor 19.
        {"双倍余额递减法", 12000, 7600, 600, 60, 11, 0, true, 400},
        // Fractional months: integer parts truncate toward zero.
        {"双倍余额递减法", 12000, 12000, 600, 60, 0.5, 0, true, 12000.0 / 29},
        {"年数总和法", 12000, 12000, 600, 60, 0.5, 0, true, 11400.0 / (6 * 4 + 11)},
        {"工作量法", 1000, 1000, 0, 10.9, 0, 2, true, 200},
        // A workload of 0 is a true answer of 0.
        {"工作量法", 12000, 12000, 600, 10000, 0, 0, true, 0},
    };
    for (const TCase& c : cases)
        ExpectCase(c);
}

TEST(CalcMonthDepreciation, RefusalsLeaveBothOutputsZero)
{
    const TCase cases[] = {
        {"平均年限法", 0, 1000, 0, 60, 0, 0, false, 0},      // no original value
        {"平均年限法", 1000, 1000, 0, 0, 0, 0, false, 0},    // no life
        {"平均年限法", 1000, 1000, 0, 60, 60, 0, false, 0},  // life used up
        {"平均年限法", 1000, 1000, 0, 60, 61, 0, false, 0},
        {"平均年限法 ", 1000, 1000, 0, 60, 0, 0, false, 0},  // names compare exactly
        {"", 1000, 1000, 0, 60, 0, 0, false, 0},
        {"直线法", 1000, 1000, 0, 60, 0, 0, false, 0},
        // Divisors that are not positive are refused rather than divided by.
        {"年数总和法", 1000, 1000, 0, 60, 59.5, 0, false, 0},
        {"工作量法", 1000, 1000, 0, 100, 99.5, 5, false, 0},
        {"双倍余额递减法", 1000, 1000, 0, 20, -10, 0, false, 0},  // 6 x 1 - 6
        {"双倍余额递减法", 1000, 1000, 0, 10, -20, 0, false, 0},  // 6 x 0 - 6
    };
    for (const TCase& c : cases)
        ExpectCase(c);
}

// Each method by its textbook definition, month by month, against the calculator run as the
// depreciation run would: the net value and the part used up carried forward, each amount
// rounded to the fen.
namespace {

using Fen = long long;

Fen ToFen(long double value)
{
    return std::llround(value * 100);
}

struct TOracleCard {
    const char* method;
    double o, r;
    int p;        // months, or the whole workload
    int startAt;  // months done when the card starts (an opening asset); textbook net then
    std::vector<int> loads;  // the workload method's period workloads
};

// The textbook amounts of every month of the life, unrounded.
std::vector<long double> TextbookAmounts(const TOracleCard& c)
{
    const QString m = QString::fromUtf8(c.method);
    const long double o = c.o, r = c.r;
    std::vector<long double> out;
    if (m == kStraightLine) {
        for (int i = 0; i < c.p; ++i)
            out.push_back((o - r) / c.p);
    } else if (m == kDoubleDeclining) {
        const int years = c.p / 12;
        long double start = o;
        for (int y = 0; y < years - 2; ++y) {
            const long double monthly = start * (2.0L / years) / 12;
            for (int i = 0; i < 12; ++i)
                out.push_back(monthly);
            start -= monthly * 12;
        }
        for (int i = 0; i < 24; ++i)
            out.push_back((start - r) / 24);
    } else if (m == kSumOfYears) {
        const int years = c.p / 12;
        const long double digits = years * (years + 1) / 2.0L;
        for (int y = 0; y < years; ++y)
            for (int i = 0; i < 12; ++i)
                out.push_back((o - r) * (years - y) / digits / 12);
    } else if (m == kWorkload) {
        for (int load : c.loads)
            out.push_back((o - r) * load / c.p);
    }
    return out;
}

}  // namespace

TEST(CalcMonthDepreciation, AgreesWithTheTextbookOverWholeLives)
{
    const TOracleCard cards[] = {
        {"平均年限法", 12000, 600, 60, 0, {}},
        {"平均年限法", 3333.33, 0, 36, 0, {}},
        {"平均年限法", 987654.32, 49382.72, 240, 0, {}},
        {"平均年限法", 50000, 2500, 120, 37, {}},
        {"双倍余额递减法", 12000, 600, 60, 0, {}},
        {"双倍余额递减法", 100000, 5000, 120, 0, {}},
        {"双倍余额递减法", 7777.77, 388.89, 36, 0, {}},
        {"双倍余额递减法", 654321.09, 32716.05, 96, 29, {}},
        {"年数总和法", 12000, 600, 60, 0, {}},
        {"年数总和法", 1800, 0, 24, 0, {}},
        {"年数总和法", 250000, 12500, 120, 0, {}},
        {"年数总和法", 33333.33, 1666.67, 72, 17, {}},
        {"工作量法", 12000, 600, 10000, 0, {150, 2000, 0, 3333, 1, 2516, 2000}},
        {"工作量法", 88888.88, 4444.44, 777, 0, {100, 100, 300, 77, 200}},
        {"工作量法", 5000, 250, 500, 100, {7, 93, 200, 200}},
    };
    for (const TOracleCard& c : cards) {
        SCOPED_TRACE(testing::Message() << c.method << " O=" << c.o << " P=" << c.p
                                        << " from " << c.startAt);
        const QString method = QString::fromUtf8(c.method);
        const bool workload = method == kWorkload;
        const std::vector<long double> textbook = TextbookAmounts(c);
        // An opening asset starts with the textbook's net value of its months done.
        Fen net = ToFen(c.o);
        double done = 0;
        size_t first = 0;
        for (; done < c.startAt; ++first) {
            net -= ToFen(textbook[first]);
            done += workload ? c.loads[first] : 1;
        }
        const Fen startNet = net;
        Fen total = 0;
        for (size_t i = first; i < textbook.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "period " << i + 1);
            double rate = 0, amount = 0;
            const double load = workload ? c.loads[i] : 0;
            ASSERT_TRUE(CalcMonthDepreciation(method, rate, amount, c.o, c.o - net / 100.0,
                                              net / 100.0, 0, c.r, c.p, done, load));
            const Fen fen = ToFen(amount);
            // The run carries rounded net values, so an amount may differ from the exact
            // textbook one by the fen that the rounding moved; never by more.
            EXPECT_LE(std::llabs(fen - ToFen(textbook[i])), 1);
            net -= fen;
            total += fen;
            done += workload ? load : 1;
        }
        EXPECT_EQ(total, startNet - ToFen(c.r));
        double rate = 0, amount = 0;
        EXPECT_FALSE(CalcMonthDepreciation(method, rate, amount, c.o, 0, net / 100.0, 0, c.r,
                                           c.p, done, 1));
    }
}
