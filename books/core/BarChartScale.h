#pragma once
// The value scale of the bar chart: its ends, raised to a round figure above the largest value,
// and the texts of its eleven marks.
#include <QString>

// The value raised by one unit of its second significant digit (12345 → 13000, 70 → 71,
// 0.0523 → 0.053, 0.99 → 1); a value of one significant digit stays as it is (7, 0.7).
double RaiseBySecondDigit(double value);

struct TBarChartScale {
    double Top = 1, Bottom = 0;
};

// The top above the largest value (1 when nothing is above zero) and the bottom at zero or, for
// negative values, below the smallest one by the same rule.
TBarChartScale BarChartScale(double largest, double smallest);

// A mark's text: "0" for zero (at six decimals), "1.3E4" beyond 1000 or under 0.001, else up to
// four decimals.
QString ScaleMarkText(double value);
