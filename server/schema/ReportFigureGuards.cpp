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
    std::string changed, set;
    for (const std::string& column : columns) {
        changed += (changed.empty() ? "" : " OR ") + ("NEW.[" + column + "] IS NOT OLD.[" + column + "]");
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

std::string ReportFigureMonthRoundingMigration()
{
    const auto& tables = AccountSetTables();
    const TableDef& accounts =
        *std::find_if(tables.begin(), tables.end(), [](const TableDef& table) { return table.name == "AAAAAGE"; });
    const std::vector<std::string>& prepared = ReportFigureColumns();
    const std::vector<std::string> monthLessNames(prepared.end() - kReportMonthLessColumns, prepared.end());
    TableDef monthLess{accounts.name, {}, {}}, others{accounts.name, {}, {}};
    for (const ColumnDef& column : accounts.columns) {
        const bool isMonthLess =
            std::find(monthLessNames.begin(), monthLessNames.end(), column.name) != monthLessNames.end();
        (isMonthLess ? monthLess : others).columns.push_back(column);
    }
    return ChangedColumnsRoundingTriggerSql(others, "AAAAAGE_round_update")
           + ChangedColumnsRoundingTriggerSql(monthLess, "AAAAAGE_round_month_update");
}
