/*
 * Computes tax by finding the bracket of the amount above the threshold.
 */
#include "payroll/core/IncomeTax.h"

const TTaxBracket* TaxBracketOf(double x, const std::vector<TTaxBracket>& brackets)
{
    for (const TTaxBracket& bracket : brackets)
        if (bracket.Min < x && x <= bracket.Max)
            return &bracket;
    return brackets.empty() ? nullptr : &brackets.back();
}

double IncomeTaxOf(double base, double threshold, const std::vector<TTaxBracket>& brackets)
{
    const double x = base - threshold;
    if (x <= 0)
        return 0;
    const TTaxBracket* bracket = TaxBracketOf(x, brackets);
    // For x = 5000, Min 3000, Rate 0.1 and Tax 90: 2000 x 0.1 + 90 = 290.
    return bracket ? (x - bracket->Min) * bracket->Rate + bracket->Tax : 0;
}
