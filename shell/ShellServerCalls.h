#pragma once
// The typed calls of the server methods the shell makes (and those of other subsystems' methods
// that the shell reaches for every subsystem): each takes its values, fills the argument list of
// its catalogue row and answers what the caller reads back. Rows prepared for a provider are
// read by the caller's dataset afterwards.

#include <QDateTime>
#include <QString>
#include <QVariant>

class AppServer;

namespace ShellServer {

struct TClientVersionCheck {
    int Result = 0;             // 0: the versions match; 1: they do not
    bool UpgradeOffered = false;
};
TClientVersionCheck CheckClientVersion(AppServer& server, const QString& systemCode,
                                       const QString& version, const QDateTime& programDate);
// Status (negative when the system cannot be opened).
int OpenSystem(AppServer& server, const QString& systemCode);
// Status (negative when the account set cannot be opened).
int OpenDatabase(AppServer& server, const QString& dbName, const QString& version);
// Prepares the rows of the account-set list text for QueryProvider; the status.
int OpenMasterSQLText(AppServer& server, const QString& text);
// Runs SQL text on the master database; with `select` its rows are prepared for the provider.
int ExecServerSQL(AppServer& server, const QString& sql, bool select);

struct TMobileAccountSet {
    int Restricted = 0;
    QString DbName;
};
TMobileAccountSet GetMobileAccountSet(AppServer& server);
struct TPhoneLogin {
    int Flag = 0;
    QString DbName;
    QString OperatorName;
};
TPhoneLogin CheckPhoneLogin(AppServer& server, const QString& phone, const QString& dbName);
// Prepares the operators for QueryProvider; the status.
int GetLoginUserList(AppServer& server);

// Runs client SQL text, its last rows prepared for the provider; the status.
int OpenSQLText(AppServer& server, const QString& text);
// Why the last SQL text failed on the server; empty after one that ran.
QString GetClientSqlError(AppServer& server);
// The system value (a null variant when there is none).
QVariant GetSysValue(AppServer& server, const QString& name);
// Status (0 when stored).
int SetSysValue(AppServer& server, const QString& name, const QString& value,
                const QString& description);

struct TWorkLogEntry {
    QString OperatorId, Mode, Computer, Address, Date, Module, Event, Content;
};
// Status (0 when written).
int WriteWorkLog(AppServer& server, const TWorkLogEntry& entry);
QString GetServerPath(AppServer& server);
// The server's clock; invalid when the server sent none.
QDateTime GetServerDateTime(AppServer& server, const QDateTime& local);

struct TBasicInfoText {
    int Status = 0;
    QString Text;
};
// The code (field "U") or full name ("F") of one record.
TBasicInfoText GetBasicInfoText(AppServer& server, QChar kind, QChar field, const QString& id);
// Prepares the row of the three full names for SubProvider; the status.
int GetRecordNames(AppServer& server, const QString& accountId, const QString& unitId,
                   const QString& employeeId);
// Prepares the row of a business unit (kind "E": an employee) for BasicProvider; the status.
int GetBusinessUnit(AppServer& server, QChar kind, const QString& id);
// The period rows: "S" reads (prepared for QueryProvider), "I" inserts, "U" updates, "D" deletes
// all; the status (see the catalogue row).
int MaintainAccountPeriods(AppServer& server, int period, const QString& start, const QString& end,
                           QChar op);

}  // namespace ShellServer
