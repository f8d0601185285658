#pragma once
// The account set's tables, described once: the first migration creates them from these
// descriptions, with their rounding triggers and indexes.

#include <string>
#include <vector>

enum class ColumnKind {
    Text,     // varchar(size) COLLATE SQLSRV, default '' unless nullable
    Integer,  // whole numbers and flags compared as numbers
    Bit,      // 0/1 flags delivered to the client as Booleans
    Real,     // rates and other numbers kept as written
    Amount,   // money: rounded to 2 decimals when written
    Quantity, // rounded to the account set's quantity decimals
    Price,    // rounded to the account set's price decimals
    Identity, // INTEGER PRIMARY KEY AUTOINCREMENT
};

struct ColumnDef {
    std::string name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0;               // byte limit of a text column
    bool nullable = false;      // no default: NULL until written
    std::string defaultValue;   // SQL literal replacing the kind's default
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<std::string> constraints; // PRIMARY KEY (...), UNIQUE (...)
};

// Every table of the account set, in creation order.
const std::vector<TableDef>& AccountSetTables();

// SQL of one migration per schema version (index 0 = version 1).
const std::vector<std::string>& AccountSetMigrations();

// The CREATE TABLE statement and the rounding triggers of one table.
std::string CreateTableSql(const TableDef& table);
std::string RoundingTriggersSql(const TableDef& table);
// The table's rounding update trigger made again so that it tests only the columns an update
// changed; runs again over its own work.
std::string ChangedColumnsRoundingTriggerSql(const std::string& tableName);
// The same over some of a table's columns (a description with only those), under a name of its
// own: a table whose columns are written in groups gets one trigger per group, so that an update
// of one group tests only that group's columns.
std::string ChangedColumnsRoundingTriggerSql(const TableDef& table, const std::string& triggerName);
// The table's changed-columns rounding update trigger as two, one for its first 32 columns and one
// (_round_update_high) for the rest, each rounding the whole row when it fires: an update that
// writes only columns of the first group then reads only the old values that trigger compares.
// Runs again over its own work.
std::string WideTableRoundingTriggersSql(const std::string& tableName);
