#pragma once
// The limits on SQL text that comes from a client: no ATTACH or DETACH, no extension loading,
// and no PRAGMA that sets anything (reading a setting and the schema-listing pragmas such as
// table_info stay allowed). SQLite consults the authorizer while it prepares a statement.
//
// On top of these fixed limits the session sets the rules of its caller (ClientSqlRulesScope):
// before an operator has logged in only the account-set lists and the schema listing may be read;
// the server's own tables are written only as the write policy allows (ClientWritePolicy.h); the
// server's own schema objects may never be altered, dropped or shadowed, and no index, trigger or
// view of the client's may name one of its tables; results have a size limit.

#include "server/schema/WriteGuards.h"

#include <QByteArray>
#include <QSet>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

struct ClientSqlRules {
    // Before login: SELECT only, reading nothing but the schema listing (sqlite_master, which the
    // sysobjects translation reads) and the account-set lists (tables "QuillDataBase..." of the
    // schema ListSchema). Maintenance commands and procedure calls are refused too.
    bool BeforeLogin = false;
    // Where the master database's tables are read: "main" on the master connection itself,
    // "Master" where it is attached to an account set.
    QByteArray ListSchema = QByteArrayLiteral("main");
    // Lower-case names of the tables, views, triggers and indexes the server's schema creates;
    // null: none protected (text run on scratch databases).
    const QSet<QByteArray>* OwnObjects = nullptr;
    // A result of more rows, or of more bytes as a data packet encodes it, fails instead of being
    // built whole (0: no limit); the reason is left in LimitReached.
    qint64 MaxResultRows = 0;
    qint64 MaxResultBytes = 0;
    mutable QString LimitReached;
};

// Makes `rules` the rules of the client text that this thread runs while the scope lives; scopes
// nest (a procedure called from client text sets its own and restores the caller's).
class ClientSqlRulesScope {
public:
    explicit ClientSqlRulesScope(const ClientSqlRules& rules);
    ~ClientSqlRulesScope();
    ClientSqlRulesScope(const ClientSqlRulesScope&) = delete;
    ClientSqlRulesScope& operator=(const ClientSqlRulesScope&) = delete;

private:
    const ClientSqlRules* previous_;
};

// The rules in force on this thread (the defaults when no scope is open).
const ClientSqlRules& CurrentClientSqlRules();

// Installs the limits on db for the connection's life, and switches extension loading off for
// good. They apply only while a ClientSqlAuthorizerGuard for db is open on this thread, so the
// server's own statements on the connection go unchecked. Installed once, the authorizer stays:
// installing one makes SQLite prepare every statement of the connection again.
void InstallClientSqlAuthorizer(sqlite3* db);

// While it lives, every statement db prepares on this thread is checked against the limits and
// the current rules: the runner's own prepares, and SQLite's prepare again of a statement whose
// schema changed, which happens inside a step. So a guard spans a client statement from its
// prepare to its last step. Guards nest.
class ClientSqlAuthorizerGuard {
public:
    explicit ClientSqlAuthorizerGuard(sqlite3* db);

private:
    TClientTextScope scope_;
};

// Inside a guard, the server's own statements (the unit of work a batch opens) go unchecked while
// this lives.
class ClientSqlAuthorizerPause {
public:
    explicit ClientSqlAuthorizerPause(sqlite3* db);

private:
    TClientTextScope scope_;
};

// sqlite3_prepare_v2 of client text, inside a guard. On a connection that has no authorizer yet
// it installs one and prepares again, so no client text is ever prepared unchecked. A view or
// trigger whose text names a server table is refused (SQLITE_AUTH) once parsed.
int PrepareClientSql(sqlite3* db, const QByteArray& sql, sqlite3_stmt** stmt, const char** tail);

// Why the last client statement on db failed: the server's rule that refused it (naming the
// table concerned), or SQLite's message.
QString ClientSqlError(sqlite3* db);

// What the authorizer's decisions depend on besides the statement: a statement prepared under
// one set of rules runs again only under rules of the same scope.
QByteArray AuthorizerScopeOf(const ClientSqlRules& rules);
