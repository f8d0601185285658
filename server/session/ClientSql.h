#pragma once
// SQL text from the client (SQL Server dialect) run on a session's database: the status the
// client branches on and the rows of the final SELECT. "EXEC <procedure> args" reaches the
// session's stored procedures.

#include "platform/DataPacket.h"
#include "server/session/StatementWatch.h"
#include "server/sql/ClientSqlAuthorizer.h"

#include <QString>

class TSession;
class TDatabase;
struct sqlite3;

struct TClientSqlResult {
    int Status = -2;
    TDataPacket Rows;
};

enum class TClientSqlAccess { ReadWrite, ReadOnly };

// The limits every client text of a session runs under while the scope lives: the client rules
// of the authorizer and of result sizes, and the statement time limit.
class TClientSqlLimits {
public:
    TClientSqlLimits(TSession& session, TDatabase& db);
    // Raises EMethodError saying why when a statement was stopped or a result was too large.
    void Check() const;

private:
    ClientSqlRules Rules;
    ClientSqlRulesScope Ruled;
    TStatementWatch Watch;
};

TClientSqlResult RunClientSql(TSession& session, TDatabase& db, const QString& text,
                              TClientSqlAccess access = TClientSqlAccess::ReadWrite);
