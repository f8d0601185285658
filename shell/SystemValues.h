#pragma once
// The open account set's named values kept by the server, the typed accessors of the common
// ones, the rights check before every command, the operator password calls and the ids of the
// account set's system accounts.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// Raised by a conversion that must not guess (GetCashierOpenPeriod of a value that is no number).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// System values (5060, 5061). A failed read gives empty text; a failed write false. A call that
// raises closes the connection so that the next server call reconnects.
QString GetSysValue(const QString& name);
bool SetSysValue(const QString& name, const QString& value, const QString& description);

// Accessors; each reads the server at every call.
bool IsInitNotOver();
bool IsCashierInitNotOver();
int GetCashierOpenMonth();
int GetSysPeriod();
int GetCurrentPeriod();
QString GetPeriodText();
QString GetAccountPeriod();
bool IsJXCAndCW();
int GetCashierOpenPeriod();
QString GetCashierSettleDate();
// The present settle date becomes the kept one for the undo, then the date the settle date; false
// when either could not be written.
bool SetCashierSettleDate(const QString& date);
// The year of the start date of accounting period 7 as account-set setup gives it (GetPeriodDates,
// today for a blank date); -1 when the period dates cannot be had.
int GetAccountYear();

// Rights.
bool CheckUserRight(int module, bool showMessage);
bool HasRight(int module);
// The rights test of the function numbers 1000 and above: every such function is granted.
bool HasFunctionRight(int module);
// The beep before a refusal (QApplication::beep); tests replace it.
using TBeepHandler = std::function<void()>;
TBeepHandler SetBeepHandler(TBeepHandler handler);

// Operator passwords, checked and changed by the server only.
bool VerifyOperatorPassword(const QString& operatorId, const QString& password);
bool ChangeOperatorPassword(const QString& operatorId, const QString& oldPassword,
                            const QString& newPassword);

// System accounts: the 25 keys are SystemAccountKeys() of platform/SystemAccountKeys.h.
// The SelfID of the account in the role; empty until loaded.
QString GetSystemAccountID(const QString& key);
bool LoadSystemAccountIDs();
QString GetProjectAccountID(const QString& key);
class TQueryDataSet;
void GetProjectAccountIDByID(const QString& projectId, TQueryDataSet& dataSet, QString& accountId);
