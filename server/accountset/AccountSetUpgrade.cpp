/*
 * Matches the requested script name, runs the branch for it and turns a standard exception thrown
 * on the way into a status and an error text. The table upgrade first writes a backup, then
 * changes schema and version text in one unit, while the procedure scripts demand tables that are
 * already up to date. The creating script accepts only a database whose stored schema version is
 * 0.
 */
#include "server/accountset/AccountSetUpgrade.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/accountset/PasswordStore.h"
#include "server/schema/Schema.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

namespace {

const QStringList kScripts{"UpgradeCWTab", "UpgradeCWPro", "CreateCWTab", "CreateCWPro"};

QString VersionText()
{
    return QString::fromLatin1(kDatabaseVersion);
}

// A restorable copy first, under a name that says what it was taken for.
void BackupBeforeUpgrade(TDatabase& set, const TScriptRun& run)
{
    const QString name = run.DBName + "-升级前" + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString why;
    // A status other than Done stops the upgrade here, before a table has changed.
    if (WriteNewAccountSetBackup(set.Handle(), run.DataDir, name, nullptr, &why, run.Hashes) != BackupStatus::Done)
        throw EStorageError(("The backup before the upgrade failed: " + why).toStdString());
}

void UpgradeTables(TDatabase& set, const TScriptRun& run)
{
    // The backup has to come before the unit opens, so that it holds the set with its old schema.
    BackupBeforeUpgrade(set, run);
    TUnitOfWork unit(set.Handle(), "upgrade the account set");
    UpgradeAccountSetSchema(set.Handle());
    WriteSystemValue(set.Handle(), "TabVersion", VersionText());
    unit.Commit();
}

void UpgradeProcedures(TDatabase& set)
{
    // The procedure version may not run ahead of the tables: a stored schema 3 against a current 4
    // throws, an equal one passes.
    if (StoredSchemaVersion(set.Handle()) < AccountSetSchemaVersion())
        throw EStorageError("The tables of the account set must be upgraded first");
    WriteSystemValue(set.Handle(), "ProVersion", VersionText());
}

// A linked product's database gets the schema and what a new set holds, and is listed as ours,
// all in one unit: the master list is attached to the set's connection.
void CreateTables(TDatabase& set, TDatabase& passwords, const TScriptRun& run)
{
    if (StoredSchemaVersion(set.Handle()) != 0)
        throw EStorageError("The database holds the tables of these books already");
    NewAccountSetOptions options;
    options.dbName = run.DBName;
    options.caption = run.Caption;
    options.companyName = run.Caption;
    // Loaded before the unit starts, so an unreadable or malformed chart file throws while the
    // database is still unchanged. The chart is the default one of the options, as none is chosen
    // here.
    const Chart chart = LoadChart(DefaultResourceDir(), options.chartName);
    TUnitOfWork unit(set.Handle(), "create the tables of these books");
    UpgradeAccountSetSchema(set.Handle());
    InitializeAccountSet(set.Handle(), options, chart);
    // A database that is listed already keeps its row and its caption.
    if (set.Scalar("SELECT count(*) FROM Master.QuillDataBaseCW WHERE lower(trim(DBName)) = lower(trim(?))",
                   {run.DBName}).toInt() == 0)
        set.Query("INSERT INTO Master.QuillDataBaseCW (DBCaption, DBName) VALUES (?, ?)", {run.Caption, run.DBName});
    PasswordStore::Forget(passwords, run.DBName);
    PasswordStore::GiveFirstPasswords(passwords, run.DBName, {QStringLiteral("00000")}, run.AdminPassword, {});
    unit.Commit();
}

}  // namespace

bool IsDatabaseScript(const QString& name)
{
    return kScripts.contains(name.trimmed(), Qt::CaseInsensitive);
}

int RunDatabaseScript(TDatabase& set, TDatabase& passwords, const TScriptRun& run, QString* error)
{
    const QString script = run.Script.trimmed();
    // An unknown name returns with *error untouched. Past this test the final else below can only
    // mean "CreateCWTab".
    if (!IsDatabaseScript(script))
        return ScriptStatus::Missing;
    try {
        if (script.compare("UpgradeCWTab", Qt::CaseInsensitive) == 0)
            UpgradeTables(set, run);
        else if (script.compare("UpgradeCWPro", Qt::CaseInsensitive) == 0 ||
                 script.compare("CreateCWPro", Qt::CaseInsensitive) == 0)
            UpgradeProcedures(set);
        else
            CreateTables(set, passwords, run);
        return ScriptStatus::Done;
    } catch (const std::exception& e) {
        // The caller may pass null for error and rely on the status alone.
        if (error)
            *error = QString::fromUtf8(e.what());
        return ScriptStatus::Failed;
    }
}
