// The exchange gain and loss of a period: the local value of every foreign-currency account is
// brought to its foreign balance at the next period's rate by one voucher against the exchange
// gain-and-loss account, one group of lines per currency. The rate table marks the period with
// the voucher's id (IsOvervch); the mark keeps the voucher from being deleted or reversed, and
// only the undo of the period removes it. An account kept by items is brought to its rate item
// combination by combination, so that each adjustment line names the items its audit asks for.
#include "server/ledger/Ledger.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"
#include "server/schema/OpeningColumns.h"
#include "server/setupdata/AccountPeriods.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <map>

namespace {

using namespace PeriodCode;

constexpr int kExchangeModule = 103;

// One foreign-currency account (or one item combination of it) at the end of the period.
struct TForeignBalance {
    QString AccountID;
    int CurrencyID = 0;
    QString Currency;
    double Foreign = 0;  // debit minus credit
    TFen Local = 0;
    QString Department{}, Unit{}, Employee{}, Project{};  // the combination of an account kept by items
};

// The balances of an account kept by items, one per combination of items: its opening rows and
// its posted lines up to the period.
QList<TForeignBalance> ItemBalances(sqlite3* db, const TForeignBalance& account, int period)
{
    TStatement select(db, QStringLiteral(
        "SELECT d, u, e, p, sum(f), sum(l) FROM ("
        " SELECT trim(r.BranchID) AS d, trim(CASE WHEN r.client2id <> '' THEN r.client2id ELSE r.ClientID END) AS u,"
        "  trim(r.PersonID) AS e, trim(r.ItemsID) AS p, coalesce(r.wDebitTTL00, 0) - coalesce(r.wLendTTL00, 0) AS f,"
        "  round(coalesce(r.DebitTTL00, 0) * 100) - round(coalesce(r.LendTTL00, 0) * 100) AS l"
        "  FROM [%1] r WHERE r.AccountID = ?1"
        " UNION ALL"
        " SELECT trim(o.ProjectID), trim(o.ClientID), trim(o.PersonID), trim(o.ItemsID),"
        "  coalesce(o.DebitForeignTotal, 0) - coalesce(o.LendForeignTotal, 0),"
        "  round(o.DebitTotal * 100) - round(o.LendTotal * 100)"
        "  FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
        "  WHERE o.AccountID = ?1 AND h.Draft = 2 AND trim(h.AccountE) <> '' AND h.Period BETWEEN 1 AND ?2)"
        " GROUP BY d, u, e, p ORDER BY d, u, e, p").arg(QLatin1String(kOpeningItemTable)));
    select.Bind(account.AccountID).Bind(period);
    QList<TForeignBalance> balances;
    while (select.Step()) {
        TForeignBalance balance = account;
        balance.Department = select.Text(0);
        balance.Unit = select.Text(1);
        balance.Employee = select.Text(2);
        balance.Project = select.Text(3);
        balance.Foreign = select.Real(4);
        balance.Local = select.Integer(5);
        balances.push_back(balance);
    }
    return balances;
}

QList<TForeignBalance> ForeignBalances(sqlite3* db, int period)
{
    TStatement select(db,
        "SELECT a.SelfID, a.CheckWaiBiID, coalesce(f.ShortName, ''),"
        " coalesce(a.wDebitTTL00, 0) - coalesce(a.wLendTTL00, 0)"
        "  + coalesce((SELECT sum(b.DebitForeign) - sum(b.LendForeign) FROM AAAAAIM b"
        "              WHERE b.AccountID = a.SelfID AND b.Period BETWEEN 1 AND ?1), 0),"
        " coalesce((SELECT sum(round(b.DebitTotal * 100)) - sum(round(b.LendTotal * 100)) FROM AAAAAIM b"
        "           WHERE b.AccountID = a.SelfID AND b.Period <= ?1), 0),"
        " a.CheckDep <> 0 OR a.CheckClient <> 0 OR a.CheckBType <> 0 OR a.CheckEType <> 0 OR a.CheckMType <> 0"
        " FROM AAAAAGE a LEFT JOIN AAAAAGV f ON f.ForeignId = a.CheckWaiBiID"
        " WHERE a.NodeSum = 0 AND a.deleted = 0 AND a.CheckWaiBi <> 0 AND a.CheckWaiBiID > 0"
        " ORDER BY a.CheckWaiBiID, a.SelfID");
    select.Bind(period);
    QList<TForeignBalance> balances;
    while (select.Step()) {
        const TForeignBalance account{select.Text(0), int(select.Integer(1)), select.Text(2).trimmed(),
                                      select.Real(3), select.Integer(4)};
        if (select.Integer(5) != 0)
            balances.append(ItemBalances(db, account, period));
        else
            balances.push_back(account);
    }
    return balances;
}

// The rate of the currency in the period; 0 when none is entered.
double RateOf(sqlite3* db, int currencyId, int year, int period)
{
    TStatement select(db, "SELECT Rate FROM AAAAAGW WHERE ForeignID = ? AND Year = ? AND Period = ?");
    select.Bind(currencyId).Bind(year).Bind(period);
    return select.Step() ? select.Real(0) : 0;
}

QString GainLossAccount(sqlite3* db)
{
    TStatement select(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ProjectNameEn = 'ForeignOver_ID'"
                          " AND trim(AccountID) <> '' LIMIT 1");
    return select.Step() ? select.Text(0) : QString();
}

// The voucher that made the period's exchange gain and loss, 0 when it has not been made.
qint64 ExchangeVoucherOf(sqlite3* db, int year, int period)
{
    TStatement select(db, "SELECT max(CAST(coalesce(IsOvervch, 0) AS INTEGER)) FROM AAAAAGW"
                          " WHERE Year = ? AND Period = ?");
    select.Bind(year).Bind(period);
    return select.Step() ? select.Integer(0) : 0;
}

int MarkPeriod(sqlite3* db, int year, int period, qint64 billId)
{
    TStatement mark(db, "UPDATE AAAAAGW SET IsOvervch = ? WHERE Year = ? AND Period = ?");
    mark.Bind(billId).Bind(year).Bind(period);
    mark.Run();
    return sqlite3_changes(db);
}

int AccountingYear(sqlite3* db)
{
    TStatement select(db, "SELECT substr(StartDate, 1, 4) FROM AAAAAGH WHERE Period = 1");
    return select.Step() ? select.Text(0).toInt() : 0;
}

TVoucherLineInput AdjustmentLine(qint64 billId, const TForeignBalance& balance, TFen adjustment, double rate)
{
    TVoucherLineInput line;
    line.BillID = billId;
    line.AccountID = balance.AccountID;
    line.DepartmentID = balance.Department;
    line.ClientID = balance.Unit;
    line.PersonID = balance.Employee;
    line.ItemsID = balance.Project;
    line.Comment = QStringLiteral("汇兑损益");
    line.ForeignRate = rate;
    (adjustment > 0 ? line.Debit : line.Credit) = FenToAmount(std::abs(adjustment));
    return line;
}

} // namespace

void TLedger::RequireExchangePeriod(int period, int year) const
{
    if (!::BooksOpened(Db))
        throw ELedgerError(BooksNotOpened, QStringLiteral("还未开账，不能进行汇兑损益！"));
    if (year != AccountingYear(Db) || period != CurrentPeriod() || period < FirstOpenPeriod())
        throw ELedgerError(LedgerCode::PeriodClosed,
                           QStringLiteral("只能对当前未结账的第 %1 期进行汇兑损益！").arg(CurrentPeriod()));
}

qint64 TLedger::MakeExchangeGainLoss(int period, int year, const TVoucherLineInput& gainLossItems)
{
    RequireRight(kExchangeModule, QStringLiteral("汇兑损益"));
    TUnitOfWork unit(Db, "Making the exchange gain and loss");
    RequireExchangePeriod(period, year);
    if (ExchangeVoucherOf(Db, year, period) != 0)
        throw ELedgerError(AlreadyCarriedForward, QStringLiteral("本月已经汇兑损益，不能再进行汇兑损益！"));
    if (HasUnpostedVouchers(Db, period))
        throw ELedgerError(UnpostedVouchers, QStringLiteral("本期有未记账凭证，请先记账再进行汇兑损益！"));
    const QString gainLossAccount = GainLossAccount(Db);
    if (gainLossAccount.isEmpty())
        throw ELedgerError(NothingToCarry, QStringLiteral("没有设置汇兑损益科目，不能进行汇兑损益！"));
    const int nextYear = period >= 12 ? year + 1 : year;
    const int nextPeriod = period >= 12 ? 1 : period + 1;

    // Adjustment per account: the foreign balance at the next period's rate less the local one.
    std::map<int, QList<std::pair<TForeignBalance, TFen>>> byCurrency;
    std::map<int, double> rates;
    for (const TForeignBalance& balance : ForeignBalances(Db, period)) {
        if (!rates.count(balance.CurrencyID)) {
            const double rate = RateOf(Db, balance.CurrencyID, nextYear, nextPeriod);
            if (rate <= 0)
                throw ELedgerError(NothingToCarry, QStringLiteral("%1 年第 %2 期没有录入%3的汇率，不能进行汇兑损益！")
                                                       .arg(nextYear).arg(nextPeriod).arg(balance.Currency));
            rates[balance.CurrencyID] = rate;
        }
        const TFen adjustment = RoundedFen(balance.Foreign * rates[balance.CurrencyID]) - balance.Local;
        if (adjustment != 0)
            byCurrency[balance.CurrencyID].push_back({balance, adjustment});
    }
    if (byCurrency.empty())
        throw ELedgerError(NoProfitAndLoss, QStringLiteral("外币科目没有汇兑差额，不需要进行汇兑损益！"));

    const TVoucherHeaderInput header = PeriodEndHeader(Db, period, kExchangeModule, QStringLiteral("汇兑损益"));
    const qint64 billId = AddVoucherHeader(header);
    for (const auto& [currency, adjustments] : byCurrency) {
        TFen net = 0;
        for (const auto& [balance, adjustment] : adjustments) {
            AddVoucherLine(AdjustmentLine(billId, balance, adjustment, rates[currency]));
            net += adjustment;
        }
        if (net != 0) {
            // A gain lowers the gain-and-loss account, a loss raises it.
            TVoucherLineInput line = gainLossItems;
            line.BillID = billId;
            line.AccountID = gainLossAccount;
            line.Comment = header.Summary;
            (net > 0 ? line.Credit : line.Debit) = FenToAmount(std::abs(net));
            AddVoucherLine(line);
        }
    }
    CommitVoucher(billId);
    if (MarkPeriod(Db, year, period, billId) == 0)
        throw ELedgerError(NothingToCarry, QStringLiteral("%1 年第 %2 期没有录入汇率，不能进行汇兑损益！").arg(year).arg(period));
    unit.Commit();
    return billId;
}

void TLedger::UndoExchangeGainLoss(int period, int year)
{
    RequireRight(kExchangeModule, QStringLiteral("反汇兑损益"));
    TUnitOfWork unit(Db, "Undoing the exchange gain and loss");
    RequireExchangePeriod(period, year);
    const qint64 billId = ExchangeVoucherOf(Db, year, period);
    if (billId == 0)
        throw ELedgerError(NothingToCarry, QStringLiteral("本月没有汇兑损益，不能进行反汇兑损益！"));
    const std::optional<THeaderRow> header = ReadHeader(Db, billId);
    if (header && !header->Poster.trimmed().isEmpty())
        throw ELedgerError(LedgerCode::UnauditPosted, QStringLiteral("汇兑损益凭证已经记账，请先反记账！"));
    if (header)
        DeleteVoucherRows(Db, billId);
    MarkPeriod(Db, year, period, 0);
    unit.Commit();
    LoadedVersions.remove(billId);
}
