#pragma once
// The files of an account set in the data folder, and the steps that list or unlist a set
// together with its file. A step that renames or removes a set's file while its master row
// changes leaves a marker "<DBName>.db.pending" beside the file for its duration; when a server
// stopped in the middle, its next start settles each marker: a file whose set is not listed is
// removed, a listed one stays.

#include "server/storage/Storage.h"

#include <QString>
#include <QStringList>

// <file>, <file>-wal, <file>-shm and <file>-journal.
void RemoveDatabaseFileSet(const QString& file);

// fsync of a file and of its folder, so a rename that follows survives a power cut.
bool SyncFile(const QString& file);
bool SyncFolder(const QString& folder);

class TPendingSetFile {
public:
    // Writes the marker of the set's file (synced).
    explicit TPendingSetFile(const QString& file);
    // Removes the marker: the step is over, whatever became of it.
    ~TPendingSetFile();
    TPendingSetFile(const TPendingSetFile&) = delete;
    TPendingSetFile& operator=(const TPendingSetFile&) = delete;

private:
    QString Marker;
};

// Called when the server starts, before any session: settles the markers left behind (an
// unlisted set's file and password hashes go), and removes the temporary files of unfinished
// creations and restores (".creating", ".restoring").
void SettleUnfinishedSetFiles(const TStorage& storage);

// True when the master list names the set (without regard to case).
bool IsListedSet(TDatabase& master, const QString& dbName);
