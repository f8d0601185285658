#pragma once
// SQL text from the client (SQL Server dialect) run on a session's database: the status the
// client branches on and the rows of the final SELECT. "EXEC <procedure> args" reaches the
// session's stored procedures.

#include "platform/DataPacket.h"

#include <QString>

class TSession;
class TDatabase;

struct TClientSqlResult {
    int Status = -2;
    TDataPacket Rows;
};

enum class TClientSqlAccess { ReadWrite, ReadOnly };

TClientSqlResult RunClientSql(TSession& session, TDatabase& db, const QString& text,
                              TClientSqlAccess access = TClientSqlAccess::ReadWrite);
