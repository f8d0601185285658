#pragma once
// The catalog views and procedures of the client's dialect, as SQLite queries over the schema of
// the connection's account set: sysobjects, syscolumns, INFORMATION_SCHEMA.TABLES and .COLUMNS,
// sp_tables and sp_columns. Each is a SELECT that the translator puts where the view is named.

#include <QString>

// sysobjects of the given schema (the main database when empty): id (the object's name in lower
// case), name, xtype/type 'U' for tables, 'V' views, 'TR' triggers, 'K' indexes, uid, parent_obj.
QString SysObjectsQuery(const QString& schema);
// syscolumns: id (as sysobjects), name, colid, xtype, length, isnullable.
QString SysColumnsQuery();
QString InformationSchemaTablesQuery();
QString InformationSchemaColumnsQuery();
// sp_tables [pattern] and sp_columns table; the arguments are the parameters :sqlsrv_arg1, ...
QString SpTablesQuery(bool withPattern);
QString SpColumnsQuery();
