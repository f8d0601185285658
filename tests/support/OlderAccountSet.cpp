/*
 * Produces an account set one migration behind the current schema, ready for an upgrade test. It
 * runs the earlier migrations on a new file, copies the login tables from the standard set, lists
 * the set in the master database and stores the administrator's password. The standard set must
 * exist beforehand, since its file is the source of the copy.
 */
#include "support/OlderAccountSet.h"

#include "server/accountset/PasswordStore.h"
#include "server/schema/AccountSetTables.h"
#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Storage.h"
#include "support/ServerFixture.h"

namespace {

void WriteEarlierMigrations(const QString& path)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(path, true);
    RegisterTextCollation(db->Handle());
    RegisterRoundingFunctions(db->Handle());
    const std::vector<std::string>& migrations = AccountSetMigrations();
    // Drops the last step, so the list must hold at least one. With nine migrations, eight run and
    // user_version becomes 8, leaving the ninth to the upgrade.
    std::vector<std::string> earlier(migrations.begin(), migrations.end() - 1);
    for (const std::string& step : earlier)
        ExecSql(db->Handle(), step);
    db->Exec(QString("PRAGMA user_version = %1").arg(earlier.size()));
}

void CopyLoginTables(const QString& path, const QString& standardSet)
{
    auto db = TDatabase::Open(path, false);
    PrepareStoredAccountSetConnection(db->Handle());
    const TLedgerWriting writing(db->Handle());
    db->Query("ATTACH DATABASE ? AS src", {standardSet});
    for (const QString& table : {"AAAAAHJ", "AAAAAHA", "AAAAAGH", "AAAAAGE"}) {
        QStringList columns;
        // The columns are read from the older table, so one that only the last migration adds is
        // not asked for. Naming them also makes their order in the two files irrelevant.
        for (const QVariantList& column : db->Query("SELECT name FROM pragma_table_info(?)", {table}))
            columns << "[" + column[0].toString() + "]";
        db->Exec("INSERT INTO main.[" + table + "] (" + columns.join(',') + ") SELECT " + columns.join(',')
                 + " FROM src.[" + table + "]");
    }
    db->Exec("DETACH DATABASE src");
}

}  // namespace

void WriteOlderAccountSet(const TServerFixture& fixture, const QString& dbName, const QString& caption,
                          const QString& adminPassword)
{
    const TStorage storage(fixture.DataDir());
    const QString path = storage.AccountSetPath(dbName);
    WriteEarlierMigrations(path);
    CopyLoginTables(path, storage.AccountSetPath(TServerFixture::kDbName));
    storage.OpenMaster()->Query("INSERT INTO QuillDataBaseCW (DBCaption, DBName) VALUES (?, ?)", {caption, dbName});
    PasswordStore::SetPassword(*PasswordStore::Open(fixture.DataDir()), dbName, TServerFixture::kAdminId,
                               adminPassword);
}
