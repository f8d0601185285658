#pragma once
// The typed calls of the period-end windows: each fills its catalogue row's arguments or
// parameters and answers the status or return value.

#include <QChar>
#include <QString>

class AppServer;
struct TAsstAcnt;

namespace PeriodEndServer {

// Closes the current period ('C') or reopens the last one closed ('U'): the status.
int CloseMonth(AppServer& server, QChar mode);

// Numbers the current period's vouchers again, restarting from 1 when asked: 0 or more when done.
int RenumberVouchers(AppServer& server, bool restartEachMonth);

// A backup of the open account set on the server under the name: the status.
int BackupAccountSet(AppServer& server, const QString& database, const QString& backupName, const QString& folder);

// Closes the year: the status.
int CloseYear(AppServer& server);

// The exchange gain and loss of the period with the items of the gain-and-loss account: the new
// voucher's id, or a negative refusal with the server's text in errorMessage.
int MakeExchangeGainLoss(const QString& period, int year, const TAsstAcnt& items, QString& errorMessage);
// Its undo for the period: 0 or more when done.
int UndoExchangeGainLoss(int period, int year, QString& errorMessage);

// The carry-forward of profit and loss, posting its voucher at once when post is set: the new
// voucher's id, or a negative refusal with the server's text in errorMessage.
int CarryForwardProfitLoss(bool post, const QString& operatorId, const QString& checkDate,
                           QString& errorMessage);

} // namespace PeriodEndServer
