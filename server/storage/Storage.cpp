/*
 * Maps account-set names to files in one data folder, and opens and prepares the connections to
 * them and to the master database. A requested name is looked up in the master's lists first, and
 * only the listed spelling, once checked, becomes a path. Readers for long lists are further
 * query_only connections to a set's file, put into read transactions on the same commit.
 * TSnapshotReaders recycles them: Take begins the shared read, Give ends it, and a generation
 * number keeps readers taken before a Clear from coming back.
 */
#include "server/storage/Storage.h"

#include "server/schema/Schema.h"
#include "server/sql/SqlServerFunctions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

TStorage::TStorage(const QString& dataDir) : Dir(QDir(dataDir).absolutePath()) {}

QString TStorage::MasterPath() const
{
    return Dir + "/master.db";
}

bool TStorage::IsSafeDatabaseName(const QString& dbName)
{
    // Letters and digits of any script pass, Chinese ones too; a leading hyphen, a dot or a slash
    // does not, so "../x" cannot lead out of the folder.
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}_][\\p{L}\\p{N}_-]{0,63}$"));
    return plain.match(dbName).hasMatch() && !IsServerFileName(dbName);
}

bool TStorage::IsServerFileName(const QString& dbName)
{
    for (const char* own : {"master", "sessions", "passwords"})
        if (dbName.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TStorage::AccountSetPath(const QString& dbName) const
{
    if (!IsSafeDatabaseName(dbName))
        return QString();
    return Dir + "/" + dbName + ".db";
}

bool TStorage::Initialise() const
{
    if (!QDir().mkpath(Dir))
        throw EStorageError(("Cannot create the data folder " + Dir).toStdString());
    // Asked before OpenMaster, which creates the file; the connection it returns is closed at
    // once, as only its preparation is wanted.
    const bool firstStart = !QFile::exists(MasterPath());
    OpenMaster();
    return firstStart;
}

std::unique_ptr<TDatabase> TStorage::OpenSessionStore() const
{
    return TDatabase::Open(Dir + "/sessions.db", true);
}

std::unique_ptr<TDatabase> TStorage::OpenMaster() const
{
    std::unique_ptr<TDatabase> master = TDatabase::Open(MasterPath(), true);
    try {
        PrepareMasterConnection(master->Handle());
        RegisterSqlServerFunctions(master->Handle());
    } catch (const std::exception& e) {
        throw EStorageError(std::string("Cannot prepare the master database: ") + e.what());
    }
    return master;
}

namespace {

// The account-set lists that a linked product's installation keeps in the master database, with
// the columns of ours; the login wizard offers their sets for conversion to these books.
const QStringList kLinkedAccountSetLists{QStringLiteral("QuillDataBaseJX")};

QStringList LinkedListsPresent(TDatabase& master)
{
    QStringList present;
    for (const QString& list : kLinkedAccountSetLists)
        if (master.Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)", {list})
                .toInt() > 0)
            present.append(list);
    return present;
}

// The value of `column` of the first set of `list` named `name` without regard to case.
QString ListedValue(TDatabase& master, const QString& list, const char* column, const QString& name)
{
    // SQLite binds values, not names of tables or columns, so those two are written into the text
    // from constants of this code; the searched name is bound. Of several matches the lowest ID
    // wins.
    return master
        .Scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE lower(trim(DBName)) = lower(trim(?)) ORDER BY ID LIMIT 1")
                    .arg(QLatin1String(column), list),
                {name})
        .toString()
        .trimmed();
}

// Our list first, then the linked products' lists.
QString FindInLists(TDatabase& master, const char* column, const QString& name)
{
    // An empty value counts as not found: a set listed by us without a caption takes the caption
    // of a linked list, if one has it.
    const QString ours = ListedValue(master, QStringLiteral("QuillDataBaseCW"), column, name);
    if (!ours.isEmpty())
        return ours;
    for (const QString& list : LinkedListsPresent(master)) {
        const QString linked = ListedValue(master, list, column, name);
        if (!linked.isEmpty())
            return linked;
    }
    return QString();
}

}  // namespace

QString TStorage::FindListedDatabase(TDatabase& master, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return FindInLists(master, "DBName", trimmed);
}

QString TStorage::ListedDatabaseOfId(TDatabase& master, int id)
{
    // Asks our own list only, so a set known just from a linked list is not found by its ID; an
    // unknown ID gives an empty string.
    return master.Scalar("SELECT DBName FROM QuillDataBaseCW WHERE ID = ?", {id}).toString().trimmed();
}

QString TStorage::ListedCaption(TDatabase& master, const QString& dbName)
{
    return FindInLists(master, "DBCaption", dbName);
}

namespace {

// 1 << 30 is 1073741824 bytes, 1 GiB; SQLite reads what lies beyond it in a larger file the
// ordinary way.
constexpr qint64 kAccountSetMapBytes = qint64(1) << 30;

void PrepareSetConnection(TDatabase& set)
{
    PrepareStoredAccountSetConnection(set.Handle());
    RegisterSqlServerFunctions(set.Handle());
    // The books read many pages of a large set: mapped, they are read without a copy into each
    // session's page cache, and the sessions share them.
    set.Query(QStringLiteral("PRAGMA mmap_size = %1").arg(kAccountSetMapBytes));
}

}  // namespace

std::unique_ptr<TDatabase> TStorage::OpenAccountSet(TDatabase& master, const QString& dbName) const
{
    const QString listed = FindListedDatabase(master, dbName);
    if (listed.isEmpty())
        throw EStorageError(("No account set named " + dbName).toStdString());
    const QString path = AccountSetPath(listed);
    if (path.isEmpty())
        throw EStorageError(("Account set name " + listed + " cannot name a file").toStdString());
    // Creation is not allowed, so a listed set whose file is gone fails here instead of opening as
    // an empty database.
    std::unique_ptr<TDatabase> set = TDatabase::Open(path, false);
    try {
        PrepareSetConnection(*set);
    } catch (const std::exception& e) {
        throw EStorageError("Cannot prepare account set " + listed.toStdString() + ": " + e.what());
    }
    set->Query("ATTACH DATABASE ? AS Master", {MasterPath()});
    SetDurableCommits(set->Handle(), QStringLiteral("Master"));
    return set;
}

std::unique_ptr<TDatabase> TStorage::OpenAccountSetReader(const TDatabase& set)
{
    std::unique_ptr<TDatabase> reader = TDatabase::Open(set.Path(), false);
    PrepareSetConnection(*reader);
    reader->Exec("PRAGMA query_only = ON");
    return reader;
}

std::vector<std::unique_ptr<TDatabase>> TStorage::OpenAccountSetSnapshots(const TDatabase& set, int count)
{
    std::vector<std::unique_ptr<TDatabase>> readers;
    while (int(readers.size()) < std::max(count, 1))
        readers.push_back(OpenAccountSetReader(set));
    readers.resize(BeginSharedSnapshot(set, readers));
    return readers;
}

size_t TStorage::BeginSharedSnapshot(const TDatabase& set, const std::vector<std::unique_ptr<TDatabase>>& readers)
{
    // The first read of each opens its read transaction on the last commit.
    const auto begin = [](TDatabase& reader) {
        reader.Exec("BEGIN");
        reader.Exec("SELECT 1 FROM sqlite_schema LIMIT 1");
    };
    if (readers.empty())
        return 0;
    // BEGIN IMMEDIATE takes the file's one write lock, so no commit can fall between the first
    // reader's start and the last one's. The zero timeout gives up at once when a writer is busy,
    // rather than hold up the caller.
    std::unique_ptr<TDatabase> lock;
    if (readers.size() > 1) {
        lock = TDatabase::Open(set.Path(), false);
        sqlite3_busy_timeout(lock->Handle(), 0);
        if (sqlite3_exec(lock->Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            lock.reset();
    }
    // With four readers, the lock gives 4; without it only one begins, since a single reader has
    // no other to disagree with. The rest have no transaction, and callers must set them aside.
    const size_t begun = lock ? readers.size() : 1;
    for (size_t n = 0; n < begun; ++n)
        begin(*readers[n]);
    if (lock)
        lock->Exec("ROLLBACK");
    return begun;
}

TSnapshotReaders::TTaken TSnapshotReaders::Take(const TDatabase& set, int count)
{
    TTaken taken;
    {
        const std::lock_guard guard(Lock);
        std::erase_if(Kept, [&set](const std::unique_ptr<TDatabase>& reader) { return reader->Path() != set.Path(); });
        while (!Kept.empty() && int(taken.Readers.size()) < count) {
            taken.Readers.push_back(std::move(Kept.back()));
            Kept.pop_back();
        }
        taken.Generation = Generation;
    }
    // Opened without the lock, so other threads can take and give meanwhile.
    while (int(taken.Readers.size()) < std::max(count, 1))
        taken.Readers.push_back(TStorage::OpenAccountSetReader(set));
    const size_t begun = TStorage::BeginSharedSnapshot(set, taken.Readers);
    std::vector<std::unique_ptr<TDatabase>> unused;
    for (size_t n = begun; n < taken.Readers.size(); ++n)
        unused.push_back(std::move(taken.Readers[n]));
    taken.Readers.resize(begun);
    Keep(std::move(unused), taken.Generation);
    return taken;
}

void TSnapshotReaders::Give(TTaken taken)
{
    std::vector<std::unique_ptr<TDatabase>> ended;
    for (std::unique_ptr<TDatabase>& reader : taken.Readers) {
        // A reader whose COMMIT fails may still hold its read; it stays in taken and closes with
        // it.
        try {
            reader->Exec("COMMIT");  // ends the read, so the log can be checkpointed past it
            ended.push_back(std::move(reader));
        } catch (const std::exception&) {
            // not kept
        }
    }
    Keep(std::move(ended), taken.Generation);
}

void TSnapshotReaders::Keep(std::vector<std::unique_ptr<TDatabase>> readers, int generation)
{
    const std::lock_guard guard(Lock);
    if (generation != Generation)
        return;  // the readers go once the lock is released
    for (std::unique_ptr<TDatabase>& reader : readers)
        Kept.push_back(std::move(reader));
}

void TSnapshotReaders::Clear()
{
    // Declared before the guard, so it is destroyed after the unlock and the connections close
    // without holding up other threads.
    std::vector<std::unique_ptr<TDatabase>> dropped;
    const std::lock_guard guard(Lock);
    // Readers taken at generation 3 and given after this makes it 4 are closed by Keep instead of
    // kept.
    ++Generation;
    dropped.swap(Kept);
}
