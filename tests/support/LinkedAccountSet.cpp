/*
 * Builds a small linked product's account set for tests and reads it back as text. The writer
 * lists the set in the master database first, then creates the set's own file with two tables and
 * fixed rows. The reader opens that file again and flattens the same tables, so a test can compare
 * the rows before and after an operation.
 */
#include "support/LinkedAccountSet.h"

#include "server/storage/Database.h"
#include "server/storage/Storage.h"
#include "support/ServerFixture.h"

#include <QStringList>

namespace {

const QStringList kOwnTables{QStringLiteral("JxGoods"), QStringLiteral("JxStock")};

}  // namespace

// The set's tables are created without IF NOT EXISTS, so the dbName must be new; only the master
// list may already be there.
void WriteLinkedAccountSet(const TServerFixture& fixture, const QString& dbName, const QString& caption)
{
    const TStorage storage(fixture.DataDir());
    auto master = storage.OpenMaster();
    master->Exec("CREATE TABLE IF NOT EXISTS QuillDataBaseJX (ID INTEGER PRIMARY KEY, DBCaption TEXT NOT NULL DEFAULT '', "
                 "DBName TEXT NOT NULL UNIQUE, SetHide INTEGER, VirtualDir TEXT)");
    master->Query("INSERT INTO QuillDataBaseJX (DBCaption, DBName) VALUES (?, ?)", {caption, dbName});
    auto set = TDatabase::Open(storage.AccountSetPath(dbName), true);
    set->Exec("CREATE TABLE JxGoods (GoodsID TEXT PRIMARY KEY, GoodsName TEXT, Price REAL)");
    set->Exec("CREATE TABLE JxStock (GoodsID TEXT, Store TEXT, Quantity INTEGER)");
    set->Exec("INSERT INTO JxGoods VALUES ('G01', '衬衫', 89.5), ('G02', '长裤', 120)");
    set->Exec("INSERT INTO JxStock VALUES ('G01', '一号库', 40), ('G02', '一号库', 12)");
}

QStringList LinkedSetOwnRows(const TServerFixture& fixture, const QString& dbName)
{
    auto set = TDatabase::Open(TStorage(fixture.DataDir()).AccountSetPath(dbName), false);
    QStringList rows;
    for (const QString& table : kOwnTables)
        for (const QVariantList& row : set->Query("SELECT * FROM [" + table + "] ORDER BY rowid")) {
            // The stock row of G01 becomes "JxStock|G01|一号库|40".
            QStringList cells{table};
            for (const QVariant& cell : row)
                cells << cell.toString();
            rows << cells.join('|');
        }
    return rows;
}
