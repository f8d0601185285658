#pragma once
// The cashier windows' typed calls of the server methods of the cashier books.
#include <QString>

#include <optional>

class AppServer;
class TClientDataSet;

namespace CashierServer {

// 5067: the balance of the accounts in the book (0 cash, 1 bank journal, 2 statement) at the end
// of the date; the call's status.
int GetJournalBalance(AppServer& server, int kind, const QString& accountIds, const QString& date, double& balance);
// 5074: the next serial of the day (kind + 10 for opening items), 0 when the server gives none.
int GetNextJournalSerial(AppServer& server, int key, const QString& date);
// 5075: prepares the line for "QueryProvider"; the call's status.
int GetJournalRow(AppServer& server, int kind, int lineId);
// 5079 with the delete operation: the status (0, -106 reconciled, -107 settled, ...).
int DeleteJournalRow(AppServer& server, int kind, int lineId);

}  // namespace CashierServer

// Sends SQL text (5011) and, when it brought rows, loads them into the dataset (closed, filter and
// parameters cleared first); the status, or nothing when the call could not reach the server.
std::optional<int> OpenCashierSql(const QString& sql, TClientDataSet& dataSet);
// The message of a list that could not be loaded.
void ShowConnectionFailed();
