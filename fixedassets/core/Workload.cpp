/*
 * Decides what a workload cell holds once it is left: the whole part of the figure, or nothing
 * together with a message.
 */
#include "fixedassets/core/Workload.h"

#include "shell/core/Conversions.h"

#include <cmath>

namespace {

QString WholePart(double value)
{
    // Cuts toward zero without rounding, so 12.9 becomes 12.
    return QString::number(qint64(std::trunc(value)));
}

}  // namespace

TWorkloadCell CheckWorkloadCell(const QString& typed, double total, double accumulated, bool locked)
{
    const double value = StrToFloatSafe(1, typed);
    // A locked asset's figure skips both checks below.
    if (locked)
        return {WholePart(value), {}};
    if (!typed.trimmed().isEmpty() && value < 1)
        return {QString(), QStringLiteral("请录入正确的本期工作量！")};
    if (total > 0 && accumulated + value > total)
        return {QString(), QStringLiteral("录入的工作量不能大于工作总量")};
    return {WholePart(value), {}};
}
