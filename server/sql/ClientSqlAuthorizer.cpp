#include "server/sql/ClientSqlAuthorizer.h"

#include <sqlite3.h>

#include <cstring>
#include <strings.h>

namespace {

// Pragmas that only list the schema or check the database; they take a table or index name.
bool IsListingPragma(const char* name)
{
    static const char* const listing[] = {"table_info",   "table_xinfo",       "index_list",   "index_info",
                                          "index_xinfo",  "foreign_key_list",  "foreign_key_check",
                                          "integrity_check", "quick_check",    "table_list"};
    for (const char* allowed : listing) {
        if (strcasecmp(name, allowed) == 0)
            return true;
    }
    return false;
}

// Operators' password hashes stay on the server: checked by the password procedure only.
bool IsPasswordColumn(const char* table, const char* column)
{
    return table && column && strcasecmp(table, "AAAAAHA") == 0 && strcasecmp(column, "Password") == 0;
}

int ClientAuthorizer(void*, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        // arg1 is the pragma's name, arg2 its argument (null when it only reads).
        return arg2 == nullptr || (arg1 && IsListingPragma(arg1)) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_READ:
        return IsPasswordColumn(arg1, arg2) ? SQLITE_IGNORE : SQLITE_OK;
    case SQLITE_UPDATE:
        return IsPasswordColumn(arg1, arg2) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_FUNCTION:
        return arg2 && strcasecmp(arg2, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

}  // namespace

void InstallClientSqlAuthorizer(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_set_authorizer(db, ClientAuthorizer, nullptr);
}

void RemoveClientSqlAuthorizer(sqlite3* db)
{
    sqlite3_set_authorizer(db, nullptr, nullptr);
}

ClientSqlAuthorizerGuard::ClientSqlAuthorizerGuard(sqlite3* db) : db_(db)
{
    InstallClientSqlAuthorizer(db_);
}

ClientSqlAuthorizerGuard::~ClientSqlAuthorizerGuard()
{
    RemoveClientSqlAuthorizer(db_);
}
