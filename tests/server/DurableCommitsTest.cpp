// Every database connection the server opens commits durably: what a save answered as done is on
// the disk. Each connection of the process is watched from its opening, and its settings are read
// as it closes, so a connection opened anywhere in the server is seen.
#include "server/storage/Database.h"
#include "support/ServerFixture.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct ClosedSchema {
    QString File;
    QString Schema;
    int Synchronous = -1;  // 0 off, 1 normal, 2 full, 3 extra
    QString JournalMode;
};

std::mutex seenLock;
std::vector<ClosedSchema> seen;

QString TextOf(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    QString text;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return text;
}

QStringList SchemasOf(sqlite3* db)
{
    QStringList names;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    return names;
}

// Reads the commit settings of every writable file schema of a connection that is closing.
int RecordOnClose(unsigned, void*, void* connection, void*)
{
    auto* db = static_cast<sqlite3*>(connection);
    for (const QString& schema : SchemasOf(db)) {
        const char* file = sqlite3_db_filename(db, schema.toUtf8().constData());
        if (!file || !*file || sqlite3_db_readonly(db, schema.toUtf8().constData()) == 1)
            continue;  // memory and read-only schemas commit nothing
        ClosedSchema closed{QFileInfo(QString::fromUtf8(file)).fileName(), schema,
                            TextOf(db, "PRAGMA \"" + schema + "\".synchronous").toInt(),
                            TextOf(db, "PRAGMA \"" + schema + "\".journal_mode")};
        std::lock_guard<std::mutex> hold(seenLock);
        seen.push_back(closed);
    }
    return 0;
}

int WatchConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, RecordOnClose, nullptr);
    return SQLITE_OK;
}

class WatchedConnections {
public:
    WatchedConnections()
    {
        seen.clear();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(WatchConnection));
    }
    ~WatchedConnections() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(WatchConnection)); }
};

}  // namespace

TEST(DurableCommits, EveryConnectionTheServerOpensWaitsForTheDisk)
{
    WatchedConnections watch;
    {
        TServerFixture fixture;
        fixture.Settings().CreateDemoOnFirstStart = true;  // the master list, password store, a new set
        fixture.Start();
        auto client = fixture.Connect();
        ASSERT_EQ(fixture.Login(*client, "DEMO", "00000", TServerFixture::kAdminPassword), 0);
        QVariantList backup{"CW", "DEMO", "durable", "", 99};
        client->GetAppServer()->Call(1216, backup);
        EXPECT_EQ(backup[4].toInt(), 0);
        client.reset();
        fixture.Stop();
    }
    QSet<QString> schemas;
    for (const ClosedSchema& closed : seen) {
        const QString name = closed.File + " as " + closed.Schema;
        SCOPED_TRACE(name.toStdString());
        schemas << name;
        EXPECT_GE(closed.Synchronous, 2);
        if (!closed.File.contains(".bak")) {  // a backup is one file without a log
            EXPECT_EQ(closed.JournalMode, "wal");
        }
    }
    for (const char* expected : {"master.db as main", "DEMO.db.creating as main", "DEMO.db as main",
                                 "master.db as Master", "passwords.db as main", "sessions.db as main"})
        EXPECT_TRUE(schemas.contains(expected))
            << expected << " not among " << QStringList(schemas.values()).join(", ").toStdString();
    // The backup is written under a part name of its own.
    EXPECT_TRUE(std::any_of(schemas.begin(), schemas.end(), [](const QString& name) {
        return name.startsWith("durable.bak.") && name.endsWith(".part as main");
    })) << QStringList(schemas.values()).join(", ").toStdString();
}

// A group's sync of the log on another thread still succeeds when its connection closes before
// it ends (the closing session of a client that left), and so does the first one, run at once.
TEST(DurableCommits, ASyncOfTheLogAsideOutlivesItsConnection)
{
    QTemporaryDir dir;
    auto db = TDatabase::Open(dir.filePath("aside.db"), true);
    db->Exec("CREATE TABLE t (x)");
    db->SetSyncEachCommit(false);
    db->Exec("INSERT INTO t VALUES (1)");
    EXPECT_TRUE(db->SyncLogAside().get());
    db->Exec("INSERT INTO t VALUES (2)");
    std::future<bool> aside = db->SyncLogAside();
    db.reset();
    EXPECT_TRUE(aside.get());
}
