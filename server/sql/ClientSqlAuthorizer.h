#pragma once
// The limits on SQL text that comes from a client: no ATTACH or DETACH, no extension loading,
// and no PRAGMA that sets anything (reading a setting and the schema-listing pragmas such as
// table_info stay allowed). SQLite consults the authorizer while it prepares a statement.

struct sqlite3;

// Installs the limits on db until RemoveClientSqlAuthorizer; also switches extension loading off
// for good.
void InstallClientSqlAuthorizer(sqlite3* db);
void RemoveClientSqlAuthorizer(sqlite3* db);

// Installs the limits for its lifetime; the runner holds one while it prepares client text.
// A connection has one authorizer at a time: the guard replaces any other and leaves none.
class ClientSqlAuthorizerGuard {
public:
    explicit ClientSqlAuthorizerGuard(sqlite3* db);
    ~ClientSqlAuthorizerGuard();
    ClientSqlAuthorizerGuard(const ClientSqlAuthorizerGuard&) = delete;
    ClientSqlAuthorizerGuard& operator=(const ClientSqlAuthorizerGuard&) = delete;

private:
    sqlite3* db_;
};
