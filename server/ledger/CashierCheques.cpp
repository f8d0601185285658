/*
 * Takes one cheque purchase and, if its number is new to the bank account, writes it as a cheque
 * not yet used. The right and the sent fields are checked before the unit of work opens; the
 * account and the number are looked up inside it, together with the insert. A bad field or account
 * leaves through Refuse, a number already registered by returning false, so Commit is reached only
 * after the insert.
 */
#include "server/ledger/CashierCheques.h"

#include "platform/Gbk.h"
#include "platform/calls/CashierCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace CashierCalls;

namespace {

constexpr int kChequeModule = 414;
// Only the message in Purchase uses this; the pattern there has its own 20, so the two must change
// together.
constexpr int kNumberLength = 20;
constexpr int kBankNameBytes = 60;
// GBK takes two bytes for a Chinese character, so 26 bytes hold 13 of them.
constexpr int kBuyerBytes = 26;

// The bank account must be a live leaf of the bank-deposit account (itself, when it has no
// sub-accounts).
void CheckBankAccount(sqlite3* db, const QString& bankId)
{
    TStatement root(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ProjectID = '00000'"
                        " AND ProjectNameEn = 'ACCOUNT_CASH_BANK_ID' LIMIT 1");
    const QString bank = root.Step() ? root.Text(0) : QString();
    TStatement select(db, "SELECT NodeSum FROM AAAAAGE WHERE SelfID = ? AND coalesce(deleted, 0) = 0");
    select.Bind(bankId);
    // The isEmpty test must stay: any text starts with an empty one, so a missing setting would
    // otherwise let every account of the chart pass. Step comes last and must have found the row
    // before NodeSum is read below.
    if (bank.isEmpty() || !bankId.startsWith(bank) || !select.Step())
        Refuse(Codes::AccountDeleted, QString("%1 is no bank account of the chart").arg(bankId));
    if (select.Integer(0) > 0)
        Refuse(Codes::AccountIsClass, QString("The bank account %1 is a class").arg(bankId));
}

}  // namespace

TCashierCheques::TCashierCheques(TLedger& ledger) : Ledger(ledger) {}

bool TCashierCheques::Purchase(const TChequePurchase& sent)
{
    if (!Ledger.Operator().HasRight(kChequeModule))
        Refuse(Codes::NoRight, QString("The operator %1 has no right %2 to buy cheques").arg(Ledger.Operator().Id).arg(kChequeModule));
    const QString number = sent.Number.trimmed(), bankId = sent.BankID.trimmed();
    const QString buyer = sent.Buyer.trimmed(), bankName = sent.BankName.trimmed();
    // The number stays text: 20 digits can overflow a 64-bit integer, and a conversion would drop
    // leading zeros.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(number).hasMatch())
        Refuse(Codes::BadLine, QString("The cheque number \"%1\" is not 1 to %2 digits").arg(sent.Number).arg(kNumberLength));
    if (!QDateTime::fromString(sent.PurchaseTime, QStringLiteral("yyyy-MM-dd hh-mm-ss")).isValid())
        Refuse(Codes::BadLine, QString("The purchase time \"%1\" is no time \"YYYY-MM-DD hh-nn-ss\"").arg(sent.PurchaseTime));
    if (buyer.isEmpty() || GbkByteLength(buyer) > kBuyerBytes)
        Refuse(Codes::BadLine, QString("The purchaser of cheque %1 is empty or longer than %2 bytes").arg(number).arg(kBuyerBytes));
    if (GbkByteLength(bankName) > kBankNameBytes)
        Refuse(Codes::BadLine, QString("The bank name of cheque %1 is longer than %2 bytes").arg(number).arg(kBankNameBytes));
    if (sent.Kind != 0 && sent.Kind != 1)
        Refuse(Codes::BadLine, QString("%1 is no cheque kind").arg(sent.Kind));
    sqlite3* db = Ledger.Database();
    TUnitOfWork unit(db, "buy a cheque");
    CheckBankAccount(db, bankId);
    // The deleted mark is not looked at, so a deleted cheque still holds its number. Returning
    // here leaves the unit uncommitted.
    TStatement taken(db, "SELECT 1 FROM AAAAAHW WHERE bankid = ? AND checknum = ?");
    taken.Bind(bankId).Bind(number);
    if (taken.Step())
        return false;
    const TLedgerWriting writing(db);
    TStatement insert(db, "INSERT INTO AAAAAHW (bankid, bankname, checknum, checktype, buytime, buyman, useman, usetime,"
                          " uselimit, usemoney, gathereid, hxr, used, blankouttime, status, deleted)"
                          " VALUES (?, ?, ?, ?, ?, ?, '', '', 0, 0, '', '', '', '', 0, 0)");
    insert.Bind(bankId).Bind(bankName).Bind(number).Bind(sent.Kind).Bind(sent.PurchaseTime).Bind(buyer).Run();
    unit.Commit();
    return true;
}
