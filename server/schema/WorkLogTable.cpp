/*
 * Builds the SQL that creates the operation log, whose text columns share one collation and
 * default to empty.
 */
#include "server/schema/WorkLogTable.h"

#include "server/schema/Schema.h"

std::string WorkLogMigration()
{
    const std::string text = std::string(" TEXT COLLATE ") + kTextCollation + " NOT NULL DEFAULT ''";
    // AUTOINCREMENT keeps the ID of a deleted row from being given out again.
    return std::string("CREATE TABLE [") + kWorkLogTable + "] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, " +
           "[OperatorID]" + text + ", [Operator]" + text + ", [Company]" + text + ", [ComputerName]" + text +
           ", [ComputerIP]" + text + ", [LoginDate]" + text + ", [DateTime]" + text + ", [ModuleName]" + text +
           ", [ModuleEvent]" + text + ", [WorkContent]" + text + ");";
}
