#include "server/ledger/Money.h"

#include "server/schema/Schema.h"

#include <cmath>

namespace {

// Largest amount whose fen still fit a double's exact integers.
constexpr double kLargestAmount = 9.0e13;

} // namespace

TFen RoundedFen(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > kLargestAmount)
        return 0;
    return TFen(std::llround(RoundToDecimals(amount, 2) * 100.0));
}

std::optional<TFen> ExactFen(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > kLargestAmount)
        return std::nullopt;
    // The client rounds to four decimals; anything left beyond the second is a finer amount.
    const double fourDecimals = RoundToDecimals(amount, 4);
    const TFen fen = RoundedFen(fourDecimals);
    if (std::fabs(fourDecimals * 100.0 - double(fen)) > 1e-6)
        return std::nullopt;
    return fen;
}

QString FenText(TFen fen)
{
    const QString sign = fen < 0 ? QStringLiteral("-") : QString();
    const quint64 magnitude = fen < 0 ? quint64(-(fen + 1)) + 1 : quint64(fen);
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
           + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}
