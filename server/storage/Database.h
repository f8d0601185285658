#pragma once
// One SQLite connection of the server (WAL with durable commits, a busy timeout so concurrent sessions wait for each
// other's writes instead of failing) and short forms of TStatement for one-off queries.

#include "server/storage/Statement.h"
#include "server/storage/StatementCache.h"
#include "server/storage/StorageError.h"

#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <future>
#include <map>
#include <memory>

// Every commit of the connection's schema (main or an attached name) waits until it is on the disk,
// so that a save answered as done survives a power cut or a crash of the operating system.
void SetDurableCommits(sqlite3* db, const QString& schema = QStringLiteral("main"));

class TDatabase {
public:
    // Opens (creating when allowed) the file; throws EStorageError naming the file on failure.
    static std::unique_ptr<TDatabase> Open(const QString& path, bool create);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    sqlite3* Handle() const { return Db; }
    const QString& Path() const { return FilePath; }

    // Runs statements without results; throws EStorageError with SQLite's message.
    void Exec(const QString& sql);
    // Runs one statement with positional bindings (TStatement::Rows); returns the rows.
    QList<QVariantList> Query(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row (invalid when there is no row).
    QVariant Scalar(const QString& sql, const QVariantList& binds = {});
    int Changes() const;

    // Group commit. While a session's requests of one run wait, their commits may skip their own
    // sync (synchronous=NORMAL: written to the log, not yet on the disk) as long as nobody is told
    // they are done before SyncLog has made the log durable. Durable commits are the default.
    void SetSyncEachCommit(bool sync);
    bool SyncsEachCommit() const { return SyncEachCommit; }
    // Makes every commit written to the log durable (fdatasync of the WAL file); false when the
    // system refused.
    bool SyncLog();
    // The same sync on another thread: returns at once, and the future says whether everything
    // written to the log before the call is durable (what is written meanwhile may or may not be
    // covered). The first sync of a connection runs here through SQLite's own file, which also
    // makes the directory entry of a newly made log durable; later ones fdatasync a descriptor
    // of that same log, which stays in place while the connection is open.
    std::future<bool> SyncLogAside();
    // From now on, a commit that fills the log past SQLite's checkpoint size leaves the
    // checkpoint to RunDueCheckpoints (DeferCheckpoints in AccountSetCommits.h).
    void DeferCheckpoints();
    void RunDueCheckpoints();
    // Changes with every commit of the file (this connection's or another's); reading it opens
    // no transaction.
    quint32 DataVersion() const;

    // The prepared statements of client SQL text on this connection, kept between texts.
    TStatementCache& ClientStatements() { return KeptStatements; }
    // A statement of server code that a client asks for row by row, prepared once on this
    // connection: handed out rewound and without bindings. Its user resets it when done with it,
    // so that it holds no read open between requests.
    TStatement& Kept(const QString& sql);

private:
    TDatabase(sqlite3* db, const QString& path) : Db(db), FilePath(path) {}
    sqlite3* Db = nullptr;
    QString FilePath;
    bool SyncEachCommit = true;
    int LogForSyncs = -1;  // the log opened again for SyncLogAside, once SyncLog has synced it
    TStatementCache KeptStatements;
    std::map<QString, std::unique_ptr<TStatement>> KeptServerStatements;
};
