/*
 * Builds a migration that first clears the ids 1 to 4 and inserts the system statements there,
 * then adds the triggers that keep them. The moves must come before the triggers, because the
 * renumbering guard would refuse to move a Tag 0 record away from one of these ids.
 */
#include "server/schema/ReportListRecords.h"

#include <QString>

namespace {

struct TSystemStatement {
    int SelfId;
    const char* Name;
    // Stored as the record's ColCount.
    int Columns;
};

constexpr TSystemStatement kSystemStatements[] = {
    {1, "资产负债表", 8}, {2, "利润表", 4}, {3, "现金流量表", 3}, {4, "利润分配表", 4}};

// Frees the id for its statement: another record there moves to the id after the largest, with
// its cell rows and (for a custom report) its saved reports, whose Tag is its id. Run again over
// a set that has its statements, it changes nothing.
std::string FreedFor(const TSystemStatement& statement)
{
    const QString id = QString::number(statement.SelfId);
    const QString name = QString::fromUtf8(statement.Name);
    // Both Tag 0 and the name must match; a record with the id but another name or Tag counts as
    // one to be moved.
    const QString held = QString("EXISTS (SELECT 1 FROM [AAAAAGN] WHERE [SelfID] = %1 AND [Tag] = 0 AND [LongName] = '%2')")
                             .arg(id, name);
    const QString occupied = "EXISTS (SELECT 1 FROM [AAAAAGN] WHERE [SelfID] = " + id + ")";
    // Cell rows and saved reports move before the record itself, so the largest id is the same for
    // all three updates. With ids 1, 5 and 7, everything of record 1 goes to 8; had the record
    // moved first, its rows would have gone to 9.
    const QString next = "(SELECT max([SelfID]) + 1 FROM [AAAAAGN])";
    return QString("UPDATE [AAAAAGK] SET [SelfID] = %1 WHERE [SelfID] = %2 AND %3 AND NOT %4;\n"
                   "UPDATE [AAAAAGN] SET [Tag] = %1 WHERE [Tag] = %2 AND NOT %4;\n"
                   "UPDATE [AAAAAGN] SET [SelfID] = %1 WHERE [SelfID] = %2 AND NOT %4;\n"
                   "INSERT INTO [AAAAAGN] ([SelfID], [LongName], [Memo], [ColCount], [Tag], [LockEID], [AuditEID])"
                   " SELECT %2, '%5', '系统必备报表', %6, 0, '', '' WHERE NOT %3;\n")
        .arg(next, id, occupied, held, name)
        .arg(statement.Columns)
        .toStdString();
}

}  // namespace

std::string ReportListRecordsMigration()
{
    std::string sql;
    for (const TSystemStatement& statement : kSystemStatements)
        sql += FreedFor(statement);
    const std::string system = "OLD.[Tag] = 0 AND OLD.[SelfID] BETWEEN 1 AND 4";
    sql += "CREATE TRIGGER IF NOT EXISTS [AAAAAGN_system_delete] BEFORE DELETE ON [AAAAAGN] WHEN " + system
           + " BEGIN SELECT RAISE(ABORT, '系统必备报表不能删除。'); END;\n";
    // An update that writes the same SelfID and Tag back passes, and one that sets neither column
    // does not fire the trigger.
    sql += "CREATE TRIGGER IF NOT EXISTS [AAAAAGN_system_renumber] BEFORE UPDATE OF [SelfID], [Tag] ON [AAAAAGN] WHEN " + system
           + " AND (NEW.[SelfID] IS NOT OLD.[SelfID] OR NEW.[Tag] IS NOT OLD.[Tag])"
             " BEGIN SELECT RAISE(ABORT, '系统必备报表不能修改。'); END;\n";
    sql += "CREATE TRIGGER IF NOT EXISTS [AAAAAGN_client_delete] BEFORE DELETE ON [AAAAAGN] WHEN QUILL_CLIENT_TEXT()"
           " AND NOT QUILL_CLIENT_RIGHT(291)"
           " BEGIN SELECT RAISE(ABORT, 'SQL text deletes a report only with the right 291 of the report list'); END;\n";
    sql += "CREATE TRIGGER IF NOT EXISTS [AAAAAGN_rows_delete] AFTER DELETE ON [AAAAAGN]"
           " BEGIN DELETE FROM [AAAAAGK] WHERE [SelfID] = OLD.[SelfID]; END;\n";
    return sql;
}
