#pragma once
// Turns one statement of the client's SQL Server dialect into SQLite text. Batches (IF, BEGIN ...
// END, EXEC, several statements) are split by SqlBatch; this translates what is left, one
// statement or one IF condition at a time.
//
// What changes:
//  - ISNULL( -> IFNULL(; LEFT( / RIGHT( -> sqlsrv_left( / sqlsrv_right( (LEFT and RIGHT are join
//    keywords in SQLite); LEN, GETDATE, CHARINDEX, ISNUMERIC, OBJECT_ID, OBJECTPROPERTY are
//    functions registered by RegisterSqlServerFunctions.
//  - N'...' -> '...'; comments are dropped; literals and quoted names are copied unchanged, except
//    that a [name] holding a doubled "]]" is written as "name" (SQLite ends [...] at the first "]").
//  - dbo.X -> X, Master.dbo.X and Master..X -> <MasterSchema>.X (just X when MasterSchema is empty).
//  - sysobjects -> a derived table over sqlite_master (id = the object's name in lower case,
//    name, xtype/type 'U' for tables, 'V' views, 'TR' triggers, 'K' indexes).
//  - TOP n -> LIMIT n at the end of that SELECT; a member of a UNION/EXCEPT/INTERSECT becomes
//    SELECT * FROM (member LIMIT n).
//  - CAST/CONVERT: to a character type through sqlsrv_text (numbers in their shortest form, char
//    padded, varchar cut to its length, 30 when none is given; CONVERT's date styles 23, 102,
//    111, 112, 120, 121 applied to date texts); to decimal/numeric/money rounded half away from
//    zero to the scale (sqlsrv_round); to int types, float and bit through sqlsrv_int,
//    sqlsrv_float and sqlsrv_bit, which fail on a text that holds no such value; to date types
//    through sqlsrv_datetime, which fails on a text that is no date.
//  - DATEADD/DATEDIFF/DATEPART/DATENAME: the date-part word becomes a text ('day'); a word that
//    names no part is refused.
//  - #t and ##t -> temp."#t" (the session's own tables); CREATE TABLE text columns get the
//    server's collation; UPDATE/DELETE with an alias of a joined FROM, UPDATE/DELETE TOP (n),
//    table hints (dropped; INDEX(x) -> INDEXED BY x), syscolumns and INFORMATION_SCHEMA views.
//  - Comparisons whose operands are no columns, IN, BETWEEN, simple CASE, GROUP BY, ORDER BY
//    and DISTINCT items name the server's text collation (case and trailing blanks ignored).
//  - Binary + -> sqlsrv_plus(a, b), decided when it runs: two texts are joined, otherwise the
//    operands are added as numbers (a text that is no number fails the statement, as the client's
//    dialect does).
//  - Words reserved in SQLite but not in the client's dialect (Limit, Using, ...) used as names are
//    quoted.
//  - @@ROWCOUNT, @@TRANCOUNT and @variables -> parameters bound by the runner.
// LIKE keeps its form: RegisterSqlServerFunctions gives like() the client's pattern rules.

#include "server/sql/SqlTokenizer.h"

#include <QString>
#include <stdexcept>

// The longest client SQL text the server takes by default, in UTF-8 bytes.
inline constexpr qsizetype kDefaultMaxSqlTextBytes = 1024 * 1024;
// The memory the server keeps translations of texts in.
inline constexpr qsizetype kSqlTranslationCacheBytes = 32 * 1024 * 1024;

class TStatementCache;

struct SqlDialectOptions {
    // The schema under which the session reaches the master database ("Master.dbo.X"); empty when
    // the session's main database is the master database itself.
    QString MasterSchema = QStringLiteral("Master");
    // A longer text fails without being read (0: no limit).
    qsizetype MaxTextBytes = kDefaultMaxSqlTextBytes;
    // A WHILE loop fails its text after this many passes (all loops of the text together) or
    // when the text has run this long, so that no loop holds the session.
    qint64 MaxLoopPasses = 100000;
    qint64 MaxLoopMilliseconds = 60000;
    // Where the connection keeps the prepared statements of client text between texts; null: each
    // text prepares its own. The translation does not depend on it.
    TStatementCache* Statements = nullptr;
};

// Raised for text the translator cannot accept (unbalanced parentheses, an unsupported form).
class SqlSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString TranslateSqlStatement(SqlTokens tokens, const SqlDialectOptions& options = {});
QString TranslateSqlStatement(const QString& text, const SqlDialectOptions& options = {});

// The name of the bound parameter that stands for @@ROWCOUNT.
inline constexpr const char* kRowCountParameter = ":sqlsrv_rowcount";
// And the one for @@TRANCOUNT.
inline constexpr const char* kTranCountParameter = ":sqlsrv_trancount";
