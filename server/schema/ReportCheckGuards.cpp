/*
 * For each table, three BEFORE triggers, one per kind of write, abort a client-text statement
 * whose session lacks the right; writes that are not client text pass.
 */
#include "server/schema/ReportCheckGuards.h"

namespace {

std::string ClientRightGuards(const std::string& table, int right, const std::string& what)
{
    std::string sql;
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        const std::string name = table + "_client_" + event;
        // Dropping first lets the text run again and replace a trigger already there.
        sql += "DROP TRIGGER IF EXISTS [" + name + "];\n";
        sql += "CREATE TRIGGER [" + name + "] BEFORE " + event + " ON [" + table
               + "] WHEN QUILL_CLIENT_TEXT() AND NOT QUILL_CLIENT_RIGHT(" + std::to_string(right)
               + ") BEGIN SELECT RAISE(ABORT, 'SQL text writes " + what + " only with the right "
               + std::to_string(right) + "'); END;\n";
    }
    return sql;
}

}  // namespace

std::string ReportCheckGuardsMigration()
{
    return ClientRightGuards("AAAAAGQ", 153, "the rounding balance formulas")
           + ClientRightGuards("AAAAAGL", 159, "the check equations");
}
