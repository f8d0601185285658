/*
 * Formats the account records and sums the top-level ones in the same pass, then formats those
 * sums through the same cell routine, so that account rows and total row follow one rule for
 * rounding and blanks.
 */
#include "books/core/TrialBalanceRows.h"

#include "shell/core/Conversions.h"

#include <cmath>

namespace {

constexpr int kTopLevelIdLength = 5;

// Money rounding, and empty text for zero.
QString AmountCell(double amount)
{
    const QString text = RoundByKind(3, amount);
    // The test is on the rounded text, so 0.004 gives an empty cell as well.
    return StrToFloatSafe(3, text) == 0 ? QString() : text;
}

}  // namespace

std::vector<QStringList> TrialBalanceGridRows(const std::vector<TTrialBalanceRecord>& records)
{
    std::vector<QStringList> rows;
    rows.reserve(records.size() + 1);
    // Summed in whole fen, so that the total is the exact sum of the rounded cells.
    std::array<qint64, 6> totals{};
    for (const TTrialBalanceRecord& record : records) {
        QStringList cells{QString::number(rows.size() + 1), record.CodeName, record.LongName};
        const bool topLevel = record.SelfID.size() == kTopLevelIdLength;
        for (int n = 0; n < 6; ++n) {
            cells << AmountCell(record.Amounts[n]);
            // Amounts of 10.10 and 0.20 add 1010 and 20; the 1030 then goes to AmountCell as 10.3.
            if (topLevel)
                totals[n] += std::llround(record.Amounts[n] * 100);
        }
        rows.push_back(cells);
    }
    QStringList total{QString(), QStringLiteral("合计"), QString()};
    for (const qint64 fen : totals)
        total << AmountCell(double(fen) / 100);
    rows.push_back(total);
    return rows;
}

QString TrialBalancePeriodText(int first, int last)
{
    if (first == last)
        return QString::number(first) + QStringLiteral("月");
    return QStringLiteral("从%1月到%2月").arg(first).arg(last);
}
