/*
 * Turns typed C++ parameters into the positional argument lists of the server methods and hands
 * back the status, plus output values where a method has them. Methods without outputs go through
 * CallForStatus; the others build the list themselves, because CallMethod leaves the results in it
 * and they must be read from their slots afterwards. Rows never come back here: the prepare and
 * list calls leave them at a provider, from which the window's dataset loads them. The two SQL
 * helpers at the end do both steps, sending and loading, and turn exceptions into return values.
 */
#include "cashier/CashierServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/CashierCalls.h"
#include "platform/ClientDataSet.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"

namespace CashierServer {

int GetJournalBalance(AppServer& server, int kind, const QString& accountIds, const QString& date, double& balance)
{
    // The list is request and reply in one: slot 3 carries the caller's balance in and the result
    // out, so the caller must initialise the variable first.
    QVariantList args = {kind, accountIds, date, balance, -1};
    CallMethod(server, CashierCalls::GetJournalBalance, args);
    balance = args[3].toDouble();
    return StatusOf(CashierCalls::GetJournalBalance, args);
}

int GetNextJournalSerial(AppServer& server, int key, const QString& date)
{
    QVariantList args = {key, date, 0};
    CallMethod(server, CashierCalls::GetNextJournalSerial, args);
    const int serial = args[2].toInt();
    // Zero and negative answers both become 0, so callers test one value only: 7 stays 7, -3 gives
    // 0.
    return serial > 0 ? serial : 0;
}

int GetJournalRow(AppServer& server, int kind, int lineId)
{
    return CallForStatus(server, CashierCalls::GetJournalRow, {kind, lineId, -1});
}

int DeleteJournalRow(AppServer& server, int kind, int lineId)
{
    // Deleting needs just the book, the operation and the line id; the zeros and empty texts hold
    // the positions of the fields that other operations fill.
    return CallForStatus(server, CashierCalls::MaintainJournalRow,
                         {kind, CashierCalls::kDeleteLine, lineId, 0, QString(), 0, 0, QString(), QString(), QString(),
                          QString(), 0, 0, 0, QString(), QString(), 0, 0, 0});
}

int MarkBankReconciliation(AppServer& server, int op, int state, int automatic, int lineId, const QString& date,
                           const QString& text)
{
    return CallForStatus(server, CashierCalls::MarkBankReconciliation, {op, state, automatic, lineId, date, text, -1});
}

int ListBankCheckRows(AppServer& server, int side, const QString& accountIds, bool includeReconciled)
{
    return CallForStatus(server, CashierCalls::ListBankCheckRows, {side, accountIds, includeReconciled ? 1 : 0, -1});
}

int GetBankOpeningBalance(AppServer& server, int side, const QString& accountIds, double& balance)
{
    // The slot starts at 0.0, so the caller's old value is not sent and is overwritten whatever
    // the status; check the status before using the balance.
    QVariantList args = {side, accountIds, 0.0, -1};
    CallMethod(server, CashierCalls::GetBankOpeningBalance, args);
    balance = args[2].toDouble();
    return StatusOf(CashierCalls::GetBankOpeningBalance, args);
}

int GetBankOpeningAdjustments(AppServer& server, int side, const QString& accountIds, double& in, double& out)
{
    QVariantList args = {side, accountIds, 0.0, 0.0, -1};
    CallMethod(server, CashierCalls::GetBankOpeningAdjustments, args);
    in = args[2].toDouble();
    out = args[3].toDouble();
    return StatusOf(CashierCalls::GetBankOpeningAdjustments, args);
}

int CheckBankOpeningBalanced(AppServer& server, QString& accountId)
{
    QVariantList args = {QString(), -1};
    CallMethod(server, CashierCalls::CheckBankOpeningBalanced, args);
    // Assigned on every return, so the previous content of accountId is lost even when the
    // openings agree.
    accountId = args[0].toString();
    return StatusOf(CashierCalls::CheckBankOpeningBalanced, args);
}

int PrepareCashierLedgerCheck(AppServer& server, const QString& accountId, const QString& startDate,
                              const QString& endDate, int voucherState)
{
    return CallForStatus(server, CashierCalls::PrepareCashierLedgerCheck,
                         {accountId, startDate, endDate, voucherState, -1});
}

int GetBankBalanceAdjustment(AppServer& server, const QString& accountIds, const QString& endDate)
{
    return CallForStatus(server, CashierCalls::GetBankBalanceAdjustment, {accountIds, endDate, -1});
}

int AddPurchasedCheques(AppServer& server, const QString& bankName, const QString& purchaseTime, const QString& number,
                        const QString& buyer, int kind, const QString& bankId)
{
    return CallForStatus(server, CashierCalls::AddPurchasedCheques,
                         {bankName, purchaseTime, number, buyer, kind, bankId, -1});
}

int ListBankTickets(AppServer& server, const QString& counterparty, const QString& referenceDate, int finishFilter)
{
    // Same server method and slot order as MaintainBankTicket: the reference date travels in the
    // due date's place and the finish filter in the finish flag's. Bill id, number, amount and
    // memo stay blank.
    return CallForStatus(server, CashierCalls::MaintainBankTickets,
                         {QString::fromLatin1(CashierCalls::kListBills), 0, QString(), counterparty, 0.0, referenceDate,
                          QString(), finishFilter, -1});
}

int MaintainBankTicket(AppServer& server, const QString& op, int billId, const QString& number,
                       const QString& counterparty, double amount, const QString& dueDate, const QString& memo,
                       int finish)
{
    return CallForStatus(server, CashierCalls::MaintainBankTickets,
                         {op, billId, number, counterparty, amount, dueDate, memo, finish, -1});
}

int PrepareFundDailyAccounts(AppServer& server)
{
    // Listing the accounts takes no range or date, so this text fills the slots the report uses
    // for codes, start level and date.
    const QString none = QStringLiteral("00000");
    return CallForStatus(server, CashierCalls::PrepareFundDailyReport,
                         {QString::fromLatin1(CashierCalls::kFundAccounts), none, none, none, 0, none, -1});
}

int PrepareFundDailyReport(AppServer& server, const QString& startCode, const QString& endCode, int startLevel,
                           int endLevel, const QString& date)
{
    return CallForStatus(server, CashierCalls::PrepareFundDailyReport,
                         {QString::fromLatin1(CashierCalls::kFundReport), startCode, endCode, startLevel, endLevel,
                          date, -1});
}

}  // namespace CashierServer

std::optional<int> OpenCashierSql(const QString& sql, TClientDataSet& dataSet)
{
    try {
        dataSet.Close();
        dataSet.SetFilter(QString());
        dataSet.Params().Clear();
        const int status = ShellServer::OpenSQLText(*DataModule1->GetServer(), sql);
        // With any other status the dataset stays closed, so callers check Active before reading
        // rows.
        if (status == 0)
            dataSet.LoadFromDataRequest();
        return status;
    } catch (const std::exception&) {
        // The load is inside the try as well, so an exception there also gives the empty result.
        // An empty optional compares unequal to 0, which lets callers catch both kinds of failure
        // with one test against 0.
        return std::nullopt;
    }
}

bool OpenCashierList(const QString& sql, TClientDataSet& dataSet)
{
    // This status alone does not tell an empty result from a failed text, so it is let through to
    // the load and the field count decides. A SELECT without hits gives -2 with its fields and
    // returns true; a failed text gives -2 with 0 fields and returns false.
    constexpr int kNothingToRead = -2;
    try {
        dataSet.Close();
        // A filter left by an earlier query on the same dataset could hide rows of the new one.
        dataSet.SetFilter(QString());
        dataSet.Params().Clear();
        const int status = ShellServer::OpenSQLText(*DataModule1->GetServer(), sql);
        if (status != 0 && status != kNothingToRead)
            return false;
        dataSet.LoadFromDataRequest();
        return status == 0 || dataSet.FieldCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

void ShowConnectionFailed()
{
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("连接服务器失败，请检查网络是否正确连接。"), QStringLiteral("myok"),
                    QString(), QStringLiteral("stop"));
}
