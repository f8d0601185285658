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

// 5066: a mark, release, save, drop or cancel of the bank reconciliation; the status.
int MarkBankReconciliation(AppServer& server, int op, int state, int automatic, int lineId, const QString& date,
                           const QString& text);
// 5068: prepares the lines of the side (1 journal, 2 statement) for "QueryProvider"; the status.
int ListBankCheckRows(AppServer& server, int side, const QString& accountIds, bool includeReconciled);
// 5071: the journal's (side 1) or the statement's (side 2) opening; the status.
int GetBankOpeningBalance(AppServer& server, int side, const QString& accountIds, double& balance);
// 5070: side 1 the bank's outstanding opening items (received, paid), side 2 the company's.
int GetBankOpeningAdjustments(AppServer& server, int side, const QString& accountIds, double& in, double& out);
// 5076: below 0 when the openings of the bank account returned disagree.
int CheckBankOpeningBalanced(AppServer& server, QString& accountId);
// 5073: prepares the day rows for "QueryProvider"; the status.
int PrepareCashierLedgerCheck(AppServer& server, const QString& accountId, const QString& startDate,
                              const QString& endDate, int voucherState);

// 5069: prepares the balance reconciliation statement's rows for "QueryProvider"; the status.
int GetBankBalanceAdjustment(AppServer& server, const QString& accountIds, const QString& endDate);

// 5078: registers one purchased cheque number; 0, 2 when the bank account has it already, or a
// refusal below 0.
int AddPurchasedCheques(AppServer& server, const QString& bankName, const QString& purchaseTime, const QString& number,
                        const QString& buyer, int kind, const QString& bankId);

// 5072 "S": prepares the bills of the counterparty part (empty for all) under the finish filter
// (the reference date for the due ones) for "QueryProvider"; the status.
int ListBankTickets(AppServer& server, const QString& counterparty, const QString& referenceDate, int finishFilter);
// 5072 "I", "U", "D" or "F" of one bill; the status.
int MaintainBankTicket(AppServer& server, const QString& op, int billId, const QString& number,
                       const QString& counterparty, double amount, const QString& dueDate, const QString& memo,
                       int finish);

// 5064 "A": prepares the cash and bank accounts for "QueryProvider"; the status.
int PrepareFundDailyAccounts(AppServer& server);
// 5064 "D": prepares the daily fund report's rows for "QueryProvider"; the status.
int PrepareFundDailyReport(AppServer& server, const QString& startCode, const QString& endCode, int startLevel,
                           int endLevel, const QString& date);

}  // namespace CashierServer

// Sends SQL text (5011) and, when it brought rows, loads them into the dataset (closed, filter and
// parameters cleared first); the status, or nothing when the call could not reach the server.
std::optional<int> OpenCashierSql(const QString& sql, TClientDataSet& dataSet);
// Sends a SELECT (5011) and loads its rows into the dataset, none when it found none; false when
// the text failed or could not reach the server (a failed text brings no fields, an empty result
// brings its fields).
bool OpenCashierList(const QString& sql, TClientDataSet& dataSet);
// The message of a list that could not be loaded.
void ShowConnectionFailed();
