#include "server/schema/WageYearTotals.h"

namespace {

// The calendar year a wage date counts in: the dates that compare (as the Date column does) from
// the year's first day to its last, so a year's totals hold exactly the dates of that range;
// NULL for any other text.
std::string YearOf(const std::string& date)
{
    const std::string year = "substr(" + date + ", 1, 4)";
    return "(CASE WHEN " + date + " COLLATE SQLSRV BETWEEN " + year + " || '-01-01' AND " + year
           + " || '-12-31' THEN " + year + " END)";
}

// The amount in whole fen; the rounding triggers of AAAAAIP leave every stored amount in fen, and
// what is added on insert is taken off again by the rounding's own update, so the totals follow.
std::string FenOf(const std::string& amount)
{
    return "CAST(round(ifnull(" + amount + ", 0) * 100) AS INTEGER)";
}

std::string AddRow(const std::string& row)
{
    return "INSERT INTO [WageYearTotals] ([CalendarYear], [ETypeRec], [SalaryID], [Fen]) SELECT " + YearOf(row + ".[Date]")
           + ", " + row + ".[ETypeRec], " + row + ".[SalaryID], " + FenOf(row + ".[SumTo]") + " WHERE "
           + YearOf(row + ".[Date]") + " IS NOT NULL"
           + " ON CONFLICT ([CalendarYear], [ETypeRec], [SalaryID]) DO UPDATE SET [Fen] = [Fen] + excluded.[Fen];";
}

std::string TakeOffRow(const std::string& row)
{
    return "UPDATE [WageYearTotals] SET [Fen] = [Fen] - " + FenOf(row + ".[SumTo]") + " WHERE [CalendarYear] = "
           + YearOf(row + ".[Date]") + " AND [ETypeRec] = " + row + ".[ETypeRec] AND [SalaryID] = " + row
           + ".[SalaryID];";
}

// The same employee, item and date: the amount's change goes into its year's row as it stands
// (the row exists, as the old amount was added there), in one statement instead of two.
std::string SameKey()
{
    return "OLD.[ETypeRec] IS NEW.[ETypeRec] AND OLD.[SalaryID] IS NEW.[SalaryID] AND OLD.[Date] IS NEW.[Date]";
}

std::string ChangeInPlace()
{
    return "UPDATE [WageYearTotals] SET [Fen] = [Fen] + " + FenOf("NEW.[SumTo]") + " - " + FenOf("OLD.[SumTo]")
           + " WHERE [CalendarYear] = " + YearOf("NEW.[Date]") + " AND [ETypeRec] = NEW.[ETypeRec] AND [SalaryID] = "
           + "NEW.[SalaryID];";
}

}  // namespace

// It may run again over its own work: the table is filled afresh and the triggers made again.
std::string WageYearTotalsMigration()
{
    std::string sql =
        "CREATE TABLE IF NOT EXISTS [WageYearTotals] ([CalendarYear] TEXT NOT NULL, [ETypeRec] INTEGER NOT NULL,"
        " [SalaryID] INTEGER NOT NULL, [Fen] INTEGER NOT NULL DEFAULT 0,"
        " PRIMARY KEY ([CalendarYear], [ETypeRec], [SalaryID])) WITHOUT ROWID;\n";
    for (const char* trigger : {"AAAAAIP_year_insert", "AAAAAIP_year_delete", "AAAAAIP_year_update"})
        sql += std::string("DROP TRIGGER IF EXISTS [") + trigger + "];\n";
    sql += "DELETE FROM [WageYearTotals];\n"
           "INSERT INTO [WageYearTotals] ([CalendarYear], [ETypeRec], [SalaryID], [Fen]) SELECT y, e, s, sum(f) FROM"
           " (SELECT " + YearOf("[Date]") + " AS y, [ETypeRec] AS e, [SalaryID] AS s, " + FenOf("[SumTo]")
           + " AS f FROM [AAAAAIP]) WHERE y IS NOT NULL GROUP BY y, e, s;\n";
    sql += "CREATE TRIGGER [AAAAAIP_year_insert] AFTER INSERT ON [AAAAAIP] BEGIN " + AddRow("NEW") + " END;\n";
    sql += "CREATE TRIGGER [AAAAAIP_year_delete] AFTER DELETE ON [AAAAAIP] BEGIN " + TakeOffRow("OLD") + " END;\n";
    sql += "CREATE TRIGGER [AAAAAIP_year_update] AFTER UPDATE OF [ETypeRec], [SalaryID], [SumTo], [Date] ON [AAAAAIP]"
           " BEGIN " + TakeOffRow("OLD") + " " + AddRow("NEW") + " END;\n";
    return sql;
}

// Saving a month again changes amounts in place: such an update moves its year's total in one
// statement; an update that moves an amount to another employee, item or date takes it off and
// adds it as before. Runs again over its own work.
std::string WageYearTotalsAmountChangeMigration()
{
    const std::string columns = " AFTER UPDATE OF [ETypeRec], [SalaryID], [SumTo], [Date] ON [AAAAAIP]";
    return "DROP TRIGGER IF EXISTS [AAAAAIP_year_update];\n"
           "DROP TRIGGER IF EXISTS [AAAAAIP_year_change];\n"
           "CREATE TRIGGER [AAAAAIP_year_change]" + columns + " WHEN " + SameKey() + " BEGIN " + ChangeInPlace()
           + " END;\n"
           "CREATE TRIGGER [AAAAAIP_year_update]" + columns + " WHEN NOT (" + SameKey() + ") BEGIN "
           + TakeOffRow("OLD") + " " + AddRow("NEW") + " END;\n";
}
