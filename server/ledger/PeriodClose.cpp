// The period end: closing the current period and reopening the last one closed, and the
// carry-forward of profit and loss that a close needs first. The current period lives in the
// system value "period"; "CheckOut12" is "1" while period 12 is closed and stays current until
// the year is closed.
#include "server/ledger/CashierBooks.h"
#include "server/ledger/Ledger.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/OpeningBalances.h"
#include "server/ledger/PeriodClose.h"

#include "server/ledger/FixedAssets.h"
#include "server/schema/OpeningColumns.h"
#include "server/schema/CashFlowDayTotals.h"
#include "server/schema/CashFlowLockHolder.h"
#include "server/schema/VoucherSideTables.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

#include <map>
#include <tuple>

namespace {

using namespace PeriodCode;

constexpr int kLastPeriod = 12;
constexpr int kCloseModule = 205;
constexpr int kReverseCloseModule = 220;
constexpr int kPostRight = 203;
constexpr int kYearCloseModule = 225;

// Leaf accounts of the income (00003) and expense (00004) classes.
const char* kProfitAndLossLeaf =
    "a.NodeSum = 0 AND a.deleted = 0 AND (a.SelfID LIKE '00003%' OR a.SelfID LIKE '00004%')";

bool BooksOpened(sqlite3* db)
{
    return ReadSystemValue(db, "INIOVER").trimmed() == "1";
}

bool LastPeriodClosed(sqlite3* db)
{
    return ReadSystemValue(db, "CheckOut12").trimmed() == "1";
}

bool Exists(sqlite3* db, const char* sql, int period)
{
    TStatement select(db, sql);
    select.Bind(period);
    return select.Step();
}

bool HasPostedVouchers(sqlite3* db, int period)
{
    return Exists(db, "SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND trim(AccountE) <> ''"
                      " LIMIT 1", period);
}

bool HasVouchers(sqlite3* db, int period)
{
    return Exists(db, "SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? LIMIT 1", period);
}

bool HasCarryForward(sqlite3* db, int period)
{
    TStatement select(db, "SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND ModeNo = ? LIMIT 1");
    select.Bind(period).Bind(kCarryForwardModule);
    return select.Step();
}

// True when an income or expense account has a balance up to the end of the period.
bool HasProfitAndLossLeft(sqlite3* db, int period)
{
    const std::string sql = std::string(
        "SELECT 1 FROM AAAAAIM b JOIN AAAAAGE a ON a.SelfID = b.AccountID WHERE ") + kProfitAndLossLeaf
        + " AND b.Period <= ? GROUP BY b.AccountID"
          " HAVING sum(round(b.DebitTotal * 100)) <> sum(round(b.LendTotal * 100)) LIMIT 1";
    return Exists(db, sql.c_str(), period);
}

void SetPeriod(sqlite3* db, int period, bool lastClosed)
{
    WriteSystemValue(db, "period", QString::number(period));
    WriteSystemValue(db, "CheckOut12", lastClosed ? "1" : "0");
}

// One line of the carry-forward: an account with the items it is kept by and its balance.
struct TCarryLine {
    QString AccountID, ClientID, PersonID, ProjectID, ItemsID, SettleID;
    TFen Balance = 0;  // debit minus credit
    double Quantity = 0;
};

// Balances of the accounts kept without items come from the kept balances; those kept by items
// (or quantities) from their posted lines, one balance per combination of items.
QList<TCarryLine> ProfitAndLossBalances(sqlite3* db, int period)
{
    const std::string itemChecks =
        "(a.CheckDep <> 0 OR a.CheckClient <> 0 OR a.CheckBType <> 0 OR a.CheckEType <> 0"
        " OR a.CheckMType <> 0 OR a.CheckJType <> 0 OR a.CheckQty <> 0)";
    QList<TCarryLine> lines;
    const std::string plain = std::string(
        "SELECT b.AccountID, sum(round(b.DebitTotal * 100)) - sum(round(b.LendTotal * 100))"
        " FROM AAAAAIM b JOIN AAAAAGE a ON a.SelfID = b.AccountID WHERE ") + kProfitAndLossLeaf
        + " AND NOT " + itemChecks + " AND b.Period <= ? GROUP BY b.AccountID ORDER BY b.AccountID";
    TStatement kept(db, plain.c_str());
    kept.Bind(period);
    while (kept.Step())
        if (kept.Integer(1) != 0)
            lines.push_back({kept.Text(0), {}, {}, {}, {}, {}, kept.Integer(1), 0});

    // The lines are summed here rather than grouped by SQLite: sorting them by six texts costs
    // more than reading them.
    const std::string byItems = std::string(
        "SELECT o.AccountID, o.ClientID, o.PersonID, o.ProjectID, o.ItemsID, o.SettleID,"
        " round(o.DebitTotal * 100) - round(o.LendTotal * 100), o.debitqty - o.lendqty"
        // From the few accounts to their lines dated up to the period's end through the account
        // and date index; the vouchers that do not count (drafts, unposted) are few, so they are
        // set aside once instead of reading each line's header.
        " FROM AAAAAGE a CROSS JOIN AAAAAHO o ON o.AccountID = a.SelfID"
        " WHERE ") + kProfitAndLossLeaf + " AND " + itemChecks
        + " AND o.date <= ? AND o.BillID NOT IN"
          " (SELECT BillID FROM AAAAAHR WHERE Draft <> 2 OR trim(AccountE) = '')";
    TStatement posted(db, byItems.c_str());
    posted.Bind(PeriodEndDate(db, period));
    std::map<QStringList, TCarryLine> byCombination;
    while (posted.Step()) {
        const QStringList key = {posted.Text(0).trimmed(), posted.Text(1).trimmed(), posted.Text(2).trimmed(),
                                 posted.Text(3).trimmed(), posted.Text(4).trimmed(), posted.Text(5).trimmed()};
        TCarryLine& line = byCombination[key];
        line.Balance += posted.Integer(6);
        line.Quantity += posted.Real(7);
    }
    for (auto& [key, line] : byCombination) {
        if (line.Balance == 0)
            continue;
        line.AccountID = key[0];
        line.ClientID = key[1];
        line.PersonID = key[2];
        line.ProjectID = key[3];
        line.ItemsID = key[4];
        line.SettleID = key[5];
        lines.push_back(line);
    }
    return lines;
}

// The current-year profit account: the leaf named 本年利润 of the owners' equity class.
QString CurrentYearProfitAccount(sqlite3* db)
{
    TStatement select(db, "SELECT SelfID FROM AAAAAGE WHERE SelfID LIKE '00005%' AND NodeSum = 0"
                          " AND deleted = 0 AND (trim(ShortName) = ?1 OR trim(LongName) = ?1) ORDER BY length(SelfID), SelfID LIMIT 1");
    select.Bind(QStringLiteral("本年利润"));
    return select.Step() ? select.Text(0) : QString();
}

} // namespace

bool HasUnpostedVouchers(sqlite3* db, int period)
{
    return Exists(db, "SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND trim(AccountE) = ''"
                      " LIMIT 1", period);
}

// The transfer type of the voucher-type group in use: a type that asks for no cash or bank line.
int TransferVoucherType(sqlite3* db)
{
    TStatement select(db, "SELECT vtid FROM AAAAAHS WHERE GroupNo = ? ORDER BY"
                          " (trim(coalesce(dContain, '')) = '' AND trim(coalesce(lContain, '')) = '') DESC,"
                          " vtid LIMIT 1");
    select.Bind(ReadSystemValue(db, "vtGroupNo").trimmed().toInt());
    return select.Step() ? int(select.Integer(0)) : 1;
}

QString PeriodEndDate(sqlite3* db, int period)
{
    TStatement select(db, "SELECT EndDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    return select.Step() ? select.Text(0).trimmed() : QString();
}

TVoucherHeaderInput PeriodEndHeader(sqlite3* db, int period, int module, const QString& summary)
{
    TVoucherHeaderInput header;
    header.Date = PeriodEndDate(db, period);
    header.ModuleNo = module;
    header.Summary = summary;
    header.VoucherTypeID = TransferVoucherType(db);
    return header;
}

namespace {

bool HasUnpostedVouchersInYear(sqlite3* db)
{
    TStatement select(db, "SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND trim(AccountE) = '' LIMIT 1");
    return select.Step();
}

// The closing figures of every leaf account become its openings, in its own direction as the
// opening dialog keeps them; the movements before the books started and the year's profit and
// loss start again from zero. Quantities and foreign amounts likewise.
void CarryClosingBalancesIntoOpenings(sqlite3* db)
{
    ExecSql(db, "DROP TABLE IF EXISTS temp.YearClosing");
    ExecSql(db, "CREATE TEMP TABLE YearClosing (AccountID TEXT PRIMARY KEY, Fen INTEGER, ForeignAmount REAL,"
                " Quantity REAL)");
    // Local amounts from the kept balances (period 0 holds the openings); foreign amounts from
    // the foreign openings and the periods' foreign movements; quantities in the account's
    // direction from the opening quantity and the movements.
    ExecSql(db,
            "INSERT INTO temp.YearClosing"
            " SELECT a.SelfID,"
            "  coalesce((SELECT sum(round(b.DebitTotal * 100)) - sum(round(b.LendTotal * 100)) FROM AAAAAIM b"
            "            WHERE b.AccountID = a.SelfID), 0),"
            "  round(coalesce(a.wDebitTTL00, 0) - coalesce(a.wLendTTL00, 0)"
            "        + coalesce((SELECT sum(b.DebitForeign) - sum(b.LendForeign) FROM AAAAAIM b"
            "                    WHERE b.AccountID = a.SelfID AND b.Period > 0), 0), 2),"
            "  coalesce((SELECT sum(Quantity) FROM AAAAAGP p WHERE p.AccountID = a.SelfID), 0)"
            "  + (CASE WHEN lower(trim(a.Direction)) = 'd' THEN 1 ELSE -1 END)"
            "    * coalesce((SELECT sum(b.DebitQty) - sum(b.LendQty) FROM AAAAAIM b"
            "                WHERE b.AccountID = a.SelfID AND b.Period > 0), 0)"
            " FROM AAAAAGE a WHERE a.NodeSum = 0 AND a.deleted = 0");
    ExecSql(db,
            "UPDATE AAAAAGE SET"
            " DebitTTL00 = CASE WHEN lower(trim(Direction)) = 'd' THEN c.Fen / 100.0 ELSE 0 END,"
            " LendTTL00 = CASE WHEN lower(trim(Direction)) = 'd' THEN 0 ELSE -c.Fen / 100.0 END,"
            " wDebitTTL00 = CASE WHEN lower(trim(Direction)) = 'd' THEN c.ForeignAmount ELSE 0 END,"
            " wLendTTL00 = CASE WHEN lower(trim(Direction)) = 'd' THEN 0 ELSE -c.ForeignAmount END,"
            " Debit00 = 0, Lend00 = 0, DebitLend = 0, wDebit00 = 0, wLend00 = 0, wDebitLend = 0"
            " FROM temp.YearClosing c WHERE c.AccountID = AAAAAGE.SelfID");
    RollUpOpeningFigures(db);
    ExecSql(db, "DELETE FROM AAAAAGP");
    ExecSql(db, "INSERT INTO AAAAAGP (AccountID, Quantity) SELECT AccountID, Quantity FROM temp.YearClosing"
                " WHERE Quantity <> 0");
    ExecSql(db, "DROP TABLE temp.YearClosing");
}

// Accounts whose openings are kept by auxiliary item get one row per combination of items, each
// the row's opening and the posted lines of that combination. A line names one business unit;
// it is the customer on an account kept by customer, else the supplier.
void CarryClosingItemsIntoOpenings(sqlite3* db)
{
    const std::string table = kOpeningItemTable;
    const std::string ownSign = "(CASE WHEN lower(trim(a.Direction)) = 'd' THEN 1 ELSE -1 END)";
    ExecSql(db, "DROP TABLE IF EXISTS temp.ItemClosing");
    ExecSql(db, "CREATE TEMP TABLE ItemClosing (AccountID TEXT, Department TEXT, Unit TEXT, Person TEXT,"
                " Project TEXT, Fen INTEGER, ForeignAmount REAL, Quantity REAL)");
    ExecSql(db, "INSERT INTO temp.ItemClosing SELECT r.AccountID, r.BranchID,"
                " CASE WHEN r.client2id <> '' THEN r.client2id ELSE r.ClientID END, r.PersonID, r.ItemsID,"
                " round(r.DebitTTL00 * 100) - round(r.LendTTL00 * 100), r.wDebitTTL00 - r.wLendTTL00, r.Quantity"
                " FROM [" + table + "] r");
    ExecSql(db, "INSERT INTO temp.ItemClosing SELECT o.AccountID, trim(o.ProjectID), trim(o.ClientID),"
                " trim(o.PersonID), trim(o.ItemsID), round(o.DebitTotal * 100) - round(o.LendTotal * 100),"
                " o.DebitForeignTotal - o.LendForeignTotal, " + ownSign + " * (o.debitqty - o.lendqty)"
                " FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                " WHERE h.Draft = 2 AND o.AccountID IN (SELECT AccountID FROM [" + table + "])");
    ExecSql(db, "DELETE FROM [" + table + "]");
    const std::string debitSide = "lower(trim(a.Direction)) = 'd'";
    ExecSql(db, "INSERT INTO [" + table + "] (AccountID, BranchID, ClientID, PersonID, client2id, ItemsID,"
                " Quantity, DebitTTL00, LendTTL00, wDebitTTL00, wLendTTL00)"
                " SELECT c.AccountID, c.Department, CASE WHEN a.CheckClient <> 0 THEN '' ELSE c.Unit END,"
                " c.Person, CASE WHEN a.CheckClient <> 0 THEN c.Unit ELSE '' END, c.Project, sum(c.Quantity),"
                " CASE WHEN " + debitSide + " THEN sum(c.Fen) / 100.0 ELSE 0 END,"
                " CASE WHEN " + debitSide + " THEN 0 ELSE -sum(c.Fen) / 100.0 END,"
                " CASE WHEN " + debitSide + " THEN round(sum(c.ForeignAmount), 2) ELSE 0 END,"
                " CASE WHEN " + debitSide + " THEN 0 ELSE -round(sum(c.ForeignAmount), 2) END"
                " FROM temp.ItemClosing c JOIN AAAAAGE a ON a.SelfID = c.AccountID"
                " GROUP BY c.AccountID, c.Department, c.Unit, c.Person, c.Project"
                " HAVING sum(c.Fen) <> 0 OR round(sum(c.ForeignAmount), 2) <> 0 OR sum(c.Quantity) <> 0"
                " ORDER BY c.AccountID, c.Department, c.Unit, c.Person, c.Project");
    ExecSql(db, "DROP TABLE temp.ItemClosing");
}

// The finished vouchers leave the set with their lines, custom values and cash-flow allocation;
// drafts stay. The caller has reopened every period first, so only the posting marks stand in
// the way of the guards, and the ledger takes them off.
void RemoveYearVouchers(sqlite3* db)
{
    ExecSql(db, "UPDATE AAAAAHR SET AccountE = '' WHERE Draft = 2 AND trim(AccountE) <> ''");
    const std::string finished = "(SELECT BillID FROM AAAAAHR WHERE Draft = 2)";
    ExecSql(db, "DELETE FROM AAAAAHM WHERE BillSerial IN (SELECT BillSerial FROM AAAAAHO WHERE BillID IN "
                + finished + ")");
    ExecSql(db, "DELETE FROM AAAAAHO WHERE BillID IN " + finished);
    for (const char* table : {kCashFlowAllocationTable, kCashFlowDoneTable, kCashFlowLockHolderTable})
        ExecSql(db, std::string("DELETE FROM [") + table + "] WHERE BillID IN " + finished);
    ExecSql(db, "DELETE FROM AAAAAHR WHERE Draft = 2");
    // The day totals of the allocations went to zero with the postings; none stays for the year.
    ExecSql(db, std::string("DELETE FROM [") + kCashFlowDayTotalTable + "] WHERE InflowFen = 0 AND OutflowFen = 0");
}

QString IsoDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The same day a year on; the last day of a month stays the last day (February of a leap year).
QDate AYearOn(const QDate& date)
{
    const QDate next = date.addYears(1);
    return date.day() == date.daysInMonth() ? QDate(next.year(), next.month(), next.daysInMonth()) : next;
}

void MovePeriodDatesAYearOn(sqlite3* db)
{
    QList<std::tuple<qint64, QDate, QDate>> periods;
    TStatement select(db, "SELECT Period, StartDate, EndDate FROM AAAAAGH");
    while (select.Step())
        periods.push_back({select.Integer(0), QDate::fromString(select.Text(1).trimmed(), Qt::ISODate),
                           QDate::fromString(select.Text(2).trimmed(), Qt::ISODate)});
    TStatement update(db, "UPDATE AAAAAGH SET StartDate = ?, EndDate = ? WHERE Period = ?");
    for (const auto& [period, start, end] : periods) {
        update.Bind(IsoDate(start.addYears(1))).Bind(IsoDate(AYearOn(end))).Bind(period);
        update.Run();
        update.Reset();
    }
}

} // namespace

int TLedger::FirstOpenPeriod() const
{
    return CurrentPeriod() + (LastPeriodClosed(Db) ? 1 : 0);
}

void TLedger::CloseMonth()
{
    RequireRight(kCloseModule, QStringLiteral("期末结账"));
    TUnitOfWork unit(Db, "Closing the period");
    if (!BooksOpened(Db))
        throw ELedgerError(BooksNotOpened, QStringLiteral("还未开账，不能结账和反结账！"));
    if (LastPeriodClosed(Db))
        throw ELedgerError(YearEndReached, QStringLiteral("已经到了本年年末，不能再进行月结存，请进行年结存！"));
    const int period = CurrentPeriod();
    if (HasUnpostedVouchers(Db, period))
        throw ELedgerError(UnpostedVouchers, QStringLiteral("第 %1 期有未记账凭证，不能结账！").arg(period));
    if (HasProfitAndLossLeft(Db, period))
        throw ELedgerError(PeriodCode::ProfitAndLossLeft,
                           QStringLiteral("第 %1 期损益类科目余额不为0，请先结转损益！").arg(period));
    if (period >= kLastPeriod)
        SetPeriod(Db, kLastPeriod, true);
    else
        SetPeriod(Db, period + 1, false);
    unit.Commit();
}

void TLedger::ReverseCloseMonth()
{
    RequireRight(kReverseCloseModule, QStringLiteral("反结账"));
    TUnitOfWork unit(Db, "Reopening the last closed period");
    if (!BooksOpened(Db))
        throw ELedgerError(BooksNotOpened, QStringLiteral("还未开账，不能结账和反结账！"));
    if (LastPeriodClosed(Db)) {
        SetPeriod(Db, kLastPeriod, false);
        unit.Commit();
        return;
    }
    const int period = CurrentPeriod();
    if (period <= 1)
        throw ELedgerError(FirstPeriod, QStringLiteral("在本年的一月份，不能反结账！"));
    bool ok = false;
    const int opening = ReadSystemValue(Db, "OpenPeriod").trimmed().toInt(&ok);
    if (ok && period - 1 < opening)
        throw ELedgerError(BeforeOpeningPeriod,
                           QStringLiteral("第 %1 期在开账期间第 %2 期之前，不能反结账！").arg(period - 1).arg(opening));
    if (HasPostedVouchers(Db, period))
        throw ELedgerError(PostedInCurrentPeriod, QStringLiteral("第 %1 期有已记账凭证，不能反结账！").arg(period));
    if (!HasVouchers(Db, period - 1))
        throw ELedgerError(PreviousPeriodEmpty, QStringLiteral("第 %1 期无凭证，不能反结账！").arg(period - 1));
    SetPeriod(Db, period - 1, false);
    unit.Commit();
}

qint64 TLedger::CarryForwardProfitLoss(bool post)
{
    RequireRight(kCarryForwardModule, QStringLiteral("结转损益"));
    TUnitOfWork unit(Db, "Carrying profit and loss forward");
    if (!BooksOpened(Db))
        throw ELedgerError(CarryBooksNotOpened, QStringLiteral(" 未开账，不能结转损益。"));
    const int period = CurrentPeriod();
    if (period < FirstOpenPeriod())
        throw ELedgerError(LedgerCode::PeriodClosed,
                           QStringLiteral("第 %1 期已经结账，不能结转损益！").arg(period));
    if (HasUnpostedVouchers(Db, period))
        throw ELedgerError(UnpostedVouchers, QStringLiteral(" 有未登账凭证,不能结转损益。"));
    const QList<TCarryLine> balances = ProfitAndLossBalances(Db, period);
    if (balances.isEmpty()) {
        if (HasCarryForward(Db, period))
            throw ELedgerError(AlreadyCarriedForward, QStringLiteral(" 已经结转损益,不能结转损益。"));
        throw ELedgerError(NoProfitAndLoss, QStringLiteral("没有损益发生，不能进行结转损益！"));
    }
    const QString profitAccount = CurrentYearProfitAccount(Db);
    if (profitAccount.isEmpty())
        throw ELedgerError(NothingToCarry, QStringLiteral("没有找到本年利润科目，不能结转损益！"));

    const TVoucherHeaderInput header = PeriodEndHeader(Db, period, kCarryForwardModule, QStringLiteral("结转本期损益"));
    const qint64 billId = AddVoucherHeader(header);
    TFen net = 0;
    for (const TCarryLine& balance : balances) {
        TVoucherLineInput line;
        line.BillID = billId;
        line.AccountID = balance.AccountID;
        line.ClientID = balance.ClientID;
        line.PersonID = balance.PersonID;
        line.DepartmentID = balance.ProjectID;
        line.ItemsID = balance.ItemsID;
        line.SettleID = balance.SettleID;
        line.Quantity = std::abs(balance.Quantity);
        line.Comment = header.Summary;
        (balance.Balance > 0 ? line.Credit : line.Debit) = FenToAmount(std::abs(balance.Balance));
        AddVoucherLine(line);
        net += balance.Balance;
    }
    if (net != 0) {
        TVoucherLineInput line;
        line.BillID = billId;
        line.AccountID = profitAccount;
        line.Comment = header.Summary;
        (net > 0 ? line.Debit : line.Credit) = FenToAmount(std::abs(net));
        AddVoucherLine(line);
    }
    CommitVoucher(billId);
    if (post) {
        // The voucher is the server's own work, so it needs no second operator's audit.
        RequireRight(kPostRight, QStringLiteral("记账"));
        const TLedgerWriting writing(Db);
        TStatement mark(Db, "UPDATE AAAAAHR SET CheckE = ?1, AccountE = ?1, RowVersion = RowVersion + 1"
                            " WHERE BillID = ?2");
        mark.Bind(Op.Id).Bind(billId);
        mark.Run();
        ApplyVoucherToBalances(Db, billId, +1);
        LoadedVersions.remove(billId);
    }
    unit.Commit();
    return billId;
}

void TLedger::CloseYear(const std::function<void()>& backUp)
{
    RequireRight(kYearCloseModule, QStringLiteral("年终结存"));
    TUnitOfWork unit(Db, "Closing the year");
    if (!BooksOpened(Db))
        throw ELedgerError(BooksNotOpened, QStringLiteral("还未开账，不能年结存！"));
    const int period = CurrentPeriod();
    if (period < kLastPeriod)
        throw ELedgerError(YearNotEnded, QStringLiteral("当前是第 %1 期，还未到年末，不能年结存！").arg(period));
    if (HasUnpostedVouchersInYear(Db))
        throw ELedgerError(YearUnpostedVouchers, QStringLiteral("年结存时有未记账凭证！"));
    if (HasProfitAndLossLeft(Db, kLastPeriod))
        throw ELedgerError(YearProfitAndLossLeft, QStringLiteral("年结存时有损益类科目余额不为0！"));
    backUp();

    const TLedgerWriting writing(Db);
    CarryClosingBalancesIntoOpenings(Db);
    CarryClosingItemsIntoOpenings(Db);
    try {
        TFixedAssets::CarryCardsIntoNewYear(Db);
    } catch (const std::exception& failure) {
        throw ELedgerError(YearAssetsNotCarried,
                           QStringLiteral("年结存时固定资产结存失败！%1").arg(QString::fromUtf8(failure.what())));
    }
    CarryCashierBooksIntoNewYear(Db);
    // Period 1 current first: no voucher of the year then lies in a closed period.
    SetPeriod(Db, 1, false);
    WriteSystemValue(Db, "OpenPeriod", "1");
    RemoveYearVouchers(Db);
    ExecSql(Db, "DELETE FROM AAAAAIM");
    RebuildOpeningBalances();
    MovePeriodDatesAYearOn(Db);
    TStatement firstDay(Db, "SELECT StartDate FROM AAAAAGH WHERE Period = 1");
    if (firstDay.Step())
        WriteSystemValue(Db, "inidate", firstDay.Text(0).trimmed());
    unit.Commit();
    LoadedVersions.clear();
}
