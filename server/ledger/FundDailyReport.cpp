#include "server/ledger/FundDailyReport.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/BookQueries.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"

#include <QDate>

#include <algorithm>

using namespace CashierCalls;

namespace {

constexpr int kCodeLength = 10;
constexpr int kDeepestLevel = 10;

[[noreturn]] void Refuse(int code, const QString& text)
{
    throw ELedgerError(code, text);
}

QString SystemAccount(sqlite3* db, const char* role)
{
    TStatement select(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn = ? LIMIT 1");
    select.Bind(QString::fromLatin1(role));
    return select.Step() ? select.Text(0) : QString();
}

void CheckCondition(TLedger& ledger, const TFundDailyCondition& c)
{
    for (const QString& code : {c.StartCode, c.EndCode})
        if (code.trimmed().isEmpty() || code.size() > kCodeLength)
            Refuse(Codes::BadReportCondition, QStringLiteral("“%1”不是合法的会计科目编号").arg(code));
    if (c.StartLevel < 1 || c.EndLevel > kDeepestLevel || c.StartLevel > c.EndLevel)
        Refuse(Codes::BadReportCondition, QStringLiteral("会计科目级次 %1 到 %2 不正确").arg(c.StartLevel).arg(c.EndLevel));
    if (c.Date.size() != 10 || !QDate::fromString(c.Date, Qt::ISODate).isValid() || ledger.PeriodOfDate(c.Date) < 1)
        Refuse(Codes::ReportDateOutsideYear, QStringLiteral("报表日期“%1”不在本会计年度内").arg(c.Date));
}

// The day's movement of one leaf account.
struct TDayMovement {
    QString AccountID;
    TFen Debit = 0, Credit = 0;
    qint64 DebitLines = 0, CreditLines = 0;
};

QList<TDayMovement> DayMovements(sqlite3* db, const QString& date)
{
    TStatement select(db, QStringLiteral(
        "SELECT o.AccountID, sum(round(o.DebitTotal * 100)), sum(round(o.LendTotal * 100)),"
        " count(CASE WHEN o.DebitTotal <> 0 THEN 1 END), count(CASE WHEN o.LendTotal <> 0 THEN 1 END)"
        " FROM AAAAAHR h CROSS JOIN AAAAAHO o ON o.BillID = h.BillID"
        " WHERE h.Date = ?1 AND h.Draft = %1 GROUP BY o.AccountID").arg(kDraftFinished));
    select.Bind(date);
    QList<TDayMovement> movements;
    while (select.Step())
        movements.append({select.Text(0), select.Integer(1), select.Integer(2), select.Integer(3), select.Integer(4)});
    return movements;
}

}  // namespace

TDataPacket FundDailyAccounts(TLedger& ledger)
{
    sqlite3* db = ledger.Database();
    TStatement select(db, "SELECT SelfID, CodeName, LongName FROM AAAAAGE WHERE coalesce(deleted, 0) = 0"
                          " AND ((?1 <> '' AND SelfID >= ?1 AND SelfID < ?1 || ':')"
                          "  OR (?2 <> '' AND SelfID >= ?2 AND SelfID < ?2 || ':'))"
                          " ORDER BY CodeName, SelfID");
    select.Bind(SystemAccount(db, "ACCOUNT_CASH_MONEY_ID")).Bind(SystemAccount(db, "ACCOUNT_CASH_BANK_ID"));
    return select.Packet();
}

TDataPacket FundDailyReport(TLedger& ledger, const TFundDailyCondition& condition)
{
    CheckCondition(ledger, condition);
    sqlite3* db = ledger.Database();
    TStatement accounts(db, "SELECT SelfID, CodeName, LongName, NodeSum FROM AAAAAGE WHERE coalesce(deleted, 0) = 0"
                            " AND trim(CodeName) <> '' AND CodeName >= ?1"
                            " AND (CodeName <= ?2 OR substr(CodeName, 1, length(?2)) = ?2)"
                            " AND length(SelfID) / 5 BETWEEN ?3 AND ?4 ORDER BY CodeName, SelfID");
    accounts.Bind(condition.StartCode).Bind(condition.EndCode).Bind(condition.StartLevel).Bind(condition.EndLevel);
    const QList<TDayMovement> day = DayMovements(db, condition.Date);
    const QString dayBefore = QDate::fromString(condition.Date, Qt::ISODate).addDays(-1).toString(Qt::ISODate);

    TDataPacket rows;
    rows.Fields = {{QStringLiteral("CodeName"), TFieldType::ftString, 30},
                   {QStringLiteral("LongName"), TFieldType::ftString, 100},
                   {QStringLiteral("NodeSum"), TFieldType::ftInteger, 0},
                   {QStringLiteral("BEFOREDEBIT"), TFieldType::ftFloat, 0},
                   {QStringLiteral("BEFORELEND"), TFieldType::ftFloat, 0},
                   {QStringLiteral("NOWDEBIT"), TFieldType::ftFloat, 0},
                   {QStringLiteral("NOWLEND"), TFieldType::ftFloat, 0},
                   {QStringLiteral("DEBITVCH"), TFieldType::ftInteger, 0},
                   {QStringLiteral("LENDVCH"), TFieldType::ftInteger, 0}};
    while (accounts.Step()) {
        const QString id = accounts.Text(0);
        const TOpeningFigures before = OpeningFigures(db, id, dayBefore, true);
        // The opening lies on the account's own side; on the report's debit or credit it goes
        // by its sign, next to the year's debits and credits.
        const bool debitSide = IsDebitAccount(db, id);
        const TFen openingNet = (debitSide ? before.Balance : -before.Balance) - (before.Debit - before.Credit);
        TDayMovement sum;
        for (const TDayMovement& leaf : day)
            if (leaf.AccountID.startsWith(id)) {
                sum.Debit += leaf.Debit;
                sum.Credit += leaf.Credit;
                sum.DebitLines += leaf.DebitLines;
                sum.CreditLines += leaf.CreditLines;
            }
        rows.Rows.append({accounts.Text(1), accounts.Text(2), int(accounts.Integer(3)),
                          FenToAmount(before.Debit + std::max<TFen>(openingNet, 0)),
                          FenToAmount(before.Credit + std::max<TFen>(-openingNet, 0)), FenToAmount(sum.Debit),
                          FenToAmount(sum.Credit), int(sum.DebitLines), int(sum.CreditLines)});
    }
    return rows;
}
