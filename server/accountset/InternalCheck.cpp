/*
 * Turns the balance differences found by the ledger into one message each. Both tests read the
 * same list; test 1 keeps only closed periods, and the two name the compared figures differently.
 */
#include "server/accountset/InternalCheck.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/KeptBalances.h"

#include <stdexcept>

namespace {

QString Money(double value)
{
    return QString::number(value, 'f', 2);
}

QString PeriodText(int period)
{
    return period == 0 ? QStringLiteral("期初") : QStringLiteral("第%1期").arg(period);
}

}  // namespace

QStringList RunInternalCheck(sqlite3* db, int test)
{
    if (test != 1 && test != 2)
        throw std::invalid_argument("The internal check has tests 1 and 2 only");
    const int current = ReadSystemValue(db, "period").trimmed().toInt();
    QStringList messages;
    for (const TBalanceDifference& d : BalanceDifferences(db)) {
        // The current period is not closed yet, and period 0 is the openings: with current period
        // 3, test 1 reports periods 1 and 2.
        const bool closed = d.Period >= 1 && d.Period < current;
        if (test == 1 && !closed)
            continue;
        const QString kept = test == 1 ? QStringLiteral("总账") : QStringLiteral("科目余额");
        const QString computed = test == 1 ? QStringLiteral("明细账") : QStringLiteral("已登账凭证");
        // %3 and %5 occur twice, once for the debit and once for the credit.
        messages << QStringLiteral("科目%1 %2：%3借方%4，%5借方%6；%3贷方%7，%5贷方%8")
                        .arg(d.AccountID.trimmed(), PeriodText(d.Period), kept, Money(d.KeptDebit), computed,
                             Money(d.ComputedDebit), Money(d.KeptCredit), Money(d.ComputedCredit));
    }
    return messages;
}
