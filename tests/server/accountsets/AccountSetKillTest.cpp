// The server program killed at random moments of the steps that write account-set files: a
// backup, a restore, an upgrade, a creation and a deletion. After the restart each is whole or
// absent (a listed set always has its whole file, a backup is complete or not there), the set it
// worked from is untouched, and the start has removed every temporary file.
#include "platform/SocketConnection.h"
#include "server/accountset/AccountSetFiles.h"
#include "server/accountset/AccountSetUpgrade.h"
#include "server/accountset/PasswordStore.h"
#include "server/schema/Schema.h"
#include "server/storage/Storage.h"
#include "support/OlderAccountSet.h"
#include "support/ServerFixture.h"
#include "support/ServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>


#include <functional>
#include <thread>

namespace {

const QString kServerAdminPassword = QStringLiteral("kill-test-admin");
const QString kBulk = QStringLiteral("Bulk");
constexpr int kBulkRows = 150000;  // enough for each step to take a while
constexpr int kRuns = 30;

using TStep = std::function<int(AppServer&)>;

class AccountSetKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(ServerProgramPath()))
            GTEST_SKIP() << "QuillServerCW is not built";
        Fixture.CreateStandardAccountSet();
        Fixture.CreateSampleLines(kBulk, kBulkRows);
        Server.SetEnvironment("QUILL_SERVER_ADMIN_PASSWORD", kServerAdminPassword);
    }

    QString Dir() const { return Fixture.DataDir(); }
    QString SetFile(const QString& dbName) const { return TStorage(Dir()).AccountSetPath(dbName); }

    // A connection to the started server; logged in to dbName unless it is empty (the master
    // calls of the server administrator need no login).
    std::unique_ptr<TSocketConnection> Connect(const QString& dbName, const QString& password)
    {
        auto connection = Server.Connect();
        if (dbName.isEmpty()) {
            QVariantList master{"Master", 0, kDatabaseVersion};
            connection->GetAppServer()->Call(1207, master);
        } else {
            EXPECT_EQ(Fixture.Login(*connection, dbName, TServerFixture::kAdminId, password), 0);
        }
        return connection;
    }

    // Starts the server, runs the step (killing the server after delayMs unless negative) and
    // brings the server up and down again, so its start settles what the kill left. The step's
    // status, or 1 when the server died first.
    int Run(const QString& dbName, const QString& password, const TStep& step, int delayMs)
    {
        EXPECT_TRUE(Server.Start());
        int status = 1;
        {
            auto connection = Connect(dbName, password);
            std::thread killer = Server.KillAfter(std::chrono::milliseconds(delayMs));
            try {
                status = step(*connection->GetAppServer());
            } catch (const std::exception&) {
                // The server is gone.
            }
            if (killer.joinable())
                killer.join();
        }
        if (delayMs >= 0)
            Server.WaitForEnd();
        else
            Server.Stop();
        EXPECT_TRUE(Server.Start()) << "the server starts again after the kill";
        Server.Stop();
        return status;
    }

    // The step once unkilled (its status must be 0), then kRuns times killed at a random moment
    // of its length; check runs after each, with the run's number.
    void KillAtRandom(const std::function<void(int)>& prepare, const std::function<TStep(int)>& step,
                      const std::function<void(int)>& check, const QString& dbName = TServerFixture::kDbName,
                      const QString& password = TServerFixture::kAdminPassword,
                      const std::function<QString(int)>& dbOfRun = {})
    {
        const auto db = [&](int run) { return dbOfRun ? dbOfRun(run) : dbName; };
        prepare(0);
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(Run(db(0), password, step(0), -1), 0);
        const int lengthMs = std::max<int>(int(timer.elapsed()), 20);
        check(0);
        QRandomGenerator random(20261227);
        for (int run = 1; run <= kRuns; ++run) {
            SCOPED_TRACE(run);
            prepare(run);
            Run(db(run), password, step(run), int(random.bounded(lengthMs + lengthMs / 4)));
            check(run);
            EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
            if (HasFailure())
                return;
        }
    }

    // The temporary files of unfinished steps, anywhere in the data folder.
    QStringList Leftovers() const
    {
        QStringList left;
        for (const QString& folder : {Dir(), Dir() + "/Backup"})
            for (const QString& file : QDir(folder).entryList(QDir::Files))
                if (file.contains(".part") || file.contains(".pending") || file.contains(".creating")
                    || file.contains(".restoring"))
                    left << file;
        return left;
    }

    bool Listed(const QString& dbName) const
    {
        return TStorage(Dir()).OpenMaster()->Scalar("SELECT count(*) FROM QuillDataBaseCW WHERE DBName = ?",
                                                    {dbName}).toInt() == 1;
    }

    // The file opens, passes SQLite's integrity check and holds every sample line.
    static void ExpectWhole(const QString& path, int bulkRows = kBulkRows)
    {
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        auto db = TDatabase::Open(path, false);
        RegisterTextCollation(db->Handle());
        EXPECT_EQ(db->Scalar("PRAGMA integrity_check").toString(), "ok") << path.toStdString();
        if (bulkRows > 0) {
            EXPECT_EQ(db->Scalar("SELECT count(*) FROM [" + kBulk + "]").toInt(), bulkRows) << path.toStdString();
        }
    }

    // A listed set has its whole file and its passwords; an unlisted one has neither.
    void ExpectWholeOrAbsent(const QString& dbName, int bulkRows)
    {
        const bool hashes = !PasswordStore::HashesOf(*PasswordStore::Open(Dir()), dbName).isEmpty();
        if (Listed(dbName)) {
            ExpectWhole(SetFile(dbName), bulkRows);
            EXPECT_TRUE(hashes) << dbName.toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(SetFile(dbName))) << dbName.toStdString();
            EXPECT_FALSE(hashes) << dbName.toStdString();
        }
    }

    static TStep Backup(const QString& name)
    {
        return [name](AppServer& server) {
            QVariantList args{"CW", TServerFixture::kDbName, name, "Backup", 99};
            server.Call(1216, args);
            return args[4].toInt();
        };
    }
    QString BackupFile(const QString& name) const { return Dir() + "/Backup/" + name + ".bak"; }

    static TStep Create(const QString& dbName)
    {
        return [dbName](AppServer& server) {
            QVariantList args{"CW", "sa", kServerAdminPassword, dbName, dbName + "公司", "CW", 99};
            server.Call(1208, args);
            return args[6].toInt();
        };
    }

    TServerFixture Fixture;
    TServerProcess Server{Fixture.DataDir()};
};

TEST_F(AccountSetKill, AKilledBackupIsCompleteOrAbsent)
{
    const auto name = [](int run) { return QString("B%1").arg(run); };
    KillAtRandom([](int) {}, [&](int run) { return Backup(name(run)); },
                 [&](int run) {
                     if (QFile::exists(BackupFile(name(run)))) {
                         ExpectWhole(BackupFile(name(run)));
                         QFile::remove(BackupFile(name(run)));
                     } else {
                         EXPECT_NE(run, 0);
                     }
                     ExpectWhole(SetFile(TServerFixture::kDbName));
                 });
}

TEST_F(AccountSetKill, AKilledRestoreListsAWholeSetOrNothing)
{
    ASSERT_EQ(Run(TServerFixture::kDbName, TServerFixture::kAdminPassword, Backup("SOURCE"), -1), 0);
    const auto name = [](int run) { return QString("R%1").arg(run); };
    KillAtRandom(
        [](int) {},
        [&](int run) {
            return [dbName = name(run)](AppServer& server) {
                QVariantList path{0, QVariant()};
                server.Call(1226, path);
                QVariantList args{"CW", dbName, path[1].toString() + "\\Backup\\SOURCE", dbName + "账套", "Backup", 99};
                server.Call(1217, args);
                return args[5].toInt();
            };
        },
        [&](int run) {
            ExpectWholeOrAbsent(name(run), kBulkRows);
            EXPECT_TRUE(run > 0 || Listed(name(run)));
            // Each restored copy goes again, so the runs do not fill the disk.
            if (Listed(name(run))) {
                TStorage(Dir()).OpenMaster()->Query("DELETE FROM QuillDataBaseCW WHERE DBName = ?", {name(run)});
                PasswordStore::Forget(*PasswordStore::Open(Dir()), name(run));
                RemoveDatabaseFileSet(SetFile(name(run)));
            }
        });
}

TEST_F(AccountSetKill, AKilledCreationListsAWholeSetOrNothing)
{
    const auto name = [](int run) { return QString("N%1").arg(run); };
    KillAtRandom([](int) {}, [&](int run) { return Create(name(run)); },
                 [&](int run) {
                     ExpectWholeOrAbsent(name(run), 0);
                     EXPECT_TRUE(run > 0 || Listed(name(run)));
                 },
                 QString(), QString());
}

TEST_F(AccountSetKill, AKilledDeletionLeavesTheSetWholeOrGone)
{
    const auto name = [](int run) { return QString("D%1").arg(run); };
    KillAtRandom(
        [&](int run) {
            ASSERT_EQ(Run(QString(), QString(), Create(name(run)), -1), 0);
            Fixture.CreateSampleLines(kBulk, kBulkRows / 10, name(run));
        },
        [&](int run) {
            return [this, dbName = name(run)](AppServer& server) {
                const int id = TStorage(Dir()).OpenMaster()->Scalar("SELECT ID FROM QuillDataBaseCW WHERE DBName = ?",
                                                                    {dbName}).toInt();
                QVariantList args{"sa", kServerAdminPassword, id, 99};
                server.Call(1055, args);
                return args[3].toInt();
            };
        },
        [&](int run) {
            ExpectWholeOrAbsent(name(run), kBulkRows / 10);
            EXPECT_TRUE(run > 0 || !Listed(name(run)));
        },
        QString(), QString());
}

TEST_F(AccountSetKill, AKilledUpgradeLeavesTheOldVersionWholeOrTheNewOne)
{
    const QString password = QStringLiteral("old");
    const auto name = [](int run) { return QString("O%1").arg(run); };
    KillAtRandom(
        [&](int run) {
            WriteOlderAccountSet(Fixture, name(run), "旧账套", password);
            Fixture.CreateSampleLines(kBulk, kBulkRows, name(run));
        },
        [](int) {
            return [](AppServer& server) {
                QVariantList args{"CW", "Data", "UpgradeCWTab", "ZIP", 99, QVariant()};
                server.Call(1040, args);
                return args[4].toInt();
            };
        },
        [&](int run) {
            ExpectWhole(SetFile(name(run)));
            const int version = TDatabase::Open(SetFile(name(run)), false)->Scalar("PRAGMA user_version").toInt();
            EXPECT_TRUE(version == AccountSetSchemaVersion() || version == AccountSetSchemaVersion() - 1) << version;
            EXPECT_TRUE(run > 0 || version == AccountSetSchemaVersion());
            // The copy made before the upgrade is complete whenever it is there.
            for (const QString& copy : QDir(Dir() + "/Backup").entryList({name(run) + "-*.bak"}, QDir::Files)) {
                ExpectWhole(Dir() + "/Backup/" + copy);
                QFile::remove(Dir() + "/Backup/" + copy);
            }
            // The upgraded or the old set: either way gone again, so the runs do not fill the disk.
            TStorage(Dir()).OpenMaster()->Query("DELETE FROM QuillDataBaseCW WHERE DBName = ?", {name(run)});
            PasswordStore::Forget(*PasswordStore::Open(Dir()), name(run));
            RemoveDatabaseFileSet(SetFile(name(run)));
        },
        QString(), password, name);
}

}  // namespace
