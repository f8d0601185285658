/*
 * Builds the SQL text for the record tables' indexes without executing it; the plain CREATE INDEX
 * statements fail where an index of that name already exists.
 */
#include "server/schema/BasicRecordIndexes.h"

std::string BasicRecordIndexesMigration()
{
    std::string sql;
    for (const char* table : {"AAAAAAJ", "AAAAABS", "AAAAABY", "AAAAADG", "AAAAAIJ", "AAAAAIK"})
        for (const char* column : {"CodeName", "LongName", "IndexID"})
            sql += std::string("CREATE INDEX [") + table + "_" + column + "] ON [" + table + "] ([" + column
                   + "]);\n";
    // A level of a tree in id order without a sort.
    for (const char* table : {"AAAAAAJ", "AAAAABS", "AAAAABY", "AAAAADG", "AAAAAIJ", "AAAAAIK", "AAAAAGE"})
        sql += std::string("CREATE INDEX [") + table + "_level] ON [" + table + "] ([ParentID], [SelfID]);\n";
    // AAAAAGE gets only this index and its level index, none on CodeName or IndexID.
    return sql + "CREATE INDEX [AAAAAGE_LongName] ON [AAAAAGE] ([LongName]);\n";
}
