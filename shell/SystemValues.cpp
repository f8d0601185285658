/*
 * Answers questions about the open account set by asking the server: named values, the current
 * user's rights, operator passwords and account ids. The typed accessors go through GetSysValue
 * and turn its text into a number, flag or date, so a failed read looks to them like an empty
 * value. Rights are decided in CheckUserRight, which sends its refusals through Refuse. The
 * procedure calls share one order: prepare, set parameters, execute, then read the return value or
 * the rows. Only the system account ids are kept, in a map that LoadSystemAccountIDs must fill
 * before GetSystemAccountID can find anything.
 */
#include "shell/SystemValues.h"

#include "platform/RecordIds.h"
#include "platform/SystemAccountKeys.h"

#include "platform/calls/ShellCalls.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/ShellServerCalls.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QHash>

namespace {

constexpr int kFirstFunctionRight = 1000;
constexpr int kAdministratorOnly = 0;
// CheckUserRight settles this number by the manager test and does not look at its character in
// UserLimit.
constexpr int kSupervisorOnly = 10;

const QString kNoRightText = QStringLiteral("对不起，您没有使用此项功能的权限！");

TBeepHandler& BeepHandler()
{
    // Built on first use, so it is ready whatever the order in which other static objects start
    // up.
    static TBeepHandler handler = [] { QApplication::beep(); };
    return handler;
}

QHash<QString, QString>& SystemAccounts()
{
    // One map for the whole process. Entries stay until a later load overwrites them.
    static QHash<QString, QString> accounts;
    return accounts;
}

bool IsAdministrator()
{
    return GetCurrentUserID() == kAdministratorId;
}

// Every refusal of the rights check: the beep, then the message, only when asked to show it.
bool Refuse(bool showMessage, const QString& caption, const QString& text, const QString& icon)
{
    if (showMessage) {
        BeepHandler()();
        ShowMessageForm(caption, text, "myok", "", icon);
    }
    return false;
}

}  // namespace

QString GetSysValue(const QString& name)
{
    // Getting the server is inside the try too, so a failed connection ends the same way as a
    // failed call: closed connection, empty text.
    try {
        const QVariant value = ShellServer::GetSysValue(*DataModule1->GetServer(), name);
        return value.isNull() ? QString() : value.toString();
    } catch (const std::exception&) {
        DataModule1->ComConnect->Close();
        return QString();
    }
}

bool SetSysValue(const QString& name, const QString& value, const QString& description)
{
    // Stays -1 when the call raises, so an exception and a nonzero server status both end as
    // false.
    int status = -1;
    try {
        status = ShellServer::SetSysValue(*DataModule1->GetServer(), name, value, description);
    } catch (const std::exception&) {
        DataModule1->ComConnect->Close();
    }
    return status == 0;
}

// Empty text converts to 0, so a missing value or a failed read counts as not over.
bool IsInitNotOver() { return StrToIntSafe(GetSysValue("INIOVER")) == 0; }

bool IsCashierInitNotOver()
{
    const QString value = GetSysValue("RPInitOver");
    return value == "0" || value.isEmpty();
}

int GetCashierOpenMonth() { return StrToIntSafe(GetSysValue("RPOpenMonth")); }

int GetSysPeriod() { return StrToIntSafe(GetSysValue("period")); }

// Holds the period within 0 to 12: a stored 13 gives 12, and an unreadable value gives 0.
// GetSysPeriod returns the same value without this limit.
int GetCurrentPeriod() { return qBound(0, StrToIntSafe(GetSysValue("period")), 12); }

QString GetPeriodText()
{
    // Period 3 gives "03" and 11 gives "11"; a failed read gives "00".
    const int period = GetSysPeriod();
    return period < 10 ? "0" + QString::number(period) : QString::number(period);
}

QString GetAccountPeriod() { return GetSysValue("Period"); }

bool IsJXCAndCW() { return GetSysValue("JXCAndCW") == "1"; }

int GetCashierOpenPeriod()
{
    const QString value = GetSysValue("OpenPeriod");
    if (value.isEmpty())
        return 0;
    // Unlike the accessors built on StrToIntSafe, text that is not wholly a number raises here
    // instead of becoming 0. Only empty text counts as 0.
    bool ok = false;
    const int period = value.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(("'" + value + "' is not a valid integer value").toStdString());
    return period;
}

QString GetCashierSettleDate()
{
    const QString value = GetSysValue("RPSettleDate");
    // Text shorter than the ten characters of YYYY-MM-DD counts as no settle date and gives the
    // early fixed date, so callers get a date text in either case.
    if (value.isEmpty() || value.trimmed().length() < 10)
        return "1800-01-01";
    return value;
}

bool SetCashierSettleDate(const QString& date)
{
    // The order matters: the old date is copied first, and && stops there when the copy cannot be
    // written, leaving the settle date itself untouched.
    return SetSysValue("RPSettleDateBak", GetSysValue("RPSettleDate"), "") && SetSysValue("RPSettleDate", date, "");
}

int GetAccountYear()
{
    // The periods belong to account-set setup: without it there are none to read.
    const auto& periodDates = Services().Setup.GetPeriodDates;
    QString start, end;
    if (!periodDates || !periodDates(7, start, end))
        return -1;
    // Takes the first four characters as the year, so "2024-07-01" gives 2024.
    bool ok = false;
    const int year = start.left(4).toInt(&ok);
    return ok ? year : -1;
}

TBeepHandler SetBeepHandler(TBeepHandler handler)
{
    // The previous handler is returned so that a caller can put it back later. The new one must
    // not be empty: Refuse calls it without a test, and calling an empty std::function raises.
    TBeepHandler previous = BeepHandler();
    BeepHandler() = std::move(handler);
    return previous;
}

bool HasFunctionRight(int)
{
    return true;
}

bool HasRight(int module)
{
    if (IsAdministrator())
        return true;
    // UserLimit holds one character per module, counted from 1: module 3 is granted when the third
    // character is '1'. A number below 1 or past the end of the text is refused.
    const QString& rights = DataModule1->UserLimit;
    return module >= 1 && module <= rights.length() && rights.at(module - 1) == QLatin1Char('1');
}

// Tests run from the most special to the general: the administrator passes everything, then come
// the two reserved numbers, then the function numbers from 1000, and what is left is looked up in
// UserLimit. The reserved numbers must come first, or 10 would be answered by the tenth character.
// With showMessage false the answer is the same but silent.
bool CheckUserRight(int module, bool showMessage)
{
    if (IsAdministrator())
        return true;
    if (module == kAdministratorOnly)
        return Refuse(showMessage, "错误", "此项功能只有系统管理员才能使用！", "stop");
    if (module == kSupervisorOnly) {
        if (IsCurrentUserManager())
            return true;
        return Refuse(showMessage, "错误", "此项功能只有会计主管和系统管理才能使用！", "stop");
    }
    if (module >= kFirstFunctionRight) {
        if (HasFunctionRight(module))
            return true;
        return Refuse(showMessage, "提示", kNoRightText, "info");
    }
    if (HasRight(module))
        return true;
    return Refuse(showMessage, "提示", kNoRightText, "info");
}

bool VerifyOperatorPassword(const QString& operatorId, const QString& password)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    // Preparing clears the parameters and fetches the procedure's own list, so values can be set
    // by name only after it.
    PrepareProcedure(*dataSet, ShellCalls::CheckOperatorPassword.Code);
    dataSet->Params().ParamByName("@szOperatorID")->SetAsString(operatorId);
    dataSet->Params().ParamByName("@szPassword")->SetAsString(password);
    dataSet->Execute();
    // Only a return value of 0 means the password matched. A procedure without a return parameter
    // gives -1 and so counts as a mismatch; exceptions reach the caller.
    return ProcedureReturnValue(*dataSet) == 0;
}

bool ChangeOperatorPassword(const QString& operatorId, const QString& oldPassword,
                            const QString& newPassword)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, ShellCalls::ChangePassword.Code);
    dataSet->Params().ParamByName("@szOperatorID")->SetAsString(operatorId);
    dataSet->Params().ParamByName("@szOldPassword")->SetAsString(oldPassword);
    dataSet->Params().ParamByName("@szNewPassword")->SetAsString(newPassword);
    dataSet->Execute();
    return ProcedureReturnValue(*dataSet) == 0;
}

QString GetSystemAccountID(const QString& key)
{
    // Reads the map only and does not ask the server; an unknown key gives empty text.
    return SystemAccounts().value(key);
}

bool LoadSystemAccountIDs()
{
    // Runs the procedure once for each key. When one raises, the keys read before it keep their
    // new ids although the result is false.
    try {
        for (const QString& key : SystemAccountKeys())
            SystemAccounts()[key] = GetProjectAccountID(key);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString GetProjectAccountID(const QString& key)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, ShellCalls::ProjectAccount.Code);
    dataSet->Params().ParamByName("@ProjectID")->SetAsString(QString(kSystemProjectId));
    dataSet->Params().ParamByName("@ProjectName")->SetAsString(key);
    dataSet->Execute();
    // Execute alone brings no rows; they must be loaded before IsEmpty and FieldByName can tell
    // anything. The first row decides.
    LoadProcedureRows(*dataSet);
    return dataSet->IsEmpty() ? QString() : dataSet->FieldByName("AccountID")->AsString();
}

// Works on the caller's dataset, whose earlier contents are lost and which afterwards holds the
// rows found. It looks up by project id alone and does not set @ProjectName.
void GetProjectAccountIDByID(const QString& projectId, TQueryDataSet& dataSet, QString& accountId)
{
    PrepareProcedure(dataSet, ShellCalls::ProjectAccount.Code);
    dataSet.Params().ParamByName("@ProjectID")->SetAsString(projectId);
    dataSet.Execute();
    LoadProcedureRows(dataSet);
    accountId = dataSet.IsEmpty() ? QString() : dataSet.FieldByName("AccountID")->AsString();
}
