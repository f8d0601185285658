/*
 * Generates the SQL of the triggers that guard and round the prepared figures of AAAAAGE, cutting
 * their column sets from one ordered list. The migrations take the opening columns off its front
 * and the month-less ones off its end by count, so its order is part of the contract. A later
 * migration replaces triggers of an earlier one by name, so they must run in sequence.
 */
#include "server/schema/ReportFigureGuards.h"

#include "server/schema/AccountSetTables.h"

#include <QString>

#include <algorithm>

namespace {

// BEFORE triggers that refuse, to every writer but the ledger, a row that sets or changes one of
// the columns.
std::string DerivedColumnGuards(const char* table, const std::vector<std::string>& columns,
                                const char* message)
{
    // The update guard tests for a changed value, the insert guard for a value other than zero.
    std::string changed, set;
    for (const std::string& column : columns) {
        // IS NOT treats NULL as a value, so going from NULL to 0 counts as a change; with <> the
        // test would yield NULL and the trigger would not fire.
        changed += (changed.empty() ? "" : " OR ") + ("NEW.[" + column + "] IS NOT OLD.[" + column + "]");
        // A new row may leave a column NULL or 0, while 0.01 is refused.
        set += (set.empty() ? "" : " OR ") + ("coalesce(NEW.[" + column + "], 0) <> 0");
    }
    const std::string raise = std::string(" BEGIN SELECT RAISE(ABORT, '") + message + "'); END;\n";
    const std::string name = std::string("CREATE TRIGGER IF NOT EXISTS [") + table + "_figures_";
    return name + "update] BEFORE UPDATE ON [" + table + "] WHEN NOT QUILL_LEDGER_WRITING() AND ("
           + changed + ")" + raise + name + "insert] BEFORE INSERT ON [" + table
           + "] WHEN NOT QUILL_LEDGER_WRITING() AND (" + set + ")" + raise;
}

}  // namespace

const std::vector<std::string>& ReportFigureColumns()
{
    static const std::vector<std::string> columns = [] {
        // Five opening names, 4 x 12 = 48 monthly ones such as Debit03, and four month-less ones
        // make 57. A name added at either end must change kReportOpeningColumns or
        // kReportMonthLessColumns with it.
        std::vector<std::string> names = {"DebitTTL00", "LendTTL00", "Debit00", "Lend00", "DebitLend"};
        for (const char* prefix : {"Debit", "Lend", "DebitTTL", "LendTTL"})
            for (int month = 1; month <= 12; ++month)
                names.push_back(prefix + QString::number(month).rightJustified(2, u'0').toStdString());
        for (const char* name : {"DebitTTL", "LendTTL", "Debit", "Lend"})
            names.push_back(name);
        return names;
    }();
    return columns;
}

std::string ReportFigureGuardsMigration()
{
    // Skips the five opening columns, which leaves the 52 from Debit01 to Lend under the guard.
    const std::vector<std::string> prepared(ReportFigureColumns().begin() + kReportOpeningColumns,
                                            ReportFigureColumns().end());
    return DerivedColumnGuards("AAAAAGE", prepared,
                               "The prepared figures of the accounts change only by preparing them")
           + DerivedColumnGuards("AAAAAGJ", {"InTotal", "OutTotal"},
                                 "The allocated totals of the cash-flow items change only by preparing them")
           + "CREATE INDEX IF NOT EXISTS [AAAAAHR_module] ON [AAAAAHR] ([ModeNo]);\n";
}

std::string ReportFigureRoundingMigration()
{
    return ChangedColumnsRoundingTriggerSql("AAAAAGE");
}

namespace {

// The search result is used without a test, so AccountSetTables() must hold AAAAAGE.
const TableDef& AccountsTable()
{
    const auto& tables = AccountSetTables();
    return *std::find_if(tables.begin(), tables.end(), [](const TableDef& table) { return table.name == "AAAAAGE"; });
}

}  // namespace

std::string ReportFigureMonthRoundingMigration()
{
    const TableDef& accounts = AccountsTable();
    const std::vector<std::string>& prepared = ReportFigureColumns();
    const std::vector<std::string> monthLessNames(prepared.end() - kReportMonthLessColumns, prepared.end());
    // Both definitions carry the table's name but share out its columns: each column goes to
    // exactly one, so no amount is rounded by both triggers or by neither.
    TableDef monthLess{accounts.name, {}, {}}, others{accounts.name, {}, {}};
    for (const ColumnDef& column : accounts.columns) {
        const bool isMonthLess =
            std::find(monthLessNames.begin(), monthLessNames.end(), column.name) != monthLessNames.end();
        (isMonthLess ? monthLess : others).columns.push_back(column);
    }
    return ChangedColumnsRoundingTriggerSql(others, "AAAAAGE_round_update")
           + ChangedColumnsRoundingTriggerSql(monthLess, "AAAAAGE_round_month_update");
}

// Only the update guard is made anew here; AAAAAGE_figures_insert stays as
// ReportFigureGuardsMigration made it.
std::string ReportFigureGuardNarrowingMigration()
{
    const std::vector<std::string> prepared(ReportFigureColumns().begin() + kReportOpeningColumns,
                                            ReportFigureColumns().end());
    // The list for UPDATE OF, as in [Debit01], [Debit02]. Such a trigger fires when a statement
    // sets a listed column, even to the value it had.
    std::string columns;
    for (const std::string& column : prepared)
        columns += (columns.empty() ? "[" : ", [") + column + "]";
    // The rounding of the other amounts must not set the prepared columns, or the guard would
    // refuse it.
    TableDef others{AccountsTable().name, {}, {}};
    // The opening columns are not in prepared, so they stay among the rounded ones.
    for (const ColumnDef& column : AccountsTable().columns)
        if (std::find(prepared.begin(), prepared.end(), column.name) == prepared.end())
            others.columns.push_back(column);
    // An AFTER trigger that names no column of the row: SQLite then neither loads every old
    // column (as a condition on a column past the 32nd makes it) nor reads the row again after
    // the trigger (as every BEFORE trigger does). RAISE(ABORT) undoes the statement all the same.
    return "DROP TRIGGER IF EXISTS [AAAAAGE_round_month_update];\n"
           "DROP TRIGGER IF EXISTS [AAAAAGE_round_update];\n"
           "DROP TRIGGER IF EXISTS [AAAAAGE_round_insert];\n"
           + RoundingTriggersSql(others) + ChangedColumnsRoundingTriggerSql(others, "AAAAAGE_round_update")
           + "DROP TRIGGER IF EXISTS [AAAAAGE_figures_update];\n"
             "CREATE TRIGGER [AAAAAGE_figures_update] AFTER UPDATE OF "
           + columns
           + " ON [AAAAAGE] WHEN NOT QUILL_LEDGER_WRITING()"
             " BEGIN SELECT RAISE(ABORT, 'The prepared figures of the accounts change only by preparing them'); END;\n";
}
