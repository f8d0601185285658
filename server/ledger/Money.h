#pragma once
// Money inside the ledger: whole fen in a 64-bit integer, so that debits equal credits exactly.
// The tables keep REAL columns (client SQL does arithmetic on them); amounts are converted once,
// on the way in, and written back as fen / 100.

#include <QString>
#include <QtGlobal>
#include <optional>

using TFen = qint64;

// The amount in fen when it has at most two decimals (after the 4-decimal rounding the client
// applies on the way out); nullopt when it carries a finer part or is not a finite number.
std::optional<TFen> ExactFen(double amount);

// The amount rounded half away from zero to whole fen; 0 for what is no amount (not finite, or
// beyond what the tables keep exactly).
TFen RoundedFen(double amount);

// The fen as the REAL the tables keep.
inline double FenToAmount(TFen fen) { return double(fen) / 100.0; }

// "1234.50", "-0.07".
QString FenText(TFen fen);
