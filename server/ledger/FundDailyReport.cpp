/*
 * Builds a daily debit and credit report for a range of account codes and lists the accounts below
 * the two system cash accounts. The report checks its condition first, then picks the accounts to
 * show and collects the leaf accounts below them in one map keyed by SelfID. Two reading passes
 * fill that map in fen, first what came before the day and then the day itself. Each shown account
 * finally sums the leaves whose SelfID starts with its own, so a parent and its child both include
 * the same leaf and the rows must not be added together.
 */
#include "server/ledger/FundDailyReport.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/storage/Statement.h"

#include <QDate>

#include <algorithm>
#include <map>

using namespace CashierCalls;

namespace {

constexpr int kCodeLength = 10;
// A level is five characters of SelfID, so level 10 is a SelfID of 50 characters.
constexpr int kDeepestLevel = 10;

// Gives an empty string when the role has no row; callers must not use that as a SelfID prefix,
// since it would match every account.
QString SystemAccount(sqlite3* db, const char* role)
{
    TStatement select(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn = ? LIMIT 1");
    select.Bind(QString::fromLatin1(role));
    return select.Step() ? select.Text(0) : QString();
}

// Has to run before any figures are read: the later queries rely on a period of at least 1 and on
// a date that compares correctly as text.
void CheckCondition(TLedger& ledger, const TFundDailyCondition& c)
{
    for (const QString& code : {c.StartCode, c.EndCode})
        if (code.trimmed().isEmpty() || code.size() > kCodeLength)
            Refuse(Codes::BadReportCondition, QStringLiteral("“%1”不是合法的会计科目编号").arg(code));
    if (c.StartLevel < 1 || c.EndLevel > kDeepestLevel || c.StartLevel > c.EndLevel)
        Refuse(Codes::BadReportCondition, QStringLiteral("会计科目级次 %1 到 %2 不正确").arg(c.StartLevel).arg(c.EndLevel));
    // The length is tested as well as the date, because the SQL compares dates as strings and
    // needs the full ten-character form.
    if (c.Date.size() != 10 || !QDate::fromString(c.Date, Qt::ISODate).isValid() || ledger.PeriodOfDate(c.Date) < 1)
        Refuse(Codes::ReportDateOutsideYear, QStringLiteral("报表日期“%1”不在本会计年度内").arg(c.Date));
}

// A leaf account's figures: the opening (debit minus credit), what moved before the day, and the
// day itself.
struct TLeafFigures {
    // Amounts are whole fen, so adding many lines builds up no floating-point error.
    TFen Opening = 0, BeforeDebit = 0, BeforeCredit = 0, Debit = 0, Credit = 0;
    qint64 DebitLines = 0, CreditLines = 0;
};

using TLeaves = std::map<QString, TLeafFigures>;

// The leaf accounts below the accounts (each account itself when it is one).
TLeaves LeavesBelow(sqlite3* db, const QStringList& accounts)
{
    TLeaves leaves;
    // The colon is the character after '9', so the range takes the account itself and every SelfID
    // that continues it with digits: for 00001 it takes 0000100002 but not 00002.
    TStatement select(db, "SELECT SelfID FROM AAAAAGE WHERE SelfID >= ?1 AND SelfID < ?1 || ':' AND NodeSum = 0");
    for (const QString& account : accounts) {
        select.Reset();
        select.Bind(account);
        // Indexing creates a zeroed entry, and a leaf reached through both a parent and a child in
        // the list still gets just one.
        while (select.Step())
            leaves[select.Text(0)];
    }
    return leaves;
}

// Sums of the lines the statement selects, by leaf account: account, debit and credit in fen.
void AddBefore(TStatement& sums, TLeaves& leaves)
{
    while (sums.Step()) {
        // The sums cover all accounts with such lines, so those outside the report are dropped
        // here.
        const auto leaf = leaves.find(sums.Text(0));
        if (leaf == leaves.end())
            continue;
        leaf->second.BeforeDebit += sums.Integer(1);
        leaf->second.BeforeCredit += sums.Integer(2);
    }
}

// What the leaves hold before the day: the kept opening and kept periods before the day's period,
// the unposted lines of those periods, and the lines of the day's period up to the day before. Each
// read goes by the account's kept rows, the unposted vouchers or the account's lines of one period,
// never by a scan of the year's lines.
void ReadBefore(sqlite3* db, int period, const QString& periodStart, const QString& date, TLeaves& leaves)
{
    // Period 0 is netted into one signed opening, while later periods keep debit and credit apart.
    // For a day in period 3 this reads periods 0 to 2; for period 1 only the opening.
    TStatement kept(db, "SELECT coalesce(sum(CASE WHEN Period = 0 THEN round(DebitTotal * 100) - round(LendTotal * 100) END), 0),"
                        " coalesce(sum(CASE WHEN Period > 0 THEN round(DebitTotal * 100) END), 0),"
                        " coalesce(sum(CASE WHEN Period > 0 THEN round(LendTotal * 100) END), 0)"
                        " FROM AAAAAIM WHERE AccountID = ?1 AND Period BETWEEN 0 AND ?2 - 1");
    // Posted and unposted lines both count here, since the kept rows read above stop before this
    // period. The day itself is excluded because ReadDay adds it. In SQLite, CROSS JOIN fixes the
    // join order, so the account's lines drive the read.
    TStatement thisPeriod(db, QStringLiteral(
        "SELECT coalesce(sum(round(o.DebitTotal * 100)), 0), coalesce(sum(round(o.LendTotal * 100)), 0)"
        " FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID"
        " WHERE o.AccountID = ?1 AND o.date >= ?2 AND o.date < ?3 AND h.Period = ?4 AND h.Draft = %1").arg(kDraftFinished));
    for (auto& [id, leaf] : leaves) {
        kept.Reset();
        kept.Bind(id).Bind(period);
        if (kept.Step()) {
            leaf.Opening = kept.Integer(0);
            leaf.BeforeDebit += kept.Integer(1);
            leaf.BeforeCredit += kept.Integer(2);
        }
        thisPeriod.Reset();
        thisPeriod.Bind(id).Bind(periodStart).Bind(date).Bind(period);
        if (thisPeriod.Step()) {
            leaf.BeforeDebit += thisPeriod.Integer(0);
            leaf.BeforeCredit += thisPeriod.Integer(1);
        }
    }
    // Only vouchers with a blank AccountE are taken; the posted ones are already in the kept rows
    // and would count twice. In period 1 the range 1 to 0 is empty.
    TStatement unposted(db, QStringLiteral(
        "SELECT o.AccountID, sum(round(o.DebitTotal * 100)), sum(round(o.LendTotal * 100))"
        " FROM AAAAAHR h CROSS JOIN AAAAAHO o ON o.BillID = h.BillID"
        " WHERE h.Draft = %1 AND trim(h.AccountE) = '' AND h.Period BETWEEN 1 AND ?1 - 1"
        " GROUP BY o.AccountID").arg(kDraftFinished));
    unposted.Bind(period);
    AddBefore(unposted, leaves);
}

// The day's lines of the finished vouchers, posted or not, by leaf account.
void ReadDay(sqlite3* db, const QString& date, TLeaves& leaves)
{
    // Counts lines, not vouchers: a voucher with three debit lines on one account adds 3. A line
    // with a zero amount on a side is not counted for that side.
    TStatement select(db, QStringLiteral(
        "SELECT o.AccountID, sum(round(o.DebitTotal * 100)), sum(round(o.LendTotal * 100)),"
        " count(CASE WHEN o.DebitTotal <> 0 THEN 1 END), count(CASE WHEN o.LendTotal <> 0 THEN 1 END)"
        " FROM AAAAAHR h CROSS JOIN AAAAAHO o ON o.BillID = h.BillID"
        " WHERE h.Date = ?1 AND h.Draft = %1 GROUP BY o.AccountID").arg(kDraftFinished));
    select.Bind(date);
    while (select.Step()) {
        const auto leaf = leaves.find(select.Text(0));
        if (leaf == leaves.end())
            continue;
        leaf->second.Debit += select.Integer(1);
        leaf->second.Credit += select.Integer(2);
        leaf->second.DebitLines += select.Integer(3);
        leaf->second.CreditLines += select.Integer(4);
    }
}

}  // namespace

TDataPacket FundDailyAccounts(TLedger& ledger)
{
    sqlite3* db = ledger.Database();
    // The tests for an empty parameter keep a missing system account from selecting the whole
    // chart. An account below both is listed once.
    TStatement select(db, "SELECT SelfID, CodeName, LongName FROM AAAAAGE WHERE coalesce(deleted, 0) = 0"
                          " AND ((?1 <> '' AND SelfID >= ?1 AND SelfID < ?1 || ':')"
                          "  OR (?2 <> '' AND SelfID >= ?2 AND SelfID < ?2 || ':'))"
                          " ORDER BY CodeName, SelfID");
    select.Bind(SystemAccount(db, "ACCOUNT_CASH_MONEY_ID")).Bind(SystemAccount(db, "ACCOUNT_CASH_BANK_ID"));
    return select.Packet();
}

// The accounts come from the code range and levels alone; nothing here limits them to cash or bank
// accounts.
TDataPacket FundDailyReport(TLedger& ledger, const TFundDailyCondition& condition)
{
    CheckCondition(ledger, condition);
    sqlite3* db = ledger.Database();
    // The end code also takes its sub-accounts: with end 1002, code 100201 sorts after it but is
    // included by its prefix.
    TStatement select(db, "SELECT SelfID, CodeName, LongName, NodeSum FROM AAAAAGE WHERE coalesce(deleted, 0) = 0"
                          " AND trim(CodeName) <> '' AND CodeName >= ?1"
                          " AND (CodeName <= ?2 OR substr(CodeName, 1, length(?2)) = ?2)"
                          " AND length(SelfID) / 5 BETWEEN ?3 AND ?4 ORDER BY CodeName, SelfID");
    select.Bind(condition.StartCode).Bind(condition.EndCode).Bind(condition.StartLevel).Bind(condition.EndLevel);
    const QList<QVariantList> accounts = select.Rows();
    QStringList ids;
    for (const QVariantList& account : accounts)
        ids << account[0].toString();
    TLeaves leaves = LeavesBelow(db, ids);
    const int period = ledger.PeriodOfDate(condition.Date);
    TStatement start(db, "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
    start.Bind(period);
    // Without a start date for the period the report date stands in, which leaves the range of
    // earlier days in the period empty.
    ReadBefore(db, period, start.Step() ? start.Text(0) : condition.Date, condition.Date, leaves);
    ReadDay(db, condition.Date, leaves);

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
    // An opening of -500 fen with 200 fen of earlier credits shows 700 fen in BEFORELEND and adds
    // nothing to BEFOREDEBIT.
    for (const QVariantList& account : accounts) {
        const QString id = account[0].toString();
        TLeafFigures sum;
        // The map is sorted by SelfID, so the leaves sharing this prefix lie together and the walk
        // can stop at the first that does not. A leaf account finds just itself.
        for (auto leaf = leaves.lower_bound(id); leaf != leaves.end() && leaf->first.startsWith(id); ++leaf) {
            sum.Opening += leaf->second.Opening;
            sum.BeforeDebit += leaf->second.BeforeDebit;
            sum.BeforeCredit += leaf->second.BeforeCredit;
            sum.Debit += leaf->second.Debit;
            sum.Credit += leaf->second.Credit;
            sum.DebitLines += leaf->second.DebitLines;
            sum.CreditLines += leaf->second.CreditLines;
        }
        // The opening goes on the side of its sign, next to the year's debits and credits.
        rows.Rows.append({account[1].toString().trimmed(), account[2].toString().trimmed(), account[3].toInt(),
                          FenToAmount(sum.BeforeDebit + std::max<TFen>(sum.Opening, 0)),
                          FenToAmount(sum.BeforeCredit + std::max<TFen>(-sum.Opening, 0)), FenToAmount(sum.Debit),
                          FenToAmount(sum.Credit), int(sum.DebitLines), int(sum.CreditLines)});
    }
    return rows;
}
