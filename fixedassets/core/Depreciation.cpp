#include "fixedassets/core/Depreciation.h"

#include <cmath>
#include <cstdint>

namespace {

using Extended = long double;

enum class TFormula { None, StraightLine, DoubleDeclining, SumOfYears, Workload };

// The first match wins: a twelve-month sum of the years' digits is depreciated evenly.
TFormula FormulaOf(const QString& name, Extended pMonth)
{
    if (name == kStraightLineOne)
        return TFormula::StraightLine;
    if (pMonth == 12 && name == kSumOfYears)
        return TFormula::StraightLine;
    if (name == kStraightLineTwo || name == kStraightLine)
        return TFormula::StraightLine;
    if (name == kDoubleDeclining)
        return TFormula::DoubleDeclining;
    if (name == kSumOfYears)
        return TFormula::SumOfYears;
    if (name == kWorkload)
        return TFormula::Workload;
    return TFormula::None;
}

std::int64_t IntPart(Extended value)
{
    return std::int64_t(std::trunc(value));
}

// Whole years of life give six times their count in "half months"; the months already taken in
// the current year of life come off, so the year's amount stays even across its months.
std::int64_t DoubleDecliningDivisor(Extended pMonth, Extended left)
{
    const std::int64_t years = IntPart(pMonth / 12);
    const std::int64_t months = IntPart(left);
    std::int64_t taken = 12 - months % 12;
    if (taken == 12)
        taken = 0;
    return 6 * years - taken;
}

// The years left after the current one and the months left in the current one.
std::int64_t SumOfYearsDivisor(Extended left)
{
    const std::int64_t whole = IntPart(left);
    std::int64_t years = whole / 12;
    std::int64_t months = whole % 12;
    if (years > 0 && months == 0) {
        --years;
        months = 12;
    }
    return 6 * years + months;
}

}  // namespace

const QStringList& CardMethodNames()
{
    static const QStringList names = {kStraightLine, kWorkload, kDoubleDeclining, kSumOfYears};
    return names;
}

bool CalcMonthDepreciation(const QString& methodName, double& rate, double& amount,
                           double oriTotal, double /*hisdep*/, double netValue,
                           double /*pvalrate*/, double pvalue, double pMonth, double aMonth,
                           double workload)
{
    rate = 0;
    amount = 0;
    const Extended o = oriTotal, n = netValue, r = pvalue, p = pMonth, a = aMonth, w = workload;
    if (o == 0 || p == 0 || !(p > a))
        return false;
    const Extended left = p - a;
    Extended result = 0;
    switch (FormulaOf(methodName, p)) {
    case TFormula::None:
        return false;
    case TFormula::StraightLine:
        result = (n - r) / left;
        break;
    case TFormula::DoubleDeclining:
        if (left > 24) {
            const std::int64_t divisor = DoubleDecliningDivisor(p, left);
            if (divisor <= 0)
                return false;
            result = n / Extended(divisor);
        } else {
            result = (n - r) / left;
        }
        break;
    case TFormula::SumOfYears: {
        const std::int64_t divisor = SumOfYearsDivisor(left);
        if (divisor <= 0)
            return false;
        result = (n - r) / Extended(divisor);
        break;
    }
    case TFormula::Workload: {
        const std::int64_t divisor = IntPart(left);
        if (divisor <= 0)
            return false;
        result = (n - r) / Extended(divisor) * w;
        break;
    }
    }
    amount = double(result);
    rate = double(result / o * 100);
    return true;
}
