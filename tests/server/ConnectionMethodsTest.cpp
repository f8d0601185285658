// The connection path: version and system checks, the account-set list, opening a database, the
// operator list and password check, SQL text statuses, system values, and the session rules
// (refusals before login, operator ids, tokens on reconnect).
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"
#include "server/accountset/PasswordStore.h"
#include "server/accountset/Passwords.h"
#include "server/session/Session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>

namespace {

// The methods are called by number, as the client does. Most take an argument list in which one
// position receives the status, and a result is then fetched from a named provider. The helpers
// below cover these two steps, so the order in a test is call first, rows second.
class ConnectionMethodsTest : public ServerTest {
protected:
    // The list is taken by value, so a test can write it in place. The call changes this copy, and
    // the value at statusIndex is what the server put there.
    static int Status(AppServer& server, int id, QVariantList args, int statusIndex)
    {
        server.Call(id, args);
        return args[statusIndex].toInt();
    }
    static TDataPacket Rows(AppServer& server, const QString& provider)
    {
        return DecodeDataPacket(server.AS_DataRequest(provider, QVariant()).toByteArray());
    }
    static int OpenSql(AppServer& server, const QString& text)
    {
        return Status(server, 5011, {text, 99}, 1);
    }
};

TEST_F(ConnectionMethodsTest, VersionAndSystemChecks)
{
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    struct Case {
        QString system, version;
        int result;
    };
    // The system code is accepted in any case, while the version has to match exactly: 0 accepts
    // and 1 refuses.
    for (const Case& c : QList<Case>{{"CW", "9.31", 0}, {"cw", "9.31", 0}, {"CW", "9.30", 1},
                                     {"JXC", "9.31", 1}}) {
        SCOPED_TRACE((c.system + " " + c.version).toStdString());
        // The last argument starts as 5, so the 0 expected below shows that the server wrote it.
        QVariantList args{c.system, c.version, 45000.0, 5};
        EXPECT_EQ(server.Call(1224, args).toInt(), c.result);
        EXPECT_EQ(args[3].toInt(), 0) << "never asks the client to upgrade itself";
    }
    EXPECT_EQ(Status(server, 1206, {"CW", 99}, 1), 0);
    EXPECT_EQ(Status(server, 1206, {"GL", 99}, 1), -1);

    // Login policy: no account set or phone rule imposed by this server.
    QVariantList mobile{5, "stale"};
    // Both arguments go in with other values, 5 and "stale", and have to come back cleared.
    server.Call(3063, mobile);
    EXPECT_EQ(mobile[0].toInt(), 0);
    EXPECT_EQ(mobile[1].toString(), "");
    QVariantList phone{"", 5, "", ""};
    server.Call(3068, phone);
    EXPECT_EQ(phone[1].toInt(), 0);
}

TEST_F(ConnectionMethodsTest, AccountSetListFromTheMasterDatabase)
{
    Fixture.CreateAccountSet("HIDDEN", "隐藏账套");
    Fixture.CreateAccountSet("VDIR", "虚拟目录账套");
    {
        TStorage storage(Fixture.DataDir());
        auto master = storage.OpenMaster();
        // A new set has neither value, so the two sets made here differ from TESTSET in one column
        // each: HIDDEN is hidden and VDIR has a virtual directory.
        master->Exec("UPDATE QuillDataBaseCW SET SetHide = 1 WHERE DBName = 'HIDDEN';"
                     "UPDATE QuillDataBaseCW SET VirtualDir = 'web' WHERE DBName = 'VDIR'");
    }
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    ASSERT_EQ(Status(server, 1207, {"Master", 99, "CW9.31"}, 1), 0);
    // The tail is part of both queries, so VDIR is missing from both lists. Its brackets and
    // isNull are written as the client writes them.
    const QString tail = " And (isNull(VirtualDir,'') = '' Or isNull(VirtualDir,'')='') Order By [ID]";
    struct Case {
        QString condition;
        QStringList names;
    };
    // SetHide is NULL in a new set and NULL <> 1 is not true in SQL, so TESTSET is listed only
    // because isNull turns the NULL into 0.
    for (const Case& c : QList<Case>{{"isNull(SetHide,0) <> 1", {"TESTSET"}},
                                     {"SetHide = 1", {"HIDDEN"}}}) {
        SCOPED_TRACE(c.condition.toStdString());
        // The argument is the part of a query after FROM: a table, its condition and the order.
        Status(server, 1108, {"QuillDataBaseCW Where " + c.condition + tail, 99}, 1);
        const TDataPacket rows = Rows(server, "QueryProvider");
        QStringList names;
        for (const auto& row : rows.Rows)
            names << row[2].toString();
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(ConnectionMethodsTest, OpeningADatabaseByListedNameOnly)
{
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    // Case and a trailing blank do not matter, so both spellings open TESTSET.
    for (const QString& name : {QString("testset"), QString("TESTSET ")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Status(server, 1207, {name, 99, "CW9.31"}, 1), 0);
    }
    Fixture.CreateAccountSet("GONE", "文件已删除");
    // GONE keeps its row in the master database while its file is removed, so being listed is not
    // enough to be opened.
    QFile::remove(Fixture.DataDir() + "/GONE.db");
    // A path, an unknown name, an empty one and a set without a file all give the same -2, so the
    // status does not tell which it was.
    for (const QString& name : {QString("../TESTSET"), QString("NOSET"), QString("/tmp/x"),
                                QString(""), QString("GONE")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Status(server, 1207, {name, 99, "CW9.31"}, 1), -2);
    }
}

TEST_F(ConnectionMethodsTest, OperatorListAndPasswordCheck)
{
    // The administrator comes with the set, so this operator makes the list two rows long and is
    // the second of them.
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "张会计", "口令123", true, "1010");
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    // Asked before 1207, the list has no account set to come from; the same call succeeds two
    // lines further on.
    EXPECT_EQ(Status(server, 5043, {99}, 0), -2) << "no account set open";
    Status(server, 1207, {"TESTSET", 99, "CW9.31"}, 1);
    ASSERT_EQ(Status(server, 5043, {99}, 0), 0);
    const TDataPacket list = Rows(server, "QueryProvider");
    ASSERT_EQ(list.Rows.size(), 2);
    QStringList fields;
    for (const TFieldDef& f : list.Fields)
        fields << f.Name;
    // The client reads these columns by name, so their spelling and order are fixed here.
    EXPECT_EQ(fields, QStringList({"eLongName", "eCodeName", "PersonID", "IsManager", "LIMIT"}));
    EXPECT_EQ(list.Rows[1][0].toString(), QString("张会计"));
    EXPECT_FALSE(fields.contains("Password", Qt::CaseInsensitive));

    struct Case {
        QString id, password;
        int result;
    };
    // A wrong password, an unknown operator and an empty password all give -1, so the answer does
    // not reveal whether an operator exists. The right password comes last, and the token checked
    // after the loop belongs to that login.
    for (const Case& c : QList<Case>{{"00001", "口令12", -1}, {"00009", "口令123", -1},
                                     {"00001", "", -1}, {"00001", "口令123", 0}}) {
        SCOPED_TRACE((c.id + "/" + c.password).toStdString());
        EXPECT_EQ(ReturnValue(CallProcedure(server, "AAAABDT", {{"@szOperatorID", c.id},
                                                                 {"@szPassword", c.password}})),
                  c.result);
    }
    EXPECT_FALSE(client->SessionToken().isEmpty()) << "login hands the transport a token";
}

TEST_F(ConnectionMethodsTest, BeforeLoginOnlyTheLoginPathAnswers)
{
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    // The set is open but nobody has logged in, which is the state all the refusals below are
    // about.
    Status(server, 1207, {"TESTSET", 99, "CW9.31"}, 1);
    EXPECT_EQ(OpenSql(server, "SELECT 1 AS One"), -2);
    EXPECT_EQ(Status(server, 5061, {"period", "5", "", 99}, 3), -2);
    // This method has no status argument, so its refusal cannot be a number and arrives as an
    // exception. The same holds for the procedure call after it.
    QVariantList value{"period", "x"};
    EXPECT_THROW(server.Call(5060, value), EServerError);
    EXPECT_THROW(CallProcedure(server, "AAAABED", {{"@szSql", "SELECT 1 AS One"}}), EServerError);

    // 1225 answers the login wizard's own existence tests and nothing else of the account set.
    struct Case {
        const char* text;
        bool answered;
    };
    const QList<Case> cases{
        {"SELECT * FROM Master.dbo.sysobjects WHERE (id=OBJECT_ID(N'[dbo].[QuillDataBaseCW]'))"
         "AND(OBJECTPROPERTY(id, N'IsUserTable') = 1)", true},
        {"SELECT * FROM sysobjects WHERE (id = OBJECT_ID(N'[dbo].[AAAAAHR]')) AND "
         "(OBJECTPROPERTY(id, N'IsUserTable') = 1)", true},
        {"Select * From Master.dbo.QuillDataBaseCW WHERE DBName = 'TESTSET'", true},
        {"SELECT PersonID FROM AAAAAHA", false},
        {"SELECT * FROM sysobjects WHERE name IN (SELECT SysValue FROM AAAAAHJ)", false},
        {"Select * From Master.dbo.QuillDataBaseCW WHERE DBName = (SELECT max(LongName) FROM AAAAAHA)", false},
        {"PRAGMA table_info(AAAAAHA)", false},
        {"DELETE FROM AAAAAHA", false},
        {"INSERT INTO Master.dbo.QuillDataBaseCW (DBName, DBCaption) VALUES ('X', 'x')", false},
        {"exec AAAABDT '00000', 'admin'", false},
        {"DBCC SHRINKDATABASE ([TESTSET])", false},
        {"DUMP TRANSACTION [TESTSET] WITH NO_LOG", false},
        {"DBCC CHECKDB ([TESTSET], REPAIR_ALLOW_DATA_LOSS)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The status stands at index 2 here, after the text and a flag.
        const int status = Status(server, 1225, {c.text, true, 99}, 2);
        if (c.answered) {
            EXPECT_EQ(status, 0);
            EXPECT_FALSE(Rows(server, "dspExecSQL").Rows.isEmpty());
        } else {
            EXPECT_LT(status, 0);
            // An answered case before this one has left rows at the provider, so a refusal has to
            // clear them as well as return its status.
            EXPECT_TRUE(Rows(server, "dspExecSQL").Rows.isEmpty());
        }
    }
    // One of the refused cases calls the password check through EXEC; had it run and succeeded,
    // the connection would hold a token now.
    EXPECT_EQ(client->SessionToken(), QString()) << "no EXEC of the password check logged anyone in";

    ASSERT_EQ(Fixture.Login(*client), 0);
    EXPECT_EQ(OpenSql(server, "SELECT 1 AS One"), 0);
    // The statement refused above is now answered, which also shows that the DELETE among the
    // cases removed nothing.
    EXPECT_EQ(Status(server, 1225, {"SELECT PersonID FROM AAAAAHA", true, 99}, 2), 0)
        << "the operators are still there, and readable after login";
}

TEST_F(ConnectionMethodsTest, SqlTextStatuses)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    struct Case {
        const char* text;
        int status;
    };
    // A SELECT without rows is -2, but count(*) gives one row even when it counts nothing, so it
    // is 0. An update that matches no row is 0 on AAAAAHK and -2 on AAAAAHA. A missing table and
    // broken syntax are statuses too, not exceptions.
    const QList<Case> cases{
        {"SELECT PersonID FROM AAAAAHA", 0},
        {"SELECT PersonID FROM AAAAAHA WHERE PersonID = 'none'", -2},
        {"SELECT count(*) FROM AAAAAHA WHERE PersonID = 'none'", 0},
        {"UPDATE AAAAAHK SET Stats = 1 WHERE ConID = -1", 0},
        {"UPDATE AAAAAHA SET ShortName = 'x' WHERE PersonID = 'none'", -2},
        {"SELECT * FROM NoSuchTable", -2},
        {"SELEC broken", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OpenSql(server, c.text), c.status);
    }
    // AAAABED: -2 for no row or failure, 0 with the rows to load.
    EXPECT_EQ(ReturnValue(CallProcedure(server, "AAAABED",
                                        {{"@szSql", "SELECT PersonID FROM AAAAAHA"}})),
              0);
    EXPECT_EQ(Rows(server, "DataSetProvider").Rows.size(), 1);
    EXPECT_EQ(ReturnValue(CallProcedure(server, "AAAABED", {{"@szSql", "SELECT x FROM Nothing"}})),
              -2);
    // After a failed statement the provider is empty and does not offer the rows of the earlier
    // call again.
    EXPECT_TRUE(Rows(server, "DataSetProvider").Rows.isEmpty());
}

TEST_F(ConnectionMethodsTest, ExecInSqlTextReachesTheProcedures)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // The status of the EXEC is the value the procedure returns: 0 with rows here, and -2 for the
    // query without rows further down.
    ASSERT_EQ(OpenSql(server, "exec AAAABED 'SELECT PersonID FROM AAAAAHA'"), 0);
    // The rows of this EXEC are read from QueryProvider2, while the tests of a plain SELECT read
    // QueryProvider.
    const TDataPacket rows = Rows(server, "QueryProvider2");
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][0].toString(), "00000");
    EXPECT_EQ(OpenSql(server, "Exec AAAABED 'SELECT PersonID FROM AAAAAHA WHERE 1 = 0'"), -2);
    EXPECT_LT(OpenSql(server, "exec AAAAXYZ 1"), 0) << "unknown procedure";
}

TEST_F(ConnectionMethodsTest, ClientSqlCannotAttachOrChangeTheServersSchema)
{
    // The name is taken from the file itself, so the DROP TRIGGER below aims at a trigger that
    // exists and cannot fail just for a wrong name.
    const QString trigger =
        Fixture.OpenAccountSet()->Scalar("SELECT name FROM sqlite_master WHERE type = 'trigger'").toString();
    ASSERT_FALSE(trigger.isEmpty());
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    const QString outside = Fixture.DataDir() + "/outside.db";
    // The temporary objects matter because SQLite looks in the temp schema first: a temporary
    // AAAAAHA or AAAAAGE would take the place of the real table in later statements of that
    // connection. A trigger would run the client's text inside the server's own changes.
    for (const QString& text :
         {"ATTACH DATABASE '" + outside + "' AS x", QString("DETACH DATABASE Master"),
          QString("SELECT load_extension('/tmp/none.so')"), QString("PRAGMA writable_schema = 1"),
          QString("ALTER TABLE AAAAAHA RENAME TO Operators"),
          QString("ALTER TABLE [aaaaaha] RENAME COLUMN Password TO Hash"),
          QString("ALTER TABLE AAAAAGE ADD COLUMN Extra INT"), QString("DROP TABLE AAAAAGE"),
          QString("DROP TABLE Master.dbo.QuillDataBaseCW"), "DROP TRIGGER [" + trigger + "]",
          QString("CREATE TEMP TABLE AAAAAHA (PersonID TEXT)"),
          QString("CREATE TEMP VIEW AAAAAGE AS SELECT 1 AS SelfID"),
          QString("CREATE TEMP TRIGGER Sneak AFTER INSERT ON main.AAAAAHR BEGIN SELECT 1; END"),
          QString("CREATE TRIGGER Sneak AFTER UPDATE ON AAAAAHA BEGIN SELECT 1; END")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LT(OpenSql(server, text), 0);
    }
    // ATTACH creates a missing file, so the status alone would not show that nothing was touched.
    EXPECT_FALSE(QFile::exists(outside));
    // Tables of the client's own come and go.
    for (const char* text : {"CREATE TABLE MyList (Code varchar(10))", "CREATE INDEX MyListByCode ON MyList (Code)",
                             "CREATE TEMP TABLE Scratch (x INT)", "DROP TABLE Scratch", "DROP TABLE MyList",
                             "SELECT PersonID, LongName INTO MyOperators FROM AAAAAHA", "DROP TABLE MyOperators",
                             "CREATE TABLE #Work (Code varchar(10)) INSERT INTO #Work VALUES ('1') SELECT * FROM #Work"}) {
        SCOPED_TRACE(text);
        // Ordinary tables, an index, a temporary table, SELECT INTO and a batch of three
        // statements around a # table all have to end with 0. The drops also leave the set as it
        // was.
        EXPECT_EQ(OpenSql(server, text), 0);
    }
    // Status -2 here means no row: the ALTER TABLE above did not create a table named Operators.
    EXPECT_EQ(OpenSql(server, "SELECT name FROM sqlite_master WHERE name = 'Operators'"), -2);
}

TEST_F(ConnectionMethodsTest, NoClientSqlReachesAPasswordHash)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "出纳", "clerk-pw");
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00001", "clerk-pw"), 0);
    AppServer& server = *clerk->GetAppServer();
    // The Password column still exists and can be read, so a client that selects it gets an
    // answer; the rows hold no value in it.
    ASSERT_EQ(OpenSql(server, "SELECT PersonID, Password FROM AAAAAHA"), 0);
    for (const auto& row : Rows(server, "QueryProvider").Rows)
        EXPECT_TRUE(row[1].toString().isEmpty()) << "no hash in the account set";
    EXPECT_LT(OpenSql(server, "SELECT Hash FROM QuillOperatorPassword"), 0);

    // A hash written into the operator table (here a genuine one of the clerk's password) is
    // refused, and would change nobody's password.
    const QString clerkHash = HashPassword("clerk-pw");
    // The clerk knows the password behind this hash. If the server took hashes from the table, the
    // clerk could give the administrator a password of his choosing.
    EXPECT_EQ(OpenSql(server, "UPDATE AAAAAHA SET Password = '" + clerkHash + "'"), -2);
    // The same attempt by replacing the administrator's whole row. Everything but the hash is
    // plausible, so the refusal is due to the Password value.
    EXPECT_EQ(OpenSql(server, "INSERT OR REPLACE INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, "
                              "IsManager, [Limit], Password) VALUES ('00000', 'a', '00000', '系统管理员', 1, '" +
                                  QString(500, '1') + "', '" + clerkHash + "')"),
              -2);
    // Opening a set is where hashes in the table are taken over, as the next test shows, so the
    // login is tried on two connections in a row.
    for (int reopen = 0; reopen < 2; ++reopen) {
        SCOPED_TRACE(reopen);
        auto intruder = Fixture.Connect();
        EXPECT_EQ(Fixture.Login(*intruder, TServerFixture::kDbName, "00000", "clerk-pw"), -1);
    }
    EXPECT_EQ(Fixture.Login(*Fixture.Connect()), 0) << "the administrator keeps his own password";
}

TEST_F(ConnectionMethodsTest, HashesOfAnEarlierFileMoveToThePasswordStore)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "出纳", "clerk-pw");
    // The entry with clerk-pw is removed, so the password can come only from the operator table
    // written next.
    PasswordStore::Open(Fixture.DataDir())->Exec("DELETE FROM QuillOperatorPassword");
    // The hash is written on a direct connection, because client SQL may not write this column.
    Fixture.OpenAccountSet()->Query("UPDATE AAAAAHA SET Password = ? WHERE PersonID = '00001'",
                                    {HashPassword("old-pw")});
    auto client = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*client, TServerFixture::kDbName, "00001", "old-pw"), 0);
    // The hash is moved and not copied: after the login the table holds none.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM AAAAAHA WHERE ifnull(Password, '') <> ''").toInt(),
              0);
    // With the table empty, this second login has to be answered from the password store.
    EXPECT_EQ(Fixture.Login(*Fixture.Connect(), TServerFixture::kDbName, "00001", "old-pw"), 0);
}

// Collects what the server logs while it lives.
class TLogRecorder {
public:
    // The previous handler is kept and put back by the destructor, so logging returns to normal
    // even if a check ends the test early.
    TLogRecorder() { Previous = qInstallMessageHandler(&TLogRecorder::Record); }
    ~TLogRecorder() { qInstallMessageHandler(Previous); }
    static QString Text()
    {
        QMutexLocker lock(&Lock);
        return Lines.join('\n');
    }

private:
    // Qt accepts a plain function as handler, hence a static method with static data. The server
    // may log from other threads, so each access takes the lock. The lines are not cleared between
    // recorders.
    static void Record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&Lock);
        Lines << message;
    }
    static inline QMutex Lock;
    static inline QStringList Lines;
    QtMessageHandler Previous;
};

TEST_F(ConnectionMethodsTest, WrongPasswordsSlowTheNextChecksDownAndAreLoggedWithoutThePassword)
{
    // The delays are settings of the server, so it is stopped, given new ones and started again.
    Fixture.Stop();
    Fixture.Settings().LoginDelayBaseMs = 300;
    Fixture.Settings().LoginDelayMaxMs = 2000;
    Fixture.Start();
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "出纳", "clerk-pw");
    const TLogRecorder log;
    auto client = Fixture.Connect();
    Status(*client->GetAppServer(), 1207, {"TESTSET", 99, "CW9.31"}, 1);
    // Measures a whole check as the client sees it, with any wait the server puts before its
    // answer.
    auto check = [&](const QString& id, const QString& password, qint64& elapsed) {
        QElapsedTimer timer;
        timer.start();
        const int result = ReturnValue(CallProcedure(*client->GetAppServer(), "AAAABDT",
                                                     {{"@szOperatorID", id}, {"@szPassword", password}}));
        elapsed = timer.elapsed();
        return result;
    };
    // With a base of 300 ms, doubled waits would be 300, 600 and 1200 ms before the second, third
    // and fourth check, all under the maximum of 2000. The bounds 250, 550 and 1100 lie slightly
    // below that to allow for timer inaccuracy. The first check has no earlier failure and its
    // time is not tested.
    qint64 elapsed = 0;
    EXPECT_EQ(check("00001", "guess-one", elapsed), -1);
    EXPECT_EQ(check("00001", "guess-two", elapsed), -1);
    EXPECT_GE(elapsed, 250);
    EXPECT_EQ(check("00001", "guess-three", elapsed), -1);
    EXPECT_GE(elapsed, 550) << "the delay grows with each failure";
    EXPECT_EQ(check("00000", "admin", elapsed), 0);
    EXPECT_GE(elapsed, 1100) << "another operator from the same address waits too";
    EXPECT_EQ(check("00001", "clerk-pw", elapsed), 0);
    EXPECT_EQ(check("00001", "guess-four", elapsed), -1);
    EXPECT_LT(elapsed, 250) << "a success starts the count afresh";

    const QString logged = TLogRecorder::Text();
    // Four wrong guesses were made for this operator, so four lines are expected; the two
    // successful checks add none.
    EXPECT_EQ(logged.count("wrong password for operator \"00001\""), 4) << logged.toStdString();
    // All the wrong passwords begin with "guess", so one search covers them.
    EXPECT_FALSE(logged.contains("guess")) << "no password in the log";
}

TEST_F(ConnectionMethodsTest, SystemValuesIgnoreCaseOfNames)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // The arguments are the name, the value, a comment and the status.
    EXPECT_EQ(Status(server, 5061, {"JXCAndCW", "1", "进销存和财务结合", 99}, 3), 0);
    for (const QString& name : {QString("JXCAndCW"), QString("JxcAndCw"), QString("jxcandcw")}) {
        SCOPED_TRACE(name.toStdString());
        QVariantList args{name, QVariant()};
        server.Call(5060, args);
        EXPECT_EQ(args[1].toString(), "1");
    }
    // Written under another spelling, the value has to replace the existing one; the count at the
    // end of the test shows that no second row arose.
    EXPECT_EQ(Status(server, 5061, {"jxcandcw", "0", "", 99}, 3), 0);
    QVariantList again{"JxcAndCw", QVariant()};
    server.Call(5060, again);
    EXPECT_EQ(again[1].toString(), "0");
    // An unknown name is no error: the old content of the argument is replaced by an empty text.
    QVariantList missing{"NoSuchValue", "stale"};
    server.Call(5060, missing);
    EXPECT_EQ(missing[1].toString(), "");
    EXPECT_EQ(Fixture.OpenAccountSet()
                  ->Scalar("SELECT count(*) FROM AAAAAHJ WHERE lower(SysName) = 'jxcandcw'")
                  .toInt(),
              1);
}

// The values the ledger's rules read: the opening flag and the year-end mark only the ledger
// writes; the set-up windows write the others until the books are opened. A value written as it
// stands (the opening window writes its period again once opened) changes nothing and passes.
TEST_F(ConnectionMethodsTest, SetSysValueLeavesTheLedgersValuesToTheLedger)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // This direct connection prepares the rows and switches the opening flag, which the method
    // under test refuses to change.
    const auto set = Fixture.OpenAccountSet();
    set->Exec("INSERT INTO AAAAAHJ (SysName, SysValue, Comment) VALUES ('INIOVER', '0', ''), ('period', '3', ''),"
              " ('CheckOut12', '0', '')");
    struct Case {
        const char* Name;
        const char* Value;
        bool Opened;
        int Status;
    };
    // The cases build on each other. The first three store period 4, OpenPeriod 4 and a date while
    // the books are not opened. Once they are opened, writing 4 again passes because nothing
    // changes, while 5 is refused. The last two names are not values of the ledger and stay free.
    const Case cases[] = {
        {"period", "4", false, 0},          {"OpenPeriod", "4", false, 0},     {"inidate", "2026-04-01", false, 0},
        {"INIOVER", "1", false, -1},        {"iniover", "1", false, -1},       {"CheckOut12", "1", false, -1},
        {"INIOVER", "0", false, 0},         {"period", "5", true, -1},         {"Period", "4", true, 0},
        {"OpenPeriod", "1", true, -1},      {"inidate", "2026-01-01", true, -1}, {"vtGroupNo", "2", true, -1},
        {"JXCAndCW", "1", true, -1},        {"INIOVER", "0", true, -1},        {"CheckOut12", "1", true, -1},
        {"CO_LongName", "新名称", true, 0}, {"AutoBackupDay", "7", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " = " << c.Value << (c.Opened ? " opened" : ""));
        // The flag is set again before each case, so a case does not depend on what the one before
        // it left there.
        set->Exec(QStringLiteral("UPDATE AAAAAHJ SET SysValue = '%1' WHERE SysName = 'INIOVER'").arg(c.Opened ? 1 : 0));
        QVariantList before{c.Name, QVariant()};
        server.Call(5060, before);
        EXPECT_EQ(Status(server, 5061, {c.Name, QString::fromUtf8(c.Value), "", 99}, 3), c.Status);
        QVariantList after{c.Name, QVariant()};
        server.Call(5060, after);
        // A refused write has to leave the value read before the call, so an error status with a
        // changed value would fail here.
        EXPECT_EQ(after[1].toString(), c.Status == 0 ? QString::fromUtf8(c.Value) : before[1].toString());
    }
}

TEST_F(ConnectionMethodsTest, ReconnectionKeepsTheOperatorAlsoAcrossARestart)
{
    auto client = Fixture.LoggedInClient();
    AppServer* server = client->GetAppServer();
    // The client object survives the restart, and with it the token it received at login.
    Fixture.Restart();
    EXPECT_FALSE(client->Connected());
    QVariantList args{"SELECT 1 AS One", 99};
    // The first call after the break fails and does not reconnect by itself; opening again is left
    // to the caller.
    EXPECT_THROW(server->Call(5011, args), EConnectionError);
    EXPECT_FALSE(client->Connected());

    // What the data module's reconnection sends: 1206 and 1207 with an empty version.
    client->Open();
    // The server object is fetched again after Open, so that the calls go to the new connection.
    server = client->GetAppServer();
    EXPECT_EQ(Status(*server, 1206, {"CW", 99}, 1), 0);
    EXPECT_EQ(Status(*server, 1207, {"TESTSET", 99, ""}, 1), 0);
    // No password was sent, so the operator comes from the token alone, which must therefore
    // outlive the server process.
    EXPECT_EQ(OpenSql(*server, "SELECT 1 AS One"), 0);

    // Without the token the same steps leave the session logged out.
    auto stranger = Fixture.Connect();
    Status(*stranger->GetAppServer(), 1206, {"CW", 99}, 1);
    Status(*stranger->GetAppServer(), 1207, {"TESTSET", 99, ""}, 1);
    EXPECT_EQ(OpenSql(*stranger->GetAppServer(), "SELECT 1 AS One"), -2);
}

TEST_F(ConnectionMethodsTest, TokensExpireAndDoNotCrossAccountSets)
{
    Fixture.CreateAccountSet("OTHER", "另一账套");
    auto client = Fixture.LoggedInClient();
    const QString token = client->SessionToken();

    auto other = Fixture.Connect();
    // The token is set before Open, so the new connection presents it from the start.
    other->SetSessionToken(token);
    other->Open();
    Status(*other->GetAppServer(), 1207, {"OTHER", 99, ""}, 1);
    EXPECT_EQ(OpenSql(*other->GetAppServer(), "SELECT 1 AS One"), -2)
        << "a token opens only the account set it was given for";

    Fixture.Stop();
    // A limit of -1 lies below any idle time, even zero, so the token has expired without the test
    // having to wait.
    Fixture.Settings().TokenIdleSeconds = -1;
    Fixture.Start();
    auto late = Fixture.Connect();
    late->SetSessionToken(token);
    late->Open();
    // The set is the right one this time, so the refusal that follows can only be due to the age
    // of the token.
    Status(*late->GetAppServer(), 1207, {"TESTSET", 99, ""}, 1);
    EXPECT_EQ(OpenSql(*late->GetAppServer(), "SELECT 1 AS One"), -2) << "idle token expired";
}

TEST_F(ConnectionMethodsTest, ATokenOfADeletedOperatorRestoresNobody)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "张会计", "pw");
    auto client = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*client, TServerFixture::kDbName, "00001", "pw"), 0);
    // The row is removed on a direct connection while the client still holds a token for that
    // operator.
    Fixture.OpenAccountSet()->Exec("DELETE FROM AAAAAHA WHERE PersonID = '00001'");
    client->Open();
    // Opening the set is the point where the token is checked against the operator table. The
    // operator is gone, so the session stays logged out.
    Status(*client->GetAppServer(), 1207, {"TESTSET", 99, ""}, 1);
    EXPECT_EQ(OpenSql(*client->GetAppServer(), "SELECT 1 AS One"), -2);
}

TEST_F(ConnectionMethodsTest, OperatorIdsAreCheckedAgainstTheSession)
{
    // The check every method that takes an operator id makes.
    TSession session(Fixture.Server().Context());
    ASSERT_TRUE(session.OpenDatabase(TServerFixture::kDbName));
    // Login only records the id in the session; the password check belongs to the procedure that
    // calls it, and no operator 00001 was created for this test.
    session.Login("00001");
    EXPECT_NO_THROW(session.RequireOperator("00001"));
    // Blanks around the id are ignored.
    EXPECT_NO_THROW(session.RequireOperator(" 00001 "));
    // The administrator exists, but the session belongs to somebody else, so his id is refused.
    EXPECT_THROW(session.RequireOperator("00000"), EMethodError);
    session.Logout();
    // After the logout the session has no operator, so even the id accepted before is refused.
    EXPECT_THROW(session.RequireOperator("00001"), EMethodError);
}

}  // namespace
