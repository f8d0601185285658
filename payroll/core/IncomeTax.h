#pragma once
// The monthly income tax of the wage sheet: a taxable base above a tax-free threshold, looked up
// in a table of brackets kept in the order the server lists them.

#include <vector>

struct TTaxBracket {
    double Min = 0;  // exclusive
    double Max = 0;  // inclusive; the last bracket's has no effect
    double Rate = 0; // a fraction: 0.03 for 3 %
    double Tax = 0;  // the tax due at Min
};

// The bracket of an amount above the threshold: the first with Min < x <= Max, else the last;
// nullptr when there is none.
const TTaxBracket* TaxBracketOf(double x, const std::vector<TTaxBracket>& brackets);

// (x - Min) x Rate + Tax for x = base - threshold; 0 when x <= 0 or there is no bracket.
double IncomeTaxOf(double base, double threshold, const std::vector<TTaxBracket>& brackets);
