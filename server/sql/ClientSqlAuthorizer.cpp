#include "server/sql/ClientSqlAuthorizer.h"

#include "server/sql/ClientWritePolicy.h"
#include "server/sql/SqlTokenizer.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>
#include <strings.h>

namespace {

const ClientSqlRules kDefaultRules;
thread_local const ClientSqlRules* activeRules = nullptr;

// How often the limits were applied on this thread: a prepare that leaves it unchanged ran on a
// connection without the authorizer.
thread_local quint64 checksApplied = 0;
// Why the authorizer last refused a client statement on this thread, when the refusal is one
// of the server's rules rather than a fixed limit; cleared when a client statement begins.
thread_local QString refusal;
// The statement being prepared creates a view or a trigger: its text is read for the tables it
// names once SQLite has parsed it.
thread_local bool createsViewOrTrigger = false;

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
// objects, or puts a trigger or an index on one of its tables (a view or trigger that only names
// one in its body is refused once the statement is parsed, ObjectNamesOwnTable). New tables,
// views, triggers and indexes of the client's own (SELECT ... INTO, temporary tables) stay
// allowed.
bool ChangesOwnSchema(const ClientSqlRules& rules, int action, const char* arg1, const char* arg2)
{
    switch (action) {
    case SQLITE_ALTER_TABLE:  // arg1 the database, arg2 the table
        return IsOwn(rules, arg2);
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER:  // arg1 the trigger, arg2 its table
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:  // arg1 the index, arg2 its table
        return IsOwn(rules, arg1) || IsOwn(rules, arg2);
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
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

int Refuse(const QString& why)
{
    refusal = why;
    return SQLITE_DENY;
}

// A write of a server table by the client's text, unless the write policy lists it. What the
// server's own triggers write on the way is theirs to decide.
bool WritesOutsidePolicy(const ClientSqlRules& rules, int action, const char* table, const char* column,
                         const char* trigger)
{
    if (!IsOwn(rules, table) || IsOwn(rules, trigger))
        return false;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        return !ClientMayInsertOrDelete(table);
    case SQLITE_UPDATE:
        return !ClientMayUpdate(table, column);
    default:
        return false;
    }
}

int ClientAuthorizer(void* db, int action, const char* arg1, const char* arg2, const char* database,
                     const char* trigger)
{
    if (!ClientTextRunning(static_cast<const sqlite3*>(db)))
        return SQLITE_OK;
    ++checksApplied;
    const ClientSqlRules& rules = CurrentClientSqlRules();
    if (rules.BeforeLogin)
        return BeforeLoginDecision(rules, action, arg1, arg2, database);
    if (ChangesOwnSchema(rules, action, arg1, arg2))
        return Refuse(QStringLiteral("SQL text may not create, change or drop objects of the server's tables (%1)")
                          .arg(QString::fromUtf8(arg2 && IsOwn(rules, arg2) ? arg2 : arg1)));
    if (WritesOutsidePolicy(rules, action, arg1, arg2, trigger))
        return Refuse(ClientWriteRefusal(arg1, action == SQLITE_UPDATE ? arg2 : nullptr));
    switch (action) {
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
        createsViewOrTrigger = true;
        return SQLITE_OK;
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

// The first server table that a view or trigger the client creates names in its text.
QString OwnTableNamedIn(const ClientSqlRules& rules, const char* sql)
{
    for (const SqlToken& token : TokenizeSql(QString::fromUtf8(sql))) {
        if (token.Kind != SqlTokenKind::Word && token.Kind != SqlTokenKind::QuotedName)
            continue;
        const QString name = SqlNameOf(token);
        if (IsOwn(rules, name.toUtf8().constData()))
            return name;
    }
    return QString();
}

// A prepared CREATE VIEW or CREATE TRIGGER of the client's whose text names a server table: such
// an object would read or write that table on the next statement's behalf, whatever its name.
bool ObjectNamesOwnTable(sqlite3_stmt* stmt)
{
    const ClientSqlRules& rules = CurrentClientSqlRules();
    const QString table = stmt ? OwnTableNamedIn(rules, sqlite3_sql(stmt)) : QString();
    if (table.isEmpty())
        return false;
    Refuse(QStringLiteral("SQL text may not create a view or trigger that names the server's table %1").arg(table));
    return true;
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
    sqlite3_set_authorizer(db, ClientAuthorizer, db);
}

ClientSqlAuthorizerGuard::ClientSqlAuthorizerGuard(sqlite3* db) : scope_(db, true)
{
    refusal.clear();
}

ClientSqlAuthorizerPause::ClientSqlAuthorizerPause(sqlite3* db) : scope_(db, false) {}

namespace {

int PrepareChecked(sqlite3* db, const QByteArray& sql, sqlite3_stmt** stmt, const char** tail)
{
    const quint64 before = checksApplied;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), stmt, tail);
    if (checksApplied != before || !ClientTextRunning(db))
        return rc;
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
    InstallClientSqlAuthorizer(db);
    return sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), stmt, tail);
}

}  // namespace

int PrepareClientSql(sqlite3* db, const QByteArray& sql, sqlite3_stmt** stmt, const char** tail)
{
    refusal.clear();
    createsViewOrTrigger = false;
    const int rc = PrepareChecked(db, sql, stmt, tail);
    if (rc != SQLITE_OK || !createsViewOrTrigger || !ClientTextRunning(db) || !ObjectNamesOwnTable(*stmt))
        return rc;
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
    return SQLITE_AUTH;
}

QString ClientSqlError(sqlite3* db)
{
    return refusal.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : refusal;
}

QByteArray AuthorizerScopeOf(const ClientSqlRules& rules)
{
    return (rules.BeforeLogin ? QByteArrayLiteral("before login ") : QByteArrayLiteral("logged in ")) + rules.ListSchema +
           ' ' + QByteArray::number(quintptr(rules.OwnObjects), 16);
}
