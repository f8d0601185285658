/*
 * Reconciles the bank journal with the bank statement at a cut-off day. The date is checked first,
 * then both balances are taken and each table is read once for its outstanding lines. Each balance
 * is corrected by the lines only the other side has recorded, and the result can then be flattened
 * into a two-sided table of rows.
 */
#include "server/ledger/BankBalanceAdjustment.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/storage/Statement.h"

#include <QDate>

#include <cmath>

using namespace CashierCalls;

namespace {

// Gives one mark per bound value: 3 yields "?,?,?".
QString Placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The lines of the table not reconciled by the cut-off, in date order, on its two sides: those with
// a debit and those with a credit, each as "heading date summary". One read of the table serves
// both sides.
struct TOutstandingSides {
    QList<TBalanceAdjustmentItem> Debit, Credit;
};

TOutstandingSides Outstanding(sqlite3* db, const char* table, const QString& debitHeading, const QString& creditHeading,
                              const QStringList& accountIds, const QString& cutOff)
{
    // A line reconciled after the cut-off still counts as outstanding: with cut-off 2024-01-31, a
    // check date of 2024-02-03 keeps it in and 2024-01-31 leaves it out. A checked line with a
    // blank check date counts as reconciled.
    TStatement select(db, QString("SELECT KeepAcntDate, Summary, round(DebitTotal * 100), round(LendTotal * 100) FROM [%1]"
                                  " WHERE AccountID IN (%2) AND Period BETWEEN 0 AND 12 AND KeepAcntDate <= ?"
                                  " AND (round(DebitTotal * 100) <> 0 OR round(LendTotal * 100) <> 0)"
                                  " AND (coalesce(IsCheck, 0) <> 1 OR trim(coalesce(CheckDate, '')) > ?)"
                                  " ORDER BY KeepAcntDate, Period, SerialNo")
                              .arg(QLatin1String(table), Placeholders(int(accountIds.size()))));
    // Binding follows the order of the marks: the account ids first, then the cut-off for the
    // entry date and again for the check date.
    for (const QString& id : accountIds)
        select.Bind(id);
    select.Bind(cutOff).Bind(cutOff);
    TOutstandingSides sides;
    while (select.Step()) {
        const QString text = QLatin1Char(' ') + select.Text(0).trimmed() + QLatin1Char(' ') + select.Text(1).trimmed();
        // The test is for non-zero, not positive, so negative entries keep their sign. A line with
        // both amounts appears on both sides.
        if (const TFen debit = std::llround(select.Real(2)); debit != 0)
            sides.Debit.append({debitHeading + text, debit});
        if (const TFen credit = std::llround(select.Real(3)); credit != 0)
            sides.Credit.append({creditHeading + text, credit});
    }
    return sides;
}

TFen Sum(const QList<TBalanceAdjustmentItem>& items)
{
    TFen sum = 0;
    for (const TBalanceAdjustmentItem& item : items)
        sum += item.Amount;
    return sum;
}

}  // namespace

TBankBalanceAdjustment BankBalanceAdjustment(TLedger& ledger, const QStringList& accountIds, const QString& cutOff)
{
    const QString date = cutOff.trimmed();
    // Dates are compared as text from here on, which matches calendar order only in the padded
    // ten-character form, hence the length check beside the parse.
    if (date.size() != 10 || !QDate::fromString(date, Qt::ISODate).isValid())
        throw ELedgerError(Codes::BadLine, QString("The cut-off %1 is no date \"YYYY-MM-DD\"").arg(cutOff));
    TCashierBooks books(ledger);
    sqlite3* db = ledger.Database();
    TStatement start(db, "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
    start.Bind(books.StartMonth());
    const QString startDay = start.Step() ? start.Text(0).trimmed() : QString();
    // A start month of 0 is refused whatever the date; otherwise the start day itself is still
    // accepted.
    if (books.StartMonth() == 0 || date < startDay)
        throw ELedgerError(Codes::DateBeforeStart,
                           QString("The cut-off %1 lies before the cashier's start %2").arg(date, startDay));

    TBankBalanceAdjustment statement;
    const TFen journal = books.BalanceAt(kBankJournal, accountIds, date);
    const TFen bank = books.BalanceAt(kBankStatement, accountIds, date);
    // The statement's credits are the bank's receipts, its debits the bank's payments.
    const TOutstandingSides bankSide =
        Outstanding(db, "AAAAAHT", QStringLiteral("减：银付企未付"), QStringLiteral("加：银收企未收"), accountIds, date);
    // The sides are reversed against the bank's table: in the enterprise's own journal a debit is
    // a receipt and a credit a payment.
    const TOutstandingSides ownSide =
        Outstanding(db, "AAAAAHU", QStringLiteral("加：企收银未收"), QStringLiteral("减：企付银未付"), accountIds, date);
    const QList<TBalanceAdjustmentItem>& bankIn = bankSide.Credit;
    const QList<TBalanceAdjustmentItem>& bankOut = bankSide.Debit;
    const QList<TBalanceAdjustmentItem>& ownIn = ownSide.Debit;
    const QList<TBalanceAdjustmentItem>& ownOut = ownSide.Credit;
    // Items keep their amounts as recorded, so a deduction shows only in its heading and the
    // listed amounts cannot simply be added up.
    statement.Enterprise << TBalanceAdjustmentItem{QStringLiteral("银行日记账余额"), journal} << bankIn << bankOut;
    statement.Bank << TBalanceAdjustmentItem{QStringLiteral("银行对账单余额"), bank} << ownIn << ownOut;
    // With a journal of 1000.00, bank receipts of 200.00 and bank payments of 50.00 not yet
    // booked, the result is 1150.00. A statement of 1100.00 with own receipts of 80.00 and own
    // payments of 30.00 also comes to 1150.00. The two are returned without being compared, so a
    // difference is left for the caller to notice.
    statement.EnterpriseAdjusted = journal + Sum(bankIn) - Sum(bankOut);
    statement.BankAdjusted = bank + Sum(ownIn) - Sum(ownOut);
    return statement;
}

TDataPacket TBankBalanceAdjustment::Rows() const
{
    TDataPacket rows;
    rows.Fields = {{QStringLiteral("CoItem"), TFieldType::ftString, 0},
                   {QStringLiteral("CoTotal"), TFieldType::ftFloat, 0},
                   {QStringLiteral("BankItem"), TFieldType::ftString, 0},
                   {QStringLiteral("BankTotal"), TFieldType::ftFloat, 0}};
    // Pads the shorter side with an empty text and 0.0, so each row has its four values in field
    // order.
    const auto cell = [](const QList<TBalanceAdjustmentItem>& side, int row, QVector<QVariant>& values) {
        values << (row < side.size() ? side[row].Text : QString())
               << (row < side.size() ? FenToAmount(side[row].Amount) : 0.0);
    };
    for (int row = 0; row < qMax(Enterprise.size(), Bank.size()); ++row) {
        QVector<QVariant> values;
        cell(Enterprise, row, values);
        cell(Bank, row, values);
        rows.Rows.append(values);
    }
    // Added after the padded rows, so both adjusted balances share the last row: sides of 3 and 5
    // entries give 6 rows.
    rows.Rows.append({QStringLiteral("调节后余额"), FenToAmount(EnterpriseAdjusted), QStringLiteral("调节后余额"),
                      FenToAmount(BankAdjusted)});
    return rows;
}
