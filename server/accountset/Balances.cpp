/*
 * Keeps the totals per account and period in AAAAAIM, where an account's row also includes
 * everything booked below it. Account ids are chains of five-character segments, so the recursive
 * queries reach each ancestor by cutting five characters off the end. Posting checks a voucher,
 * marks it and adds its lines to the totals. The opening rows of period 0 are rebuilt from the
 * leaf accounts, and the check recomputes both kinds and reports where the kept totals differ.
 */
#include "server/accountset/Balances.h"

#include "server/storage/Statement.h"

#include <cmath>
#include <stdexcept>

namespace {

// Lines of the posted vouchers (or of one voucher), each repeated for every account on its path.
// ?1 = a voucher id, or NULL for all posted vouchers.
const char* kPathLinesSql =
    "WITH RECURSIVE line(AccountID, Period, d, l, dq, lq, df, lf) AS ("
    "  SELECT o.AccountID, h.Period, o.DebitTotal, o.LendTotal, o.debitqty, o.lendqty,"
    "         o.DebitForeignTotal, o.LendForeignTotal"
    "  FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
    "  WHERE (?1 IS NULL AND length(trim(h.AccountE)) >= 5) OR h.BillID = ?1"
    "  UNION ALL"
    "  SELECT substr(AccountID, 1, length(AccountID) - 5), Period, d, l, dq, lq, df, lf"
    "  FROM line WHERE length(AccountID) > 5)";

// Opening rows of the leaf accounts, repeated for every account on their path.
const char* kPathOpeningsSql =
    "WITH RECURSIVE opening(AccountID, d, l, q) AS ("
    "  SELECT a.SelfID, a.DebitTTL00, a.LendTTL00,"
    "         coalesce((SELECT sum(Quantity) FROM AAAAAGP p WHERE p.AccountID = a.SelfID), 0)"
    "  FROM AAAAAGE a WHERE a.NodeSum = 0 AND a.deleted = 0"
    "  UNION ALL"
    "  SELECT substr(AccountID, 1, length(AccountID) - 5), d, l, q"
    "  FROM opening WHERE length(AccountID) > 5)";

QString Money(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

// Throws unless the voucher has lines and its debit and credit sums agree. An unknown id has no
// lines, so it is refused as well.
void CheckVoucherBalances(sqlite3* db, qint64 billId)
{
    TStatement totals(db, "SELECT count(*), coalesce(sum(DebitTotal), 0), coalesce(sum(LendTotal), 0)"
                            " FROM AAAAAHO WHERE BillID = ?");
    totals.Bind(billId);
    totals.Step();
    if (totals.Integer(0) == 0)
        throw std::runtime_error(("Voucher " + QString::number(billId) + " has no lines").toStdString());
    // Sums of doubles are rarely exact, so less than half a cent counts as equal: 100.00 against
    // 100.004 passes, 100.00 against 99.99 throws.
    if (std::fabs(totals.Real(1) - totals.Real(2)) >= 0.005)
        throw std::runtime_error(("Voucher " + QString::number(billId) + " does not balance: debit "
                                  + Money(totals.Real(1)) + ", credit " + Money(totals.Real(2)))
                                     .toStdString());
}

// Adds the voucher's lines sign times: 1 books them, -1 takes them out again. With sign 1 a debit
// of 100 on account 0000100002 raises the debit of 0000100002 and of 00001 by 100. It does not
// look at the posted mark, so calling it twice counts the voucher twice.
void ApplyVoucherToBalances(sqlite3* db, qint64 billId, int sign)
{
    const std::string sql = std::string(kPathLinesSql)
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
    apply.Bind(billId).Bind(sign);
    apply.Run();
}

// Marks an audited voucher as posted and books it. The mark and the totals are written by separate
// statements and no transaction is opened here, so the caller has to provide one if they are to
// succeed or fail together.
void PostVoucher(sqlite3* db, qint64 billId, const QString& posterId)
{
    const QString voucher = "Voucher " + QString::number(billId);
    TStatement header(db, "SELECT trim(CheckE), trim(AccountE) FROM AAAAAHR WHERE BillID = ?");
    header.Bind(billId);
    if (!header.Step())
        throw std::runtime_error((voucher + " does not exist").toStdString());
    if (header.Text(0).isEmpty())
        throw std::runtime_error((voucher + " is not audited").toStdString());
    if (header.Text(1).size() >= 5)
        throw std::runtime_error((voucher + " is already posted").toStdString());
    // The queries take a voucher as posted when AccountE has at least five characters after
    // trimming. A shorter poster id would be stored, yet the voucher would still look unposted.
    if (posterId.trimmed().size() < 5)
        throw std::runtime_error(("The poster id \"" + posterId + "\" is not an operator id").toStdString());
    CheckVoucherBalances(db, billId);

    TStatement mark(db, "UPDATE AAAAAHR SET AccountE = ? WHERE BillID = ?");
    mark.Bind(posterId).Bind(billId);
    mark.Run();
    ApplyVoucherToBalances(db, billId, 1);
}

// Recomputes period 0 for the leaf accounts that are not deleted and for their ancestors. The old
// rows must go first, since the insert has no conflict clause and an account can have only one row
// per period.
void RebuildOpeningBalances(sqlite3* db)
{
    ExecSql(db, "DELETE FROM AAAAAIM WHERE Period = 0");
    const std::string sql = std::string(kPathOpeningsSql)
        + " INSERT INTO AAAAAIM (AccountID, Period, DebitTotal, LendTotal, DebitQty)"
          " SELECT AccountID, 0, sum(d), sum(l), sum(q) FROM opening GROUP BY AccountID";
    ExecSql(db, sql.c_str());
}

// Returns one text for each account and period whose kept debit or credit is off by half a cent or
// more; an empty list means agreement. Quantities and foreign amounts are not compared.
QStringList CheckBalances(sqlite3* db)
{
    // A run that threw before its final drop leaves the table behind on this connection.
    ExecSql(db, "DROP TABLE IF EXISTS temp.ComputedTotals");
    ExecSql(db, "CREATE TEMP TABLE ComputedTotals (AccountID TEXT COLLATE SQLSRV, Period INTEGER,"
                      " d REAL, l REAL, PRIMARY KEY (AccountID, Period))");
    const std::string openings = std::string(kPathOpeningsSql)
        + " INSERT INTO temp.ComputedTotals SELECT AccountID, 0, sum(d), sum(l) FROM opening"
          " GROUP BY AccountID";
    ExecSql(db, openings.c_str());
    const std::string lines = std::string(kPathLinesSql)
        + " INSERT INTO temp.ComputedTotals SELECT AccountID, Period, sum(d), sum(l) FROM line"
          " GROUP BY AccountID, Period";
    {
        TStatement posted(db, lines.c_str());
        // NULL selects the lines of all posted vouchers instead of a single one.
        posted.Bind(QVariant());
        posted.Run();
    }
    // Rows on either side; a missing row counts as zero.
    TStatement compare(
        db, "SELECT AccountID, Period, sum(kd), sum(kl), sum(cd), sum(cl) FROM ("
            " SELECT AccountID, Period, DebitTotal AS kd, LendTotal AS kl, 0 AS cd, 0 AS cl FROM AAAAAIM"
            " UNION ALL SELECT AccountID, Period, 0, 0, d, l FROM temp.ComputedTotals)"
            " GROUP BY AccountID, Period"
            " HAVING abs(sum(kd) - sum(cd)) >= 0.005 OR abs(sum(kl) - sum(cl)) >= 0.005"
            " ORDER BY AccountID, Period");
    QStringList differences;
    // The columns come as kept debit, kept credit, computed debit, computed credit. The text pairs
    // kept with computed, hence the order 2, 4, 3, 5.
    while (compare.Step())
        differences << QString("account %1 period %2: debit kept %3, computed %4; credit kept %5,"
                               " computed %6")
                           .arg(compare.Text(0)).arg(compare.Integer(1)).arg(Money(compare.Real(2)))
                           .arg(Money(compare.Real(4))).arg(Money(compare.Real(3)))
                           .arg(Money(compare.Real(5)));
    // The loop has read the comparison to its end, so no open read blocks the drop.
    ExecSql(db, "DROP TABLE temp.ComputedTotals");
    return differences;
}
