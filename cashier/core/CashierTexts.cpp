/*
 * Builds the period and date texts from fixed Chinese words.
 */
#include "cashier/core/CashierTexts.h"

QStringList CashierPeriodItems(const QString& separator)
{
    static const char* const months[] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                         "七月", "八月", "九月", "十月", "十一月", "十二月"};
    QStringList items;
    for (int period = 1; period <= 12; ++period)
        items << QString("%1").arg(period, 2, 10, QLatin1Char('0')) + separator + QString::fromUtf8(months[period - 1]);
    return items;
}

QString ChineseDateText(const QString& date)
{
    // The cut is by position: "2024-03-05" gives "2024", "03" and "05", so leading zeros stay and
    // whatever stands between the parts is dropped.
    return date.left(4) + QStringLiteral("年") + date.mid(5, 2) + QStringLiteral("月") + date.mid(8, 2)
           + QStringLiteral("日");
}
