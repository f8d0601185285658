// The account-set databases over the real transport: the backup list, backups and their deletion,
// restores with their checks, the demonstration backup, the upgrade of an older set, a linked
// product's set given these books' tables, creating and deleting sets with the server
// administrator, and the rights of each.
#include "support/LinkedAccountSet.h"
#include "support/OlderAccountSet.h"
#include "support/ServerFixture.h"

#include "platform/Gbk.h"
#include "server/accountset/AccountSet.h"
#include "server/accountset/AccountSetBackup.h"
#include "server/accountset/PasswordStore.h"
#include "server/schema/AccountSetTables.h"
#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

const QString kServerAdmin = QStringLiteral("sa");
// The server is given this password in SetUp. Creating a set (call 1208) and deleting one (call
// 1055) are checked against it, while the sets' own logins use other passwords.
const QString kServerAdminPassword = QStringLiteral("root-of-all");

// The tests talk to a started server through numbered calls. A call's results come back in its own
// argument list, so the helpers place 99 in the status slot first: a status the server left
// unwritten then cannot read as 0. What the calls did is checked apart from them, in the master
// list and in the files of the data folder.
class AccountSetDatabases : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are filled in before Start, so the server comes up with them. The delay
        // base of 40 ms keeps wrong passwords cheap here, and the test of the server administrator
        // relies on that same figure as its lower bound.
        Fixture.Settings().ServerAdminPassword = kServerAdminPassword;
        Fixture.Settings().DemoPassword = QStringLiteral("clerk");
        Fixture.Settings().LoginDelayBaseMs = 40;
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        // The operator's rights are a string of digits, here 300 zeros. The password matters to
        // the restore test, which logs into the restored copy with it.
        Fixture.AddOperator(TServerFixture::kDbName, "00001", "李娜", "lina-pass", false, QString(300, '0'));
    }

    // The list is taken by value, so a caller can pass a braced literal and the server still has a
    // list of its own to write into. The index of the status counts from 0 and differs between
    // calls: 4 for a backup, 5 for a restore, 6 for a creation.
    static int Call(AppServer& server, int id, QVariantList args, int status)
    {
        server.Call(id, args);
        return args[status].toInt();
    }
    // The root that the client must put before a folder, joined with a backslash. It is asked of
    // the server each time and is not the data folder's real path, which the tests take from
    // Fixture.DataDir().
    QString ServerPath(AppServer& server) const
    {
        QVariantList args{0, QVariant()};
        server.Call(1226, args);
        return args[1].toString();
    }
    // The answer is GBK text with one line per file. Splitting an empty text would give a list of
    // one empty string, so that case returns an empty list, which the isEmpty and size checks
    // depend on. A refused folder and an empty one look the same here.
    QStringList List(AppServer& server, const QString& folder) const
    {
        QVariantList args{"CW", folder, QVariant()};
        server.Call(1082, args);
        const QString text = FromGbk(args[2].toByteArray());
        return text.isEmpty() ? QStringList() : text.split("\r\n");
    }
    QStringList BackupNames(AppServer& server) const
    {
        QStringList names;
        // A line is the name, a bar and then the date, so section 0 is the name alone.
        for (const QString& line : List(server, ServerPath(server) + "\\Backup"))
            names << line.section('|', 0, 0);
        return names;
    }
    static int Backup(AppServer& server, const QString& name, const QString& db = TServerFixture::kDbName)
    {
        return Call(server, 1216, {"CW", db, name, "Backup", 99}, 4);
    }
    // The file is named without its extension: "good" stands for good.bak in the folder. The
    // caption is derived from the new name, so COPYSET is listed as COPYSET账套.
    int Restore(AppServer& server, const QString& file, const QString& dbName, const QString& folder = "Backup")
    {
        return Call(server, 1217, {"CW", dbName, ServerPath(server) + "\\" + folder + "\\" + file, dbName + "账套",
                                   "Backup", 99}, 5);
    }
    int ListedSets() const
    {
        // The database opened for the query lives until the end of the full expression, so the
        // count is already a plain int when it closes.
        return Master()->Scalar("SELECT count(*) FROM QuillDataBaseCW").toInt();
    }
    std::unique_ptr<TDatabase> Master() const
    {
        return TStorage(Fixture.DataDir()).OpenMaster();
    }
    // Every file of the data folder but the server's own stores, so a refused step shows any
    // file it left behind.
    QStringList SetFiles() const
    {
        QStringList files = QDir(Fixture.DataDir()).entryList(QDir::Files);
        // Matching by prefix also drops the side files SQLite may keep next to a store, such as
        // master.db-journal, which come and go without any set being created.
        files.removeIf([](const QString& f) { return f.startsWith("master.db") || f.startsWith("sessions.db")
                                                     || f.startsWith("passwords.db") || f.startsWith("server-"); });
        return files;
    }
    // Rows of every table of a set, in a stable order, as text.
    static QMap<QString, QStringList> Contents(TDatabase& set)
    {
        QMap<QString, QStringList> tables;
        // The table names come from the file itself, so a table that only one of two compared sets
        // has shows up as a difference. SQLite's internal tables are left out.
        for (const QVariantList& table :
             set.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
            const QString name = table[0].toString();
            QStringList rows;
            // Sorted here: a table without rowid has no rowid to order by.
            for (const QVariantList& row : set.Query("SELECT * FROM [" + name + "]")) {
                QStringList cells;
                for (const QVariant& cell : row)
                    cells << cell.toString();
                rows << cells.join('|');
            }
            rows.sort();
            tables.insert(name, rows);
        }
        return tables;
    }

    // The test framework builds a new object of this class for each test, so sets, backups and
    // operators made in one test are not seen by the next.
    TServerFixture Fixture;
};

TEST_F(AccountSetDatabases, BackupAndRestoreMakeAWholeCopyWithItsPasswords)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    ASSERT_EQ(Backup(server, "月末备份20261227"), 0);
    EXPECT_EQ(Backup(server, "月末备份20261227"), -1) << "a backup is never replaced";
    EXPECT_EQ(Backup(server, "月末备份20261227 "), -1) << "the name is trimmed";
    // This name differs from the first in one character, 備 for 备, so it is a second backup and not
    // a repeat. 備 is in GBK but not in the smaller GB2312, so the list below also shows that the
    // name survives the encoding.
    EXPECT_EQ(Backup(server, "月末備份20261227"), 0);
    EXPECT_EQ(BackupNames(server), QStringList({"月末备份20261227", "月末備份20261227"}));
    const QStringList lines = List(server, ServerPath(server) + "\\Backup");
    EXPECT_TRUE(lines[0].section('|', 1).startsWith(QDate::currentDate().toString("yyyy-MM-dd"))) << lines[0].toStdString();

    ASSERT_EQ(Restore(server, "月末备份20261227", "COPYSET"), 0);
    auto original = Fixture.OpenAccountSet();
    auto copy = Fixture.OpenAccountSet("COPYSET");
    EXPECT_EQ(Contents(*copy), Contents(*original));
    // The restored set must not keep this table, yet its passwords must have arrived: the two
    // logins below use those of the original set.
    EXPECT_EQ(copy->Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'QuillBackupPassword'").toInt(), 0);
    EXPECT_EQ(Master()->Scalar("SELECT DBCaption FROM QuillDataBaseCW WHERE DBName = 'COPYSET'").toString(),
              "COPYSET账套");

    auto operatorClient = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*operatorClient, "COPYSET", "00001", "lina-pass"), 0);
    auto adminClient = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*adminClient, "COPYSET"), 0);
    // Slot 1 receives a status and not the query's result, so 0 means that the statement ran in
    // the copy.
    QVariantList sum{"SELECT count(*) FROM AAAAAGE", 99};
    adminClient->GetAppServer()->Call(5011, sum);
    EXPECT_EQ(sum[1].toInt(), 0);

    // The marker in the slot of the database name turns the backup call into a deletion of the
    // named backup. The second attempt finds nothing to delete and must not report success.
    EXPECT_EQ(Call(server, 1216, {"CW", "[#Delete#]", "月末備份20261227", "Backup", 99}, 4), 0);
    EXPECT_NE(Call(server, 1216, {"CW", "[#Delete#]", "月末備份20261227", "Backup", 99}, 4), 0);
    EXPECT_EQ(BackupNames(server), QStringList({"月末备份20261227"}));
}

TEST_F(AccountSetDatabases, NamesAndPathsFromTheClientStayInTheServersFolders)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // The last two names test the length, which is counted in bytes of code page 936: 26 Chinese
    // characters take 52 bytes and 51 letters take 51, both over the limit of 50. The 25
    // characters accepted below take exactly 50.
    for (const QString& name : {QString(), QString("../x"), QString("a\\b"), QString("a/b"), QString(".hidden"),
                                QString("x..y"), QString(26, QChar(0x4E00)), QString(51, 'a')}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Backup(server, name), -2);
    }
    EXPECT_EQ(Backup(server, QString(25, QChar(0x4E00))), 0) << "50 bytes of code page 936 are allowed";
    EXPECT_EQ(Backup(server, "ok", "OTHERSET"), -2) << "only the open set is backed up";
    // Taken from the Backup folder, "../x" would land in the data folder as a file beginning with
    // x, so that is where strays are looked for.
    EXPECT_TRUE(QDir(Fixture.DataDir()).entryList({"x*", "a*", ".hidden*"}).isEmpty());

    const QString server1226 = ServerPath(server);
    // The Backup folder already holds the backup made above, so an empty answer to a path that
    // leads there is a refusal and not an empty folder.
    for (const QString& path : QStringList{server1226, server1226 + "\\Backup\\..", "/etc", server1226 + "/Backup",
                                server1226 + "\\Backup\\sub"})
        EXPECT_TRUE(List(server, path).isEmpty()) << path.toStdString();
    EXPECT_NE(Call(server, 1216, {"CW", "[#Delete#]", "../master", "Backup", 99}, 4), 0);
    EXPECT_TRUE(QFile::exists(Fixture.DataDir() + "/master.db"));
}

// The statuses tell the reasons apart: -1 for a backup that is not there, -2 for a set name
// already taken, -3 for a file or a name that is not acceptable. After each case the master list
// and the data folder must be as they were before the first.
TEST_F(AccountSetDatabases, ARefusedRestoreCreatesNothing)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    ASSERT_EQ(Backup(server, "good"), 0);
    const QString folder = Fixture.DataDir() + "/Backup/";
    QFile::copy(folder + "good.bak", folder + "truncated.bak");
    QFile truncated(folder + "truncated.bak");
    truncated.resize(truncated.size() / 2);
    QFile text(folder + "text.bak");
    text.open(QIODevice::WriteOnly);
    text.write("这不是数据库");
    text.close();
    // The master list and the password store are proper SQLite databases but not account sets, so
    // a check of the file format alone would let them in.
    QFile::copy(Fixture.DataDir() + "/master.db", folder + "master.bak");
    QFile::copy(Fixture.DataDir() + "/passwords.db", folder + "passwords.bak");
    QFile::copy(folder + "good.bak", folder + "newer.bak");
    // One above the server's own schema version makes the backup too new to restore. The database
    // is a temporary and closes at the end of this statement, before the server is asked to read
    // the file.
    TDatabase::Open(folder + "newer.bak", false)->Exec(QString("PRAGMA user_version = %1").arg(AccountSetSchemaVersion() + 1));
    // A set file without a row in the master list. Its name must count as taken, or a restore
    // would write over it.
    QFile::copy(folder + "good.bak", Fixture.DataDir() + "/UNLISTED.db");

    // Both are recorded after the files above are in place, so UNLISTED.db belongs to the expected
    // state.
    const int sets = ListedSets();
    const QStringList files = SetFiles();
    struct Case {
        QString file, dbName;
        int status;
    };
    // "testset" differs from the existing set only in case and must be refused as the same name.
    // The last three names fail by their form: a leading digit, a slash and a parent folder.
    for (const Case& c : QList<Case>{{"", "NEWSET", -1},
                                     {"missing", "NEWSET", -1},
                                     {"truncated", "NEWSET", -3},
                                     {"text", "NEWSET", -3},
                                     {"master", "NEWSET", -3},
                                     {"passwords", "NEWSET", -3},
                                     {"newer", "NEWSET", -3},
                                     {"good", TServerFixture::kDbName, -2},
                                     {"good", "testset", -2},
                                     {"good", "UNLISTED", -2},
                                     {"good", "1SET", -3},
                                     {"good", "A/B", -3},
                                     {"good", "..", -3}}) {
        SCOPED_TRACE((c.file + " as " + c.dbName).toStdString());
        EXPECT_EQ(Restore(server, c.file, c.dbName), c.status);
        EXPECT_EQ(ListedSets(), sets);
        EXPECT_EQ(SetFiles(), files);
    }
    // The Restore helper puts the server's path in front of the file, so a path outside it has to
    // be sent directly.
    EXPECT_EQ(Call(server, 1217, {"CW", "NEWSET", "/etc/passwd", "x", "Backup", 99}, 5), -3);
    EXPECT_EQ(Call(server, 1217, {"CW", "NEWSET", ServerPath(server) + "\\Backup\\..\\master", "x", "Backup", 99}, 5), -3);
    EXPECT_EQ(ListedSets(), sets);
}

TEST_F(AccountSetDatabases, BeforeLoginOnlyTheDemonstrationBackupIsReachable)
{
    {
        auto admin = Fixture.LoggedInClient();
        ASSERT_EQ(Backup(*admin->GetAppServer(), "private"), 0);
    }
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    // Opening Master with the client's version is the step before a login. The connection stays at
    // that stage for the rest of the test.
    QVariantList master{"Master", 0, "CW9.31"};
    server.Call(1207, master);
    EXPECT_TRUE(List(server, ServerPath(server) + "\\Backup").isEmpty());
    // The backup does exist, so this status comes from the missing login; for an absent file a
    // permitted client gets -1.
    EXPECT_EQ(Restore(server, "private", "STOLEN"), -3);
    EXPECT_NE(Call(server, 1216, {"CW", "[#Delete#]", "private", "Backup", 99}, 4), 0);

    const QStringList demo = List(server, ServerPath(server) + "\\Demo");
    ASSERT_EQ(demo.size(), 1);
    const QString demoName = demo[0].section('|', 0, 0);
    ASSERT_EQ(Restore(server, demoName, "MYDEMO", "Demo"), 0);
    auto demoAdmin = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*demoAdmin, "MYDEMO", "00000", TServerFixture::kAdminPassword), 0)
        << "the demonstration set's administrator gets the server's first password";
    EXPECT_GT(Fixture.OpenAccountSet("MYDEMO")->Scalar("SELECT count(*) FROM AAAAAHR").toInt(), 0);
}

TEST_F(AccountSetDatabases, TheBackupAndRestoreRightsAreTheServers)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00002", "张敏", "zm", false, QString(300, '0'));
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00002", "zm"), 0);
    AppServer& server = *clerk->GetAppServer();
    EXPECT_EQ(Backup(server, "clerk"), -2) << "no right 227 and no automatic backup due";

    // With an interval of 7 days, a last backup 3 days ago is not due and one exactly 7 days ago
    // is. The name stays the same through the three attempts: had a refused one left a file, the
    // permitted one would answer -1 instead of 0.
    Fixture.WriteSetValue("AutoBackupDay", "7");
    Fixture.WriteSetValue("LastBakupDate", QDate::currentDate().addDays(-3).toString(Qt::ISODate));
    EXPECT_EQ(Backup(server, "clerk"), -2) << "not due yet";
    Fixture.WriteSetValue("LastBakupDate", QDate::currentDate().addDays(-7).toString(Qt::ISODate));
    EXPECT_EQ(Backup(server, "clerk"), 0) << "the due automatic backup";
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'LastBakupDate'").toString(),
              QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(Backup(server, "clerk2"), -2) << "and it is not due again";
    Fixture.WriteSetValue("AutoBackupDay", "七");
    Fixture.WriteSetValue("LastBakupDate", "");
    EXPECT_EQ(Backup(server, "clerk3"), -2) << "an interval in letters means never";

    EXPECT_EQ(Restore(server, "clerk", "CLERKSET"), -3);
    EXPECT_TRUE(List(server, ServerPath(server) + "\\Backup").isEmpty());
    // The 1 is the 228th character. It permits the restore below, while a backup by the same
    // operator is still refused, so the two are separate rights.
    Fixture.AddOperator(TServerFixture::kDbName, "00003", "赵磊", "zl", false, QString(227, '0') + "1");
    auto restorer = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*restorer, TServerFixture::kDbName, "00003", "zl"), 0);
    EXPECT_EQ(Restore(*restorer->GetAppServer(), "clerk", "CLERKSET"), 0);
    EXPECT_EQ(Backup(*restorer->GetAppServer(), "restorer"), -2);
}

TEST_F(AccountSetDatabases, CreatingAndDeletingNeedTheServerAdministrator)
{
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    QVariantList master{"Master", 0, "CW9.31"};
    server.Call(1207, master);
    const auto create = [&](const QString& name, const QString& password, const QString& db) {
        return Call(server, 1208, {"CW", name, password, db, db + "公司", "CW", 99}, 6);
    };
    QElapsedTimer first;
    first.start();
    EXPECT_EQ(create("sa", "wrong", "NEWSET"), -2);
    const qint64 once = first.elapsed();
    QElapsedTimer second;
    second.start();
    // Only a lower bound is asserted, so a slow machine cannot fail the test. The first attempt's
    // time appears in the message alone.
    EXPECT_EQ(create("sa", "wrong", "NEWSET"), -2);
    EXPECT_GE(second.elapsed(), 40) << "a wrong password slows the next check (the first took " << once << " ms)";
    // A wrong name with the right password gets the same status as a wrong password, so the answer
    // does not tell which of the two was wrong.
    EXPECT_EQ(create("root", kServerAdminPassword, "NEWSET"), -2);
    EXPECT_EQ(ListedSets(), 1);

    // The administrator's name is accepted with spaces around it and in any case.
    EXPECT_EQ(create(" SA ", kServerAdminPassword, "NEWSET"), 0);
    EXPECT_EQ(create("sa", kServerAdminPassword, "newset"), -3) << "the name exists";
    EXPECT_EQ(create("sa", kServerAdminPassword, "9SET"), -3);
    EXPECT_EQ(create("sa", kServerAdminPassword, "../SET"), -3);
    EXPECT_EQ(ListedSets(), 2);
    // This session is used again further down: while it is open, the set cannot be deleted.
    auto admin = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*admin, "NEWSET", "00000", TServerFixture::kAdminPassword), 0);

    // Deletion takes the ID from the master list, not the name. It is read while the row exists
    // and sent once more after the deletion, when it must be refused as unknown.
    const int id = Master()->Scalar("SELECT ID FROM QuillDataBaseCW WHERE DBName = 'NEWSET'").toInt();
    EXPECT_EQ(Call(server, 1055, {"sa", "wrong", id, 99}, 3), -2);
    EXPECT_EQ(Call(server, 1055, {"sa", kServerAdminPassword, id, 99}, 3), -3) << "the set is open in a session";
    admin.reset();
    // The server learns of the closed connection only as events are processed, so the test lets
    // them run before it tries again.
    QTest::qWait(100);
    EXPECT_EQ(Call(server, 1055, {"sa", kServerAdminPassword, id, 99}, 3), 0);
    EXPECT_EQ(ListedSets(), 1);
    EXPECT_FALSE(QFile::exists(Fixture.DataDir() + "/NEWSET.db"));
    // Hashes are stored under the set's name, so any left behind would be there for a later set of
    // the same name.
    EXPECT_TRUE(PasswordStore::HashesOf(*PasswordStore::Open(Fixture.DataDir()), "NEWSET").isEmpty());
    EXPECT_EQ(Call(server, 1055, {"sa", kServerAdminPassword, id, 99}, 3), -3);

    // The same connection announces an older client version. The creation is then refused even
    // with the right password.
    QVariantList otherClient{"Master", 0, "CW9.20"};
    server.Call(1207, otherClient);
    EXPECT_EQ(create("sa", kServerAdminPassword, "OLDCLIENT"), -201);
}

// What a server stopped in the middle of a step leaves is settled at the next start: a set file
// whose master row never came (or went) is removed with its marker and hashes, a listed one
// stays, and the temporary files of creations, restores and backups go.
TEST_F(AccountSetDatabases, TheNextStartSettlesWhatAStoppedStepLeft)
{
    // The server is stopped first, so that it meets the planted files at its start and not while
    // running.
    Fixture.Stop();
    const QString dir = Fixture.DataDir();
    // HALFWAY is a sound set file with a marker but no master row; TESTSET gets a marker too but
    // is listed. The row decides which one stays, not the state of the file.
    QFile::copy(dir + "/TESTSET.db", dir + "/HALFWAY.db");
    for (const QString& left : {QString("/HALFWAY.db.pending"), QString("/TESTSET.db.pending"),
                                QString("/NEW.db.creating"), QString("/NEW.db.restoring-0123456789abcdef")}) {
        QFile file(dir + left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(dir + "/Backup");
    for (const char* suffix : {"", "-journal"}) {
        QFile part(dir + "/Backup/half.bak.0123456789abcdef.part" + suffix);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    }
    PasswordStore::SetPassword(*PasswordStore::Open(dir), "HALFWAY", "00000", "x");
    Fixture.Start();
    EXPECT_FALSE(QFile::exists(dir + "/HALFWAY.db"));
    EXPECT_TRUE(QFile::exists(dir + "/TESTSET.db"));
    EXPECT_TRUE(PasswordStore::HashesOf(*PasswordStore::Open(dir), "HALFWAY").isEmpty());
    const QStringList files = SetFiles();
    EXPECT_TRUE(std::all_of(files.begin(), files.end(), [](const QString& f) { return f.startsWith("TESTSET.db"); }))
        << files.join(' ').toStdString();
    EXPECT_TRUE(QDir(dir + "/Backup").entryList(QDir::Files).isEmpty());
    auto client = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*client), 0);
}

TEST_F(AccountSetDatabases, AnOlderSetAnswersTheLoginPathUntilItIsUpgraded)
{
    WriteOlderAccountSet(Fixture, "OLDSET", "旧账套", "old");

    auto client = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*client, "OLDSET", "00000", "old"), 0);
    AppServer& server = *client->GetAppServer();
    // The version query is answered for a set that is not yet upgraded, while the plain SQL call
    // throws. Both lists are used again after the upgrade to show the new version and a working
    // query.
    QVariantList version{"TabVersion", QVariant()};
    server.Call(5060, version);
    EXPECT_EQ(version[1].toString(), "CW9.30");
    QVariantList sql{"SELECT 1", 99};
    EXPECT_THROW(server.Call(5011, sql), std::exception) << "every other call names the version";

    auto other = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*other, "OLDSET", "00000", "old"), 0);
    // Call 1040 runs a script chosen by name, with its status in slot 4 and its error text in slot
    // 5. The upgrade needs the set to itself, so the second session must be gone before it can
    // succeed.
    QVariantList busy{"CW", "Data", "UpgradeCWTab", "ZIP", 99, QVariant()};
    server.Call(1040, busy);
    EXPECT_EQ(busy[4].toInt(), -201) << "refused while another session has the set open";
    EXPECT_FALSE(busy[5].toString().isEmpty());
    other.reset();
    QTest::qWait(100);

    // The name is not one the server knows, so the call is refused with a status of its own.
    QVariantList unknown{"CW", "Data", "DropEverything", "ZIP", 99, QVariant()};
    server.Call(1040, unknown);
    EXPECT_EQ(unknown[4].toInt(), -100);
    QVariantList upgrade{"CW", "Data", "UpgradeCWTab", "ZIP", 99, QVariant()};
    server.Call(1040, upgrade);
    ASSERT_EQ(upgrade[4].toInt(), 0) << upgrade[5].toString().toStdString();
    QVariantList procedures{"CW", "Data", "UpgradeCWPro", "ZIP", 99, QVariant()};
    server.Call(1040, procedures);
    EXPECT_EQ(procedures[4].toInt(), 0);
    server.Call(5060, version);
    EXPECT_EQ(version[1].toString(), "CW9.31");
    server.Call(5011, sql);
    EXPECT_EQ(sql[1].toInt(), 0);
    EXPECT_EQ(Fixture.OpenAccountSet("OLDSET")->Scalar("PRAGMA user_version").toInt(), AccountSetSchemaVersion());
    // Exactly one copy is expected although four scripts were requested: the two refused ones and
    // the procedures step add none.
    const QStringList backups = QDir(Fixture.DataDir() + "/Backup").entryList({"OLDSET-升级前*"});
    ASSERT_EQ(backups.size(), 1) << "a restorable copy is made first";
    auto backup = TDatabase::Open(Fixture.DataDir() + "/Backup/" + backups[0], false);
    // The copy still has the version before the upgrade, so it was made before the tables were
    // changed. It is opened directly, because the fixture's opening would migrate it.
    EXPECT_EQ(backup->Scalar("PRAGMA user_version").toInt(), AccountSetSchemaVersion() - 1);
}

// A linked product's set is opened from its own list, gets our tables beside its own in one unit
// and is then listed and logged into as ours; a failing script leaves it as it was.
TEST_F(AccountSetDatabases, ALinkedProductsSetGetsTheseBooksTablesBesideItsOwn)
{
    auto script = [](AppServer& server, const QString& name) {
        QVariantList args{"CW", "Data", name, "ZIP", 99, QVariant()};
        server.Call(1040, args);
        return std::pair{args[4].toInt(), args[5].toString()};
    };
    // Opens the set on a new connection without logging in, since a linked set has no login of
    // these books yet. The check is an EXPECT because an ASSERT returns nothing and cannot stand
    // in a lambda that returns a client.
    auto open = [&](const QString& dbName) {
        auto client = Fixture.Connect();
        QVariantList master{"Master", 0, "CW9.31"};
        client->GetAppServer()->Call(1207, master);
        QVariantList set{dbName, 0, "CW9.31"};
        client->GetAppServer()->Call(1207, set);
        EXPECT_EQ(set[1].toInt(), 0) << "a set of the linked list opens before login";
        return client;
    };

    // The file as it lies, without the migrations the fixture's opening runs.
    auto file = [&](const QString& dbName) {
        return TDatabase::Open(TStorage(Fixture.DataDir()).AccountSetPath(dbName), false);
    };

    // Its own table of one of our names makes the creation fail: nothing of ours stays behind.
    WriteLinkedAccountSet(Fixture, "JXCLASH", "冲突账套");
    file("JXCLASH")->Exec("CREATE TABLE AAAAAHJ (Note TEXT)");
    // Taken after the clashing table is added, so the later comparison starts from the set as the
    // script finds it.
    const QStringList clashRows = LinkedSetOwnRows(Fixture, "JXCLASH");
    {
        auto client = open("JXCLASH");
        const auto [status, error] = script(*client->GetAppServer(), "CreateCWTab");
        EXPECT_EQ(status, -104);
        EXPECT_FALSE(error.isEmpty());
    }
    auto clash = file("JXCLASH");
    // The version is part of the database file and is rolled back with the tables, so 0 here and
    // no AAAAAHR below show that the whole unit was undone.
    EXPECT_EQ(clash->Scalar("PRAGMA user_version").toInt(), 0);
    EXPECT_EQ(clash->Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'AAAAAHR'").toInt(), 0);
    EXPECT_EQ(LinkedSetOwnRows(Fixture, "JXCLASH"), clashRows);
    EXPECT_EQ(Master()->Scalar("SELECT count(*) FROM QuillDataBaseCW WHERE DBName = 'JXCLASH'").toInt(), 0);

    WriteLinkedAccountSet(Fixture, "JXSET", "进销存账套");
    const QStringList ownRows = LinkedSetOwnRows(Fixture, "JXSET");
    {
        auto client = open("JXSET");
        AppServer& server = *client->GetAppServer();
        // The order of the scripts is enforced: the same request succeeds once the tables are
        // there.
        EXPECT_EQ(script(server, "CreateCWPro").first, -104) << "the procedures need the tables first";
        const auto [status, error] = script(server, "CreateCWTab");
        ASSERT_EQ(status, 0) << error.toStdString();
        EXPECT_EQ(script(server, "CreateCWPro").first, 0);
        for (const char* name : {"TabVersion", "ProVersion"}) {
            QVariantList version{name, QVariant()};
            server.Call(5060, version);
            EXPECT_EQ(version[1].toString(), "CW9.31") << name;
        }
        EXPECT_EQ(script(server, "CreateCWTab").first, -104) << "a set made ours is not made again";
    }
    // The version is read from the file as it lies, before the fixture opens the set. The
    // migrations of that opening could otherwise hide a version that the script left too low.
    EXPECT_EQ(file("JXSET")->Scalar("PRAGMA user_version").toInt(), AccountSetSchemaVersion());
    auto set = Fixture.OpenAccountSet("JXSET");  // ours now: the fixture's opening has nothing to migrate
    EXPECT_EQ(set->Scalar("SELECT count(*) FROM AAAAAHA WHERE PersonID = '00000'").toInt(), 1);
    EXPECT_GT(set->Scalar("SELECT count(*) FROM AAAAAGE").toInt(), 0) << "a new set's accounts";
    EXPECT_EQ(LinkedSetOwnRows(Fixture, "JXSET"), ownRows) << "its own tables are untouched";
    EXPECT_EQ(Master()->Scalar("SELECT DBCaption FROM QuillDataBaseCW WHERE DBName = 'JXSET'").toString(),
              "进销存账套");
    auto admin = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*admin, "JXSET", "00000", TServerFixture::kAdminPassword), 0);
}

}  // namespace
