/*
 * Keeps running totals per account and period in step with the voucher lines and compares them
 * with a fresh recomputation. Each amount is carried from its own account to every ancestor by a
 * recursive query that shortens the account code. Voucher changes add signed sums to the kept rows
 * inside the caller's unit of work, while the comparison sets the kept rows against totals
 * computed in a temporary table.
 */
#include "server/ledger/KeptBalances.h"

#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

// Lines of the vouchers a condition selects, each repeated for every account on its path.
std::string PathLinesSql(const char* vouchers)
{
    // Five characters of the code make one level, so a line on 000010000300002 also yields rows
    // for 0000100003 and 00001, where the length test stops. UNION ALL is needed: UNION would
    // merge equal lines and lose their amounts.
    return std::string(
    "WITH RECURSIVE line(AccountID, Period, d, l, dq, lq, df, lf) AS ("
    "  SELECT o.AccountID, h.Period, o.DebitTotal, o.LendTotal, o.debitqty, o.lendqty,"
    "         o.DebitForeignTotal, o.LendForeignTotal"
    "  FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
    "  WHERE ") + vouchers + " UNION ALL"
    "  SELECT substr(AccountID, 1, length(AccountID) - 5), Period, d, l, dq, lq, df, lf"
    "  FROM line WHERE length(AccountID) > 5)";
}

const char* kPostedVouchers = "trim(h.AccountE) <> ''";
const char* kOneVoucher = "h.BillID = ?1";
const char* kBatchVouchers = "h.BillID IN (SELECT BillID FROM temp.LedgerBatch)";

// Adds (sign +1) or takes away (-1) the lines the condition selects; ?2 is the sign.
void ApplyToBalances(sqlite3* db, const char* vouchers, const QVariant& billId, int sign)
{
    TUnitOfWork::RequireOpen(db, "Changing the kept balances");
    // Summing first means each account and period meets its kept row once. With sign -1 a debit of
    // 100 arrives as -100 and is added; a row that falls to zero stays.
    const std::string sql = PathLinesSql(vouchers)
        + " INSERT INTO AAAAAIM (AccountID, Period, DebitTotal, LendTotal, DebitQty, LendQty,"
          " DebitForeign, LendForeign)"
          " SELECT AccountID, Period, ?2 * sum(d), ?2 * sum(l), ?2 * sum(dq), ?2 * sum(lq),"
          " ?2 * sum(df), ?2 * sum(lf) FROM line GROUP BY AccountID, Period"
          " ON CONFLICT (AccountID, Period) DO UPDATE SET"
          " DebitTotal = DebitTotal + excluded.DebitTotal, LendTotal = LendTotal + excluded.LendTotal,"
          " DebitQty = DebitQty + excluded.DebitQty, LendQty = LendQty + excluded.LendQty,"
          " DebitForeign = DebitForeign + excluded.DebitForeign,"
          " LendForeign = LendForeign + excluded.LendForeign";
    TStatement apply(db, sql.c_str());
    // The batch condition has no ?1, but SQLite counts parameters up to ?2, so the first binding
    // still has a slot.
    apply.Bind(billId).Bind(sign);
    apply.Run();
}

// Opening rows of the leaf accounts, repeated for every account on their path.
const char* kPathOpeningsSql =
    "WITH RECURSIVE opening(AccountID, d, l, q) AS ("
    "  SELECT a.SelfID, a.DebitTTL00, a.LendTTL00,"
    "         coalesce((SELECT sum(Quantity) FROM AAAAAGP p WHERE p.AccountID = a.SelfID), 0)"
    "  FROM AAAAAGE a WHERE a.NodeSum = 0 AND a.deleted = 0"
    "  UNION ALL"
    "  SELECT substr(AccountID, 1, length(AccountID) - 5), d, l, q"
    "  FROM opening WHERE length(AccountID) > 5)";

// Fixed notation, since a plain arg would print 1234567.5 as 1.23457e+06.
QString Money(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

// The posted state is not checked and a repeated call counts the lines again, so apply each sign
// once per state change, while the lines are still stored.
void ApplyVoucherToBalances(sqlite3* db, qint64 billId, int sign)
{
    ApplyToBalances(db, kOneVoucher, billId, sign);
}

void ApplyBatchToBalances(sqlite3* db, int sign)
{
    ApplyToBalances(db, kBatchVouchers, QVariant(), sign);
}

void RebuildOpeningBalances(sqlite3* db)
{
    TUnitOfWork::RequireOpen(db, "Rebuilding the opening balances");
    // The insert below has no conflict clause, so old rows would collide with it. Only leaf
    // accounts feed the sums; a parent's own opening figures are not added to its children's.
    ExecSql(db, "DELETE FROM AAAAAIM WHERE Period = 0");
    const std::string sql = std::string(kPathOpeningsSql)
        + " INSERT INTO AAAAAIM (AccountID, Period, DebitTotal, LendTotal, DebitQty)"
          " SELECT AccountID, 0, sum(d), sum(l), sum(q) FROM opening GROUP BY AccountID";
    ExecSql(db, sql.c_str());
}

QList<TBalanceDifference> BalanceDifferences(sqlite3* db)
{
    // A call that threw halfway leaves the table on the connection, and creating it again would
    // fail.
    ExecSql(db, "DROP TABLE IF EXISTS temp.ComputedTotals");
    ExecSql(db, "CREATE TEMP TABLE ComputedTotals (AccountID TEXT COLLATE SQLSRV, Period INTEGER,"
                      " d REAL, l REAL, PRIMARY KEY (AccountID, Period))");
    const std::string openings = std::string(kPathOpeningsSql)
        + " INSERT INTO temp.ComputedTotals SELECT AccountID, 0, sum(d), sum(l) FROM opening"
          " GROUP BY AccountID";
    ExecSql(db, openings.c_str());
    // The posted lines summed per account and period first, then carried up the account paths:
    // one path per sum instead of one per line.
    const std::string lines = std::string(
        "WITH RECURSIVE line(AccountID, Period, d, l) AS ("
        "  SELECT o.AccountID, h.Period, sum(o.DebitTotal), sum(o.LendTotal)"
        "  FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID WHERE ") + kPostedVouchers +
        "  GROUP BY o.AccountID, h.Period UNION ALL"
        "  SELECT substr(AccountID, 1, length(AccountID) - 5), Period, d, l FROM line WHERE length(AccountID) > 5)"
        " INSERT INTO temp.ComputedTotals SELECT AccountID, Period, sum(d), sum(l) FROM line"
        " GROUP BY AccountID, Period";
    ExecSql(db, lines.c_str());
    // Rows on either side; a missing row counts as zero.
    TStatement compare(
        db, "SELECT AccountID, Period, sum(kd), sum(kl), sum(cd), sum(cl) FROM ("
            " SELECT AccountID, Period, DebitTotal AS kd, LendTotal AS kl, 0 AS cd, 0 AS cl FROM AAAAAIM"
            " UNION ALL SELECT AccountID, Period, 0, 0, d, l FROM temp.ComputedTotals)"
            " GROUP BY AccountID, Period"
            " HAVING abs(sum(kd) - sum(cd)) >= 0.005 OR abs(sum(kl) - sum(cl)) >= 0.005"
            " ORDER BY AccountID, Period");
    QList<TBalanceDifference> differences;
    // The query gives kept debit, kept credit, computed debit, computed credit, hence the crossed
    // column order. Differences under half a fen were filtered out as rounding noise.
    while (compare.Step())
        differences.append({compare.Text(0), int(compare.Integer(1)), compare.Real(2), compare.Real(4),
                            compare.Real(3), compare.Real(5)});
    // The loop must have read to the end: SQLite refuses to drop a table a statement is still
    // reading.
    ExecSql(db, "DROP TABLE temp.ComputedTotals");
    return differences;
}

QStringList CheckBalances(sqlite3* db)
{
    QStringList differences;
    for (const TBalanceDifference& d : BalanceDifferences(db))
        differences << QString("account %1 period %2: debit kept %3, computed %4; credit kept %5,"
                               " computed %6")
                           .arg(d.AccountID).arg(d.Period).arg(Money(d.KeptDebit)).arg(Money(d.ComputedDebit))
                           .arg(Money(d.KeptCredit)).arg(Money(d.ComputedCredit));
    return differences;
}
