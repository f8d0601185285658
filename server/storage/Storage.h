#pragma once
// Where the server keeps its data: the master database (master.db, the account-set list) and one
// SQLite file per account set, all in the data folder given on the command line.

#include "server/storage/Database.h"

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

class TStorage {
public:
    explicit TStorage(const QString& dataDir);

    const QString& DataDir() const { return Dir; }
    QString MasterPath() const;
    // The file of an account set; empty for a name that cannot be a file name of ours.
    QString AccountSetPath(const QString& dbName) const;

    // A database name may name a file only when it is a plain name: letters (any script),
    // digits, '_' and '-', at most 64 characters, not starting with '-', and none of the server's
    // own files.
    static bool IsSafeDatabaseName(const QString& dbName);
    // The names of the server's own files in the data folder: master.db, sessions.db and the
    // password store passwords.db.
    static bool IsServerFileName(const QString& dbName);

    // Creates the data folder and the master database when missing. True on the first start,
    // when there was no master database yet.
    bool Initialise() const;
    // The server's own session records (sessions.db), out of reach of client SQL text.
    std::unique_ptr<TDatabase> OpenSessionStore() const;
    // A prepared connection to the master database.
    std::unique_ptr<TDatabase> OpenMaster() const;
    // The DBName of the master list that equals `name` without regard to case, or else of a linked
    // product's list (a set the login wizard may convert); empty when no list has such a set.
    static QString FindListedDatabase(TDatabase& master, const QString& name);
    // The DBName of the master list's row `id`; empty when there is none.
    static QString ListedDatabaseOfId(TDatabase& master, int id);
    // The caption the master list (or else a linked product's list) gives the set `dbName`; empty
    // when it is not listed.
    static QString ListedCaption(TDatabase& master, const QString& dbName);
    // A prepared connection to a listed account set, with the master database attached as
    // "Master". An older set is not migrated (see PrepareStoredAccountSetConnection). Throws EStorageError when the set is not listed or its file is missing.
    std::unique_ptr<TDatabase> OpenAccountSet(TDatabase& master, const QString& dbName) const;
    // Up to `count` more connections to an open set that only read, each inside a read
    // transaction: what they read is the set as it stood at one moment, whatever is committed
    // meanwhile. They begin reading while a connection of their own holds the write lock, so that
    // no commit falls between them; only the first when a writer holds the lock now (none is
    // waited for).
    static std::vector<std::unique_ptr<TDatabase>> OpenAccountSetSnapshots(const TDatabase& set, int count);
    // The same on readers made before (connections of the set that only read, outside any
    // transaction): how many of them, from the first, now read the set as it stood at one moment.
    static size_t BeginSharedSnapshot(const TDatabase& set, const std::vector<std::unique_ptr<TDatabase>>& readers);
    // A connection of the set that only reads, outside any transaction.
    static std::unique_ptr<TDatabase> OpenAccountSetReader(const TDatabase& set);

private:
    QString Dir;
};

// The snapshot readers of one session's account set, for the lists it sends a packet at a time.
// Readers are kept from one list to the next: a connection made again for each list would map
// the file, read the schema and fault in every page it touches once more. A reader goes to one
// list at a time.
class TSnapshotReaders {
public:
    struct TTaken {
        std::vector<std::unique_ptr<TDatabase>> Readers;
        int Generation = 0;
    };
    // Up to `count` readers of the set on one snapshot, as OpenAccountSetSnapshots makes them,
    // kept ones first.
    TTaken Take(const TDatabase& set, int count);
    // Ends the readers' transaction and keeps them for the next list, unless the set was closed
    // since they were taken.
    void Give(TTaken taken);
    // The session's set closes: the kept readers go, and those out in lists are not kept.
    void Clear();

private:
    void Keep(std::vector<std::unique_ptr<TDatabase>> readers, int generation);
    std::mutex Lock;
    std::vector<std::unique_ptr<TDatabase>> Kept;
    int Generation = 0;
};
