#pragma once
// The functions that translated client SQL text calls on SQLite, and the hook through which the
// server adds its own scalar functions (the client calls them as dbo.<name>(...)).
//
// Built in: LEN (trailing blanks ignored), sqlsrv_left, sqlsrv_right, GETDATE (local time
// "YYYY-MM-DD HH:MM:SS.mmm"), CHARINDEX (without regard to case), ISNUMERIC, OBJECT_ID,
// OBJECTPROPERTY, sqlsrv_plus and the conversions (see SqlTranslator.h), the date functions
// (DATEADD, DATEDIFF, DATEPART, DATENAME, YEAR, MONTH, DAY, ISDATE; SqlDates.h), STR, REPLICATE,
// SPACE, STUFF, PATINDEX, DATALENGTH (bytes in the client's code page), ASCII, CHAR, UNICODE,
// NCHAR, ROUND (with its third argument), FLOOR, CEILING, SIGN, POWER, SQUARE, SQRT, and like() with the client's
// pattern rules: % and _, [abc], [a-f], [^abc], an optional escape character, letters compared
// without regard to case. SUBSTRING, LTRIM, RTRIM, REPLACE, UPPER, LOWER, ABS are SQLite's.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

struct sqlite3;

// A scalar function: the connection it runs on and its arguments (null, qlonglong, double,
// QString or QByteArray). It returns null, a number, a Boolean, a text or bytes; an exception it
// raises fails the statement with its message.
using SqlScalarFunction = std::function<QVariant(sqlite3* db, const QVariantList& args)>;

// Adds a function for every connection that RegisterSqlServerFunctions prepares afterwards, so
// call it at start-up. argCount -1 accepts any number of arguments. A later registration of the
// same name and count replaces the earlier one.
void RegisterSqlFunction(const QString& name, int argCount, SqlScalarFunction function);

// Installs the built-in functions and every function given to RegisterSqlFunction on db, and the
// authorizer that client text runs under (InstallClientSqlAuthorizer). Returns false (and leaves
// the connection usable) when SQLite refuses one of them.
bool RegisterSqlServerFunctions(sqlite3* db);

// How the server writes a number as text: the shortest form that reads back to the same value,
// without a trailing ".0" (500, 1234.5, 0.25).
QString SqlNumberText(double value);
