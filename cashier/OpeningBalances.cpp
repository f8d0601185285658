/*
 * Helpers for entering cashier opening balances: find the account to start with, restrict the
 * amount box, save the amount and ask about unsaved changes. CashierAccountPattern supplies the
 * LIKE pattern that LoadFirstCashierAccount searches with. Loading and saving report their own
 * errors and return false, so a caller need not show a second message.
 */
#include "cashier/OpeningBalances.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SubjectSelect.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"
#include "shell/SystemValues.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int kAccountClassOrGone = -101;

}  // namespace

// A listed account wins and its ID is used without a wildcard; otherwise the project's ID for
// systemAccount gets a trailing %, so an ID of 1001 becomes 1001% and also finds the accounts
// below it.
QString CashierAccountPattern(const TSubjectList& account, const char* systemAccount)
{
    if (account.Count() > 0)
        return account.GetID(0);
    return GetProjectAccountID(QString::fromLatin1(systemAccount)) + QLatin1Char('%');
}

// True means only that the query worked: with no matching account the list comes back empty and
// cashOpening is 0. After a failed query both keep their former values.
bool LoadFirstCashierAccount(const QString& pattern, bool withCashOpening, TSubjectList& account, double& cashOpening)
{
    const TBusyCursor busy;
    TClientDataSet& first = *DataModule1->QueryDataSet2;
    // The left join keeps an account that has no opening row, and isnull turns its missing balance
    // into 0. Balance exists only in this variant, hence the same test before it is read below.
    const QString sql =
        withCashOpening
            ? QStringLiteral("Select Top 1 a.CodeName, a.SelfID, a.LongName, isnull(b.DebitTotal, 0) as Balance from AAAAAGE a"
                             " left join AAAAAHV b on b.AccountID = a.SelfID where a.SelfID like %1 and a.NodeSum = 0"
                             " order by a.SelfID")
                  .arg(QuotedStr(pattern))
            : QStringLiteral("Select Top 1 CodeName, SelfID, LongName from AAAAAGE where SelfID like %1 and NodeSum = 0"
                             " order by SelfID")
                  .arg(QuotedStr(pattern));
    const std::optional<int> status = OpenCashierSql(sql, first);
    if (!status || *status < 0) {
        ShowConnectionFailed();
        return false;
    }
    account.Clear();
    cashOpening = 0;
    if (!first.Active() || first.IsEmpty())
        return true;
    first.First();
    account.Add(FieldString(first, "SelfID"), FieldString(first, "LongName"), FieldString(first, "CodeName"), 0);
    if (withCashOpening)
        cashOpening = first.FieldByName(QStringLiteral("Balance"))->AsFloat();
    return true;
}

void MakeOpeningAmountBox(QLineEdit* box)
{
    box->setMaxLength(14);
    box->setAlignment(Qt::AlignRight);
    // The pattern admits digits with at most one point, so no minus sign can be typed, but an
    // empty box or a lone point still passes. The box owns the validator.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), box));
}

bool SaveCashierOpening(int kind, const QString& accountId, const QString& accountName, double amount)
{
    int status = -1;
    try {
        // Fixed notation with two decimals keeps exponents out of the SQL: 1234.5 is sent as
        // 1234.50.
        status = ShellServer::OpenSQLText(*DataModule1->GetServer(), QStringLiteral("exec AAAABJM %1, %2, %3, 0")
                                                                        .arg(kind)
                                                                        .arg(QuotedStr(accountId))
                                                                        .arg(QString::number(amount, 'f', 2)));
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return false;
    }
    if (status == 0)
        return true;
    // This one status gets its own text naming the account; other nonzero codes are shown as
    // numbers.
    if (status == kAccountClassOrGone)
        ShowCashierError(QStringLiteral("存盘时发生错误！%1错误信息：科目\"%2\"已被分类或删除！").arg(QStringLiteral("\r"), accountName));
    else
        ShowCashierError(QStringLiteral("存盘时发生未知错误！%1错误代码： %2 ").arg(QStringLiteral("\r")).arg(status));
    return false;
}

// Returns 1 to save, 0 to discard and -1 to stay, the last for every answer other than yes or no.
int AskSaveChangedOpening()
{
    switch (AskYesNoCancel(QStringLiteral("数据已改变，是否存盘？"))) {
    case IDYES:
        return 1;
    case IDNO:
        return 0;
    default:
        return -1;
    }
}
