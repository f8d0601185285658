#include "server/sql/ClientSqlAuthorizer.h"

#include <sqlite3.h>

#include <cstring>
#include <strings.h>

namespace {

const ClientSqlRules kDefaultRules;
thread_local const ClientSqlRules* activeRules = nullptr;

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

bool IsOwn(const ClientSqlRules& rules, const char* name)
{
    return name && rules.OwnObjects && rules.OwnObjects->contains(QByteArray(name).toLower());
}

// Creating, dropping or altering a schema object: refused where it names one of the server's own
// objects, or puts a trigger on one of its tables. New tables, views and indexes of the client's
// own (SELECT ... INTO, temporary tables) stay allowed.
bool ChangesOwnSchema(const ClientSqlRules& rules, int action, const char* arg1, const char* arg2)
{
    switch (action) {
    case SQLITE_ALTER_TABLE:  // arg1 the database, arg2 the table
        return IsOwn(rules, arg2);
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:  // arg1 the trigger, arg2 its table
        return IsOwn(rules, arg1) || IsOwn(rules, arg2);
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_VTABLE:  // arg1 the object
        return IsOwn(rules, arg1);
    default:
        return false;
    }
}

bool IsSchemaListing(const char* table)
{
    return strcasecmp(table, "sqlite_master") == 0 || strcasecmp(table, "sqlite_schema") == 0 ||
           strcasecmp(table, "sqlite_temp_master") == 0;
}

// Before login the text may only read what the login wizard reads.
int BeforeLoginDecision(const ClientSqlRules& rules, int action, const char* arg1, const char* arg2,
                        const char* database)
{
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        if (arg1 && IsSchemaListing(arg1))
            return SQLITE_OK;
        return arg1 && database && strncasecmp(arg1, "QuillDataBase", 13) == 0 &&
                       rules.ListSchema.compare(database, Qt::CaseInsensitive) == 0
                   ? SQLITE_OK
                   : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return arg2 && strcasecmp(arg2, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

int ClientAuthorizer(void*, int action, const char* arg1, const char* arg2, const char* database, const char*)
{
    const ClientSqlRules& rules = CurrentClientSqlRules();
    if (rules.BeforeLogin)
        return BeforeLoginDecision(rules, action, arg1, arg2, database);
    if (ChangesOwnSchema(rules, action, arg1, arg2))
        return SQLITE_DENY;
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        // arg1 is the pragma's name, arg2 its argument (null when it only reads).
        return arg2 == nullptr || (arg1 && IsListingPragma(arg1)) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return arg2 && strcasecmp(arg2, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

}  // namespace

ClientSqlRulesScope::ClientSqlRulesScope(const ClientSqlRules& rules) : previous_(activeRules)
{
    activeRules = &rules;
}

ClientSqlRulesScope::~ClientSqlRulesScope()
{
    activeRules = previous_;
}

const ClientSqlRules& CurrentClientSqlRules()
{
    return activeRules ? *activeRules : kDefaultRules;
}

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
