#pragma once
// The books sum their amounts in whole fen, so totals and balances are exact.
#include <QtGlobal>

#include <cmath>

inline qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

inline double Amount(qint64 fen)
{
    return double(fen) / 100.0;
}
