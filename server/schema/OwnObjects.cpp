/*
 * The names are read from sqlite_master after both kinds of database are prepared in memory, so
 * the objects of a new migration join the set with no list kept by hand. The first call does this
 * work and later calls return the same set.
 */
#include "server/schema/OwnObjects.h"

#include "server/schema/Schema.h"

#include <memory>
#include <stdexcept>

namespace {

using TConnection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// Builds a schema in memory and adds the names of its objects.
void CollectNames(void (*prepare)(sqlite3*), QSet<QByteArray>& names)
{
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK) {
        // A failed open can still hand back a handle, and nothing owns it yet.
        sqlite3_close(raw);
        throw std::runtime_error("cannot open an in-memory database to list the schema");
    }
    const TConnection db(raw, sqlite3_close);
    prepare(db.get());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite%'",
                           -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.get()));
    while (sqlite3_step(statement) == SQLITE_ROW)
        names.insert(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toLower());
    // Finalized before db closes, because sqlite3_close refuses a connection with an open
    // statement.
    sqlite3_finalize(statement);
}

QSet<QByteArray> ListOwnObjects()
{
    QSet<QByteArray> names;
    CollectNames(PrepareMasterConnection, names);
    CollectNames(PrepareAccountSetConnection, names);
    return names;
}

}  // namespace

const QSet<QByteArray>& OwnSchemaObjects()
{
    static const QSet<QByteArray> names = ListOwnObjects();
    return names;
}
