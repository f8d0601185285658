#include "server/sql/SqlCatalog.h"

namespace {

// Every column of every table and view: its table, name, position, type name without length,
// declared length and whether it takes nulls.
const char* const kColumns =
    "(SELECT m.name AS table_name, p.name AS column_name, p.cid + 1 AS ordinal, p.\"notnull\" AS not_null, "
    "p.dflt_value AS default_value, lower(trim(CASE WHEN instr(p.type, '(') > 0 THEN substr(p.type, 1, instr(p.type, '(') - 1) "
    "ELSE p.type END)) AS type_name, CASE WHEN instr(p.type, '(') > 0 THEN CAST(substr(p.type, instr(p.type, '(') + 1) AS INTEGER) END "
    "AS declared_length FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type IN ('table', 'view') "
    "AND substr(m.name, 1, 7) <> 'sqlite_')";

// The length the dialect reports for a type without one.
const char* const kLength =
    "coalesce(declared_length, CASE type_name WHEN 'bit' THEN 1 WHEN 'tinyint' THEN 1 WHEN 'smallint' THEN 2 "
    "WHEN 'int' THEN 4 WHEN 'integer' THEN 4 WHEN 'real' THEN 4 WHEN 'bigint' THEN 8 WHEN 'float' THEN 8 "
    "WHEN 'money' THEN 8 WHEN 'datetime' THEN 8 ELSE 16 END)";

// The dialect's type numbers (systypes.xtype).
const char* const kXType =
    "CASE type_name WHEN 'varchar' THEN 167 WHEN 'nvarchar' THEN 231 WHEN 'char' THEN 175 WHEN 'nchar' THEN 239 "
    "WHEN 'text' THEN 35 WHEN 'ntext' THEN 99 WHEN 'int' THEN 56 WHEN 'integer' THEN 56 WHEN 'smallint' THEN 52 "
    "WHEN 'tinyint' THEN 48 WHEN 'bigint' THEN 127 WHEN 'bit' THEN 104 WHEN 'float' THEN 62 WHEN 'real' THEN 59 "
    "WHEN 'decimal' THEN 106 WHEN 'numeric' THEN 108 WHEN 'money' THEN 60 WHEN 'datetime' THEN 61 "
    "WHEN 'blob' THEN 34 WHEN 'image' THEN 34 ELSE 167 END";

// The prefix is cut out with substr because LIKE would take the underscore in 'sqlite_' as a
// wildcard.
const char* const kTables =
    "(SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') AND substr(name, 1, 7) <> 'sqlite_')";

}  // namespace

// The schema is pasted directly before sqlite_master, so a non-empty one must already end in a dot
// and be quoted if its name needs it.
QString SysObjectsQuery(const QString& schema)
{
    // The id is the name in lower case, the same text that SysColumnsQuery gives, so the two join
    // on id. NOCASE on name lets a comparison by name ignore the case of ASCII letters.
    return QStringLiteral(
               "(SELECT lower(name) AS id, name COLLATE NOCASE AS name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' "
               "WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype, CASE type WHEN 'table' THEN 'U' "
               "WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS type, 0 AS uid, "
               "0 AS parent_obj FROM %1sqlite_master WHERE substr(name, 1, 7) <> 'sqlite_')")
        .arg(schema);
}

QString SysColumnsQuery()
{
    // A column declared VARCHAR(50) gives xtype 167 and length 50; a plain INT gives 56 and, from
    // the fallback list, 4.
    return QStringLiteral("(SELECT lower(table_name) AS id, column_name COLLATE NOCASE AS name, ordinal AS colid, %1 AS xtype, "
                          "%2 AS length, 1 - not_null AS isnullable FROM %3)")
        .arg(QLatin1String(kXType), QLatin1String(kLength), QLatin1String(kColumns));
}

QString InformationSchemaTablesQuery()
{
    // TABLE_CATALOG is always NULL and the schema always 'dbo'.
    return QStringLiteral("(SELECT NULL AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, name COLLATE NOCASE AS TABLE_NAME, "
                          "CASE type WHEN 'view' THEN 'VIEW' ELSE 'BASE TABLE' END AS TABLE_TYPE FROM %1)")
        .arg(QLatin1String(kTables));
}

QString InformationSchemaColumnsQuery()
{
    // The signs in '%char%' and '%text%' survive arg() because no digit follows them. The CASE has
    // no ELSE, so a column of another type gets a NULL length; a TEXT column declared without a
    // length gets 16.
    return QStringLiteral("(SELECT NULL AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, table_name COLLATE NOCASE AS TABLE_NAME, "
                          "column_name COLLATE NOCASE AS COLUMN_NAME, ordinal AS ORDINAL_POSITION, default_value AS COLUMN_DEFAULT, "
                          "CASE not_null WHEN 1 THEN 'NO' ELSE 'YES' END AS IS_NULLABLE, type_name AS DATA_TYPE, "
                          "CASE WHEN type_name LIKE '%char%' OR type_name LIKE '%text%' THEN %1 END AS CHARACTER_MAXIMUM_LENGTH "
                          "FROM %2)")
        .arg(QLatin1String(kLength), QLatin1String(kColumns));
}

// The parameter :sqlsrv_arg1 is in the text only when withPattern is true, so a value may be bound
// only then.
QString SpTablesQuery(bool withPattern)
{
    // The condition brings its own trailing space, which keeps it apart from ORDER BY.
    return QStringLiteral("SELECT NULL AS TABLE_QUALIFIER, 'dbo' AS TABLE_OWNER, name AS TABLE_NAME, "
                          "CASE type WHEN 'view' THEN 'VIEW' ELSE 'TABLE' END AS TABLE_TYPE, NULL AS REMARKS FROM %1 %2"
                          "ORDER BY TABLE_TYPE, TABLE_NAME")
        .arg(QLatin1String(kTables), withPattern ? QStringLiteral("WHERE name LIKE :sqlsrv_arg1 ") : QString());
}

QString SpColumnsQuery()
{
    // The COLLATE on the parameter decides the comparison, so the table is found in whatever ASCII
    // case it is given. An unknown table gives no rows rather than an error.
    return QStringLiteral("SELECT NULL AS TABLE_QUALIFIER, 'dbo' AS TABLE_OWNER, table_name AS TABLE_NAME, "
                          "column_name AS COLUMN_NAME, %1 AS DATA_TYPE, type_name AS TYPE_NAME, %2 AS PRECISION, %2 AS LENGTH, "
                          "NULL AS SCALE, 10 AS RADIX, 1 - not_null AS NULLABLE, NULL AS REMARKS, default_value AS COLUMN_DEF, "
                          "ordinal AS ORDINAL_POSITION FROM %3 WHERE table_name = :sqlsrv_arg1 COLLATE NOCASE ORDER BY ordinal")
        .arg(QLatin1String(kXType), QLatin1String(kLength), QLatin1String(kColumns));
}
