#pragma once
// One unit of work: every change of several rows runs inside one, so it is written whole or not
// at all. The outermost unit of a connection is BEGIN IMMEDIATE … COMMIT (the write lock is taken
// at once, so a busy writer is waited for instead of failing halfway); a unit opened while a
// transaction is already open (another unit, or the savepoint of a client batch) is a SAVEPOINT
// … RELEASE inside it. Unless Commit() is called the unit rolls back what it did, and only that.
//
//     TUnitOfWork unit(db, "save the voucher");
//     ... writes ...
//     unit.Commit();

#include "server/storage/StorageError.h"

#include <string>

struct sqlite3;

class TUnitOfWork {
public:
    // When the outermost unit takes its write locks. BEGIN IMMEDIATE takes them on every file of
    // the connection, the attached ones too (an account set's Master list), so every unit of
    // every session would also wait for, and lock, that shared file. A unit whose first statement
    // writes the main file, before it reads anything, may leave the locks to it (AtFirstWrite):
    // that statement waits for a busy writer as BEGIN IMMEDIATE does, and the other files are
    // locked only if the unit uses them.
    enum class TLocks { AtBegin, AtFirstWrite };

    // Throws EStorageError naming the operation when the unit cannot be opened.
    TUnitOfWork(sqlite3* db, const char* operation, TLocks locks = TLocks::AtBegin);
    ~TUnitOfWork();
    TUnitOfWork(const TUnitOfWork&) = delete;
    TUnitOfWork& operator=(const TUnitOfWork&) = delete;

    // Keeps the unit's changes (for an inner unit: as part of the enclosing one). Throws
    // EStorageError naming the operation when that fails; the unit then still rolls back.
    void Commit();
    bool IsOutermost() const { return Outermost; }

    // For writers that must not run outside a unit: throws EStorageError naming the operation
    // when the connection has no open transaction.
    static void RequireOpen(sqlite3* db, const char* operation);

private:
    void Run(const char* sql, const char* what);

    sqlite3* Db;
    std::string Operation;
    bool Outermost;
    bool Done = false;
};
