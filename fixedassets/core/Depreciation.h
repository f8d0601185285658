#pragma once
// The monthly depreciation of one asset from its card values. Methods are known by the names a
// card stores in its method column; the card windows offer the first four in this order.
#include <QString>
#include <QStringList>

inline const QString kStraightLine = QStringLiteral("平均年限法");
inline const QString kWorkload = QStringLiteral("工作量法");
inline const QString kDoubleDeclining = QStringLiteral("双倍余额递减法");
inline const QString kSumOfYears = QStringLiteral("年数总和法");
// Two further straight-line names that stored cards may hold.
inline const QString kStraightLineOne = QStringLiteral("平均年限法(一)");
inline const QString kStraightLineTwo = QStringLiteral("平均年限法(二)");

// The methods of the cards' method combo, in its order (the index matters to the month rules).
const QStringList& CardMethodNames();

// Rate (percent of the original value) and amount of one month, unrounded; for the workload
// method the amount of the given workload. False, with both outputs 0, when the original value
// is 0, the life is 0 or used up, the method name is unknown, or the method's divisor is not
// positive. Hisdep and Pvalrate are accepted and not used.
bool CalcMonthDepreciation(const QString& methodName, double& rate, double& amount,
                           double oriTotal, double hisdep, double netValue, double pvalrate,
                           double pvalue, double pMonth, double aMonth, double workload);
