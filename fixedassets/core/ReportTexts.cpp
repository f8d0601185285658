/*
 * Builds the query texts of the two asset reports by joining fixed SQL pieces with numbers;
 * running them is left to the caller. Periods and the category enter the text as converted
 * integers, so typed text is not copied into a query.
 */
#include "fixedassets/core/ReportTexts.h"

#include "shell/core/Conversions.h"

// Subquery a takes the cards with their opening figure, sd sums all lines of each card, and b
// holds the lines of the asked period. The inner join on b drops cards without a line in that
// period. A card with 1200 accumulated and lines of 300 opens at 900 and totals 1200 again. A card
// with an AAAAAIB row of period 3 is listed for periods up to 3.
QString DepreciationTableSql(int period)
{
    const QString p = QString::number(period);
    // The card's accumulated depreciation moves with every run, so the opening of the year is that
    // figure less the year's lines, and the total is the card's own figure.
    return QStringLiteral(" SELECT a.*, ISNULL(b.SumTo, 0) AS Total1, IsNull(a.qhisdep, 0)+ISNULL(sd.YearDep, 0) AS "
                          "AllYearDep,ISNULL(sd.YearDep, 0)as YearDep FROM (SELECT f.*, isNull(fd.period, - 1) AS "
                          "DPeriod,isNull(f.hisdep,0) - isNull((SELECT SUM(y.SumTo) FROM AAAAAIC y WHERE y.FixCode = "
                          "f.BillID), 0) AS qhisdep FROM AAAAAID f LEFT JOIN AAAAAIB fd ON f.BillID = fd.FixCode WHERE "
                          "isNull(fd.Period, 99) >=")
           + p
           + QStringLiteral(" and f.isbaseinfo = 0) a INNER JOIN (SELECT a.BillID, SUM(ISNULL(b.SumTo, 0))  AS YearDep "
                            "FROM AAAAAID a, AAAAAIC b WHERE a.BillID = b.Fixcode GROUP BY a.BillID,a.hisdep) sd ON "
                            "a.BillID = sd.BillID  INNER JOIN AAAAAIC b ON a.BillID = b.fixCode AND b.period = ")
           + p + QStringLiteral(" ORDER BY a.BillID");
}

QString AccumulatedWorkloadSql(int fromPeriod, int toPeriod, const QString& filter)
{
    const QString m1 = QString::number(fromPeriod), m2 = QString::number(toPeriod);
    // The condition needs its leading space, as it is appended straight to the text before it:
    // "12" gives " and a.fixtypeid = 12".
    const QString category = !filter.trimmed().isEmpty() && StrToIntSafe(filter) > 0
                                 ? QStringLiteral(" and a.fixtypeid = ") + QString::number(StrToIntSafe(filter))
                                 : QString();
    // Gives one row per asset and period of the range, with Qty2 as that period's work. Qty3
    // starts from the card's Amonth and adds the last period's quantity only while AAAAAIC has no
    // row for that asset and period: 500 and 40 give 540 before such a row exists, and 500 after.
    return QStringLiteral(" SELECT a.BillID, c.period, a.CodeName, a.LongName, a.pmonth AS Qty1,  SUM(ISNULL(c.Quantity, "
                          "0)) AS Qty2, SUM(ISNULL(c1.Qty3, 0)) AS Qty3  FROM (SELECT *  FROM AAAAAID WHERE "
                          "(deleted=0) UNION  SELECT F.* FROM AAAAAID F,AAAAAIB D WHERE (F.BillID=D.fixcode) and "
                          "(D.period<=")
           + m2
           + QStringLiteral(")) a INNER JOIN  AAAAAIF c ON a.BillID = c.FixCode INNER JOIN   (SELECT a1.BillID, "
                            "SUM(ISNULL(b1.Quantity, 0)) + ISNULL(a1.Amonth, 0) AS Qty3  FROM AAAAAID a1 LEFT OUTER "
                            "JOIN AAAAAIF b1 ON a1.BillID = b1.FixCode  and b1.period = ")
           + m2 + QStringLiteral(" and not exists(select f.BillID from AAAAAIC f where f.fixcode = a1.BillID and f.period = ")
           + m2
           + QStringLiteral(") GROUP BY a1.BillID,a1.Amonth) c1 ON a.BillID = c1.BillID  WHERE (c.period >= ") + m1
           + QStringLiteral(") AND (c.period <= ") + m2 + QStringLiteral(") AND (a.Deleted <> 1) ") + category
           + QStringLiteral(" GROUP BY a.BillID, c.period, a.CodeName, a.LongName, a.pmonth  ORDER BY a.BillID ");
}
