#include "server/schema/WorkRateTables.h"

namespace {

// Whether the date lies in a period of the year whose wages carry the allocated-month marker.
std::string AllocatedMonthOf(const std::string& date)
{
    return "EXISTS (SELECT 1 FROM [AAAAAGH] g JOIN [AAAAAIP] m ON m.[Date] = g.[StartDate]"
           " WHERE g.[Period] BETWEEN 1 AND 12 AND " + date + " BETWEEN g.[StartDate] AND g.[EndDate]"
           " AND m.[ETypeRec] = -400 AND m.[SumTo] <> 0)";
}

const std::string kAllocated = " BEGIN SELECT RAISE(ABORT, 'The wages of the month of this piece-rate record are"
                               " allocated; reallocate the month before changing its records'); END;\n";

}  // namespace

// It may run again over its own work, hence the IF NOT EXISTS and the triggers dropped first.
std::string PieceRateTablesMigration()
{
    std::string sql =
        "CREATE TABLE IF NOT EXISTS [PieceTemplate] ([ID] INTEGER NOT NULL PRIMARY KEY,"
        " [CodeName] TEXT NOT NULL DEFAULT '', [ShortName] TEXT NOT NULL DEFAULT '',"
        " [Use] INTEGER NOT NULL DEFAULT 1);\n"
        "CREATE TABLE IF NOT EXISTS [PieceTemplateLine] ([IndexID] INTEGER NOT NULL PRIMARY KEY,"
        " [ID] INTEGER NOT NULL, [PersonID] TEXT NOT NULL, [OID] INTEGER NOT NULL,"
        " [Quantity] REAL NOT NULL DEFAULT 0, [Use] INTEGER NOT NULL DEFAULT 1,"
        " UNIQUE ([ID], [PersonID], [OID]));\n"
        "CREATE INDEX IF NOT EXISTS [PieceTemplateLine_procedure] ON [PieceTemplateLine] ([OID]);\n"
        "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAIS_type_name] ON [AAAAAIS] ([ParentID], [ShortName]);\n"
        "CREATE INDEX IF NOT EXISTS [AAAAAIT_date] ON [AAAAAIT] ([Date]);\n"
        "CREATE INDEX IF NOT EXISTS [AAAAAIT_procedure] ON [AAAAAIT] ([workoid]);\n";
    for (const char* trigger : {"AAAAAIT_allocated_insert", "AAAAAIT_allocated_update", "AAAAAIT_allocated_delete",
                                "AAAAAIT_client_amount", "AAAAAIT_amount_fen"})
        sql += std::string("DROP TRIGGER IF EXISTS [") + trigger + "];\n";
    sql += "CREATE TRIGGER [AAAAAIT_allocated_insert] BEFORE INSERT ON [AAAAAIT] WHEN " + AllocatedMonthOf("NEW.[Date]")
           + kAllocated;
    sql += "CREATE TRIGGER [AAAAAIT_allocated_update] BEFORE UPDATE ON [AAAAAIT] WHEN " + AllocatedMonthOf("OLD.[Date]")
           + " OR " + AllocatedMonthOf("NEW.[Date]") + kAllocated;
    sql += "CREATE TRIGGER [AAAAAIT_allocated_delete] BEFORE DELETE ON [AAAAAIT] WHEN " + AllocatedMonthOf("OLD.[Date]")
           + kAllocated;
    // The write policy lets client text change SumTo alone; the right is the record list's.
    sql += "CREATE TRIGGER [AAAAAIT_client_amount] BEFORE UPDATE ON [AAAAAIT] WHEN QUILL_CLIENT_TEXT() AND"
           " (NOT QUILL_CLIENT_RIGHT(171) OR typeof(NEW.[SumTo]) NOT IN ('integer', 'real') OR NEW.[SumTo] < 0)"
           " BEGIN SELECT RAISE(ABORT, 'SQL text changes a piece-rate amount only with the right 171 of the"
           " piece-rate records, to a number of 0 or more'); END;\n";
    // Every amount of the set is kept to the fen, whoever writes it; a product of a price and a
    // quantity is read to its eight decimals first, as the engine does.
    sql += "CREATE TRIGGER [AAAAAIT_amount_fen] AFTER UPDATE OF [SumTo] ON [AAAAAIT]"
           " WHEN NEW.[SumTo] IS NOT QUILLROUND(QUILLROUND(NEW.[SumTo], 8), 2)"
           " BEGIN UPDATE [AAAAAIT] SET [SumTo] = QUILLROUND(QUILLROUND(NEW.[SumTo], 8), 2) WHERE [ID] = NEW.[ID]; END;\n";
    return sql;
}
