#pragma once
// The typed calls of the cash-flow windows: the items and their openings, the vouchers to
// allocate, a voucher's allocation rows and its lock. Each fills the argument list of its
// catalogue row and answers the status; lists go to "QueryProvider".
#include <QString>

#include <optional>

class AppServer;
class TClientDataSet;

namespace CashFlowServer {

// Mode 0 the items; 1 with their opening amounts.
int GetCashFlowItems(AppServer& server, int mode);
// The items of that mode read into rows (opened unless the call answers -1), with the call's
// status; nothing when the server could not be reached, which the user is told.
std::optional<int> ReadCashFlowItems(TClientDataSet& rows, int mode);
// An item as the item dialog saves it: id 0 adds.
int WriteCashFlowItem(AppServer& server, int id, const QString& parentCode, const QString& code,
                      const QString& name, const QString& direction);
// The two opening amounts of one item and month.
int WriteCashFlowOpening(AppServer& server, int id, const QString& code, const QString& name,
                         const QString& direction, double debit, double credit, int month);
int DeleteCashFlowItem(AppServer& server, int id);
int GetCashFlowVouchers(AppServer& server, const QString& start, const QString& end, bool includeDone);
int GetVoucherCashFlow(AppServer& server, int billId);
int LockVoucherCashFlow(AppServer& server, int billId, const QString& operatorId, int state);

}  // namespace CashFlowServer
