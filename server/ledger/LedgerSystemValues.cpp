/*
 * Decides whether a client may set a system value: the cashier's rules answer first, then the name
 * is matched against two lists, and a name in neither list passes without a refusal.
 */
#include "server/ledger/LedgerSystemValues.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/CashierBooks.h"
#include "server/setupdata/AccountPeriods.h"

namespace {

const char* const kLedgerOnly[] = {"INIOVER", "CheckOut12"};
const char* const kSetupUntilOpened[] = {"period", "OpenPeriod", "inidate", "vtGroupNo", "JXCAndCW"};

template <size_t N>
bool Lists(const char* const (&names)[N], const QString& name)
{
    for (const char* listed : names) {
        if (name.compare(QLatin1String(listed), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

QString SystemValueRefusal(sqlite3* db, const QString& name, const QString& value)
{
    const QString key = name.trimmed();
    const QString cashier = CashierSystemValueRefusal(db, key, value);
    if (!cashier.isEmpty())
        return cashier;
    const bool ledgerOnly = Lists(kLedgerOnly, key);
    if (!ledgerOnly && !Lists(kSetupUntilOpened, key))
        return QString();
    // Both sides are trimmed, so a stored "1" and a sent " 1 " count as equal. The test has to
    // come before the two refusals below, or an unchanged value would be refused.
    if (ReadSystemValue(db, key).trimmed() == value.trimmed())
        return QString();
    if (ledgerOnly)
        return QStringLiteral("系统值“%1”只能由开账和结账改变！").arg(key);
    if (BooksOpened(db))
        return QStringLiteral("已经开账，不能再修改系统值“%1”！").arg(key);
    return QString();
}
