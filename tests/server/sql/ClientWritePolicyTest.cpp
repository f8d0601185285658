// What client SQL text may write and create among the server's own tables, through the runner and
// the authorizer alone (the roads of the session go through the same two, tested over the wire in
// the method tests).
#include "server/SqlDialectFixture.h"
#include "server/sql/ClientSqlAuthorizer.h"

namespace {

class ClientWritePolicyTest : public SqlDialectTest {
protected:
    void SetUp() override
    {
        SqlDialectTest::SetUp();
        Exec(R"(
            CREATE TABLE AAAAAHK (ConID INTEGER PRIMARY KEY, ShortName TEXT, Stats INTEGER);
            INSERT INTO AAAAAHK VALUES (31, '零金额', 0), (73, '表结法', 0);
            CREATE TABLE AAAAAIM (AccountID TEXT, Period INTEGER, DebitTotal REAL);
            CREATE TRIGGER AAAAAHK_touch AFTER UPDATE ON AAAAAHK BEGIN
                INSERT INTO AAAAAIM VALUES ('touched', NEW.ConID, 0); END;
        )");
        Rules.OwnObjects = &Own;
        InstallClientSqlAuthorizer(db);
    }

    // The authorizer alone, on SQLite's own syntax (the dialect has no CREATE TRIGGER of its own):
    // the error of preparing sql as client text, empty when it prepared.
    QString PrepareError(const char* sql)
    {
        const ClientSqlAuthorizerGuard limits(db);
        sqlite3_stmt* statement = nullptr;
        const int rc = PrepareClientSql(db, QByteArray(sql), &statement, nullptr);
        const QString error = rc == SQLITE_OK ? QString() : ClientSqlError(db);
        if (statement) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
            }
        }
        sqlite3_finalize(statement);
        return error;
    }

    const QSet<QByteArray> Own = {"aaaaage", "aaaaagx", "aaaaahr", "aaaaahk", "aaaaaim", "aaaaahk_touch",
                                  "quilldatabasecw"};
    ClientSqlRules Rules;
    const ClientSqlRulesScope Ruled{Rules};
};

TEST_F(ClientWritePolicyTest, WritesOutsideTheListAreRefusedNamingTheTable)
{
    struct Case {
        const char* Text;
        const char* Named;
    };
    const Case cases[] = {
        {"INSERT INTO AAAAAHR (BillID, Period) VALUES (9, 1)", "AAAAAHR"},
        {"UPDATE AAAAAHR SET checke = 'me' WHERE BillID = 1", "AAAAAHR"},
        {"DELETE FROM aaaaahr", "aaaaahr"},
        {"INSERT OR REPLACE INTO AAAAAHR (BillID, Period) VALUES (1, 5)", "AAAAAHR"},
        {"REPLACE INTO AAAAAHR (BillID, Period) VALUES (1, 5)", "AAAAAHR"},
        {"UPDATE OR REPLACE AAAAAHR SET BillID = 2 WHERE BillID = 1", "AAAAAHR"},
        {"UPDATE AAAAAHK SET ShortName = 'x' WHERE ConID = 73", "AAAAAHK"},
        {"INSERT INTO AAAAAHK VALUES (99, 'new', 1)", "AAAAAHK"},
        {"DELETE FROM AAAAAHK WHERE ConID = 31", "AAAAAHK"},
        {"INSERT INTO Master.dbo.QuillDataBaseCW (DBCaption, DBName) VALUES ('x', 'CW009')", "QuillDataBaseCW"},
        {"SELECT SelfID INTO #Mine FROM AAAAAGE DELETE FROM AAAAAGE WHERE SelfID IN (SELECT SelfID FROM #Mine)",
         "AAAAAGE"},
    };
    const QString before = Render(Run("SELECT * FROM AAAAAHR").Rows) + Render(Run("SELECT * FROM AAAAAHK").Rows);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const SqlTextResult result = Run(QString::fromUtf8(c.Text));
        EXPECT_EQ(result.Status, -2);
        EXPECT_TRUE(result.Error.contains(QString::fromUtf8(c.Named), Qt::CaseInsensitive)) << result.Error.toStdString();
    }
    EXPECT_TRUE(PrepareError("INSERT INTO AAAAAHR (BillID) VALUES (1) ON CONFLICT (BillID) DO UPDATE SET Period = 9")
                    .contains("AAAAAHR"));
    // A trigger of the client's own table that writes a server table is the client's writing.
    ASSERT_EQ(PrepareError("CREATE TEMP TABLE Feed (x INT)"), QString());
    ASSERT_EQ(PrepareError("CREATE TEMP TRIGGER Feeder AFTER INSERT ON Feed BEGIN SELECT 1; END"), QString());
    EXPECT_EQ(PrepareError("CREATE TEMP TRIGGER Writer AFTER INSERT ON Feed BEGIN UPDATE AAAAAHR SET Period = 1; END"),
              QStringLiteral("SQL text may not create a view or trigger that names the server's table AAAAAHR"));
    EXPECT_EQ(Render(Run("SELECT * FROM AAAAAHR").Rows) + Render(Run("SELECT * FROM AAAAAHK").Rows), before);
}

TEST_F(ClientWritePolicyTest, ListedColumnsTheClientsOwnTablesAndReadsStayOpen)
{
    // The set-up wizard's own text; the server's trigger writes its table on the way.
    EXPECT_EQ(Run("Update AAAAAHK Set Stats=1 Where ConID=73").Status, 0);
    EXPECT_EQ(Render(Run("SELECT Stats FROM AAAAAHK WHERE ConID = 73").Rows), "1");
    EXPECT_EQ(Render(Run("SELECT AccountID FROM AAAAAIM").Rows), "touched");
    for (const char* text : {"SELECT count(*) FROM AAAAAHR", "SELECT BillID INTO #Bills FROM AAAAAHR",
                             "DELETE FROM #Bills WHERE BillID = 1", "CREATE TABLE MyList (Code varchar(10))",
                             "INSERT INTO MyList VALUES ('1') UPDATE MyList SET Code = '2'",
                             "CREATE INDEX MyListByCode ON MyList (Code)",
                             "CREATE VIEW MyView AS SELECT Code FROM MyList"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Run(QString::fromUtf8(text)).Status, 0) << Run(QString::fromUtf8(text)).Error.toStdString();
    }
    EXPECT_EQ(PrepareError("CREATE TEMP TRIGGER MyTrigger AFTER INSERT ON MyList BEGIN DELETE FROM MyList; END"), QString());
}

// An index, a trigger or a view on a server table would act on the server's writes and reads
// (or hide what they see), so none is made, whatever it is called.
TEST_F(ClientWritePolicyTest, NoIndexTriggerOrViewOfTheClientsNamesAServerTable)
{
    const char* const objects[] = {
        "CREATE INDEX %1 ON AAAAAHR (Period)",
        "CREATE UNIQUE INDEX %1 ON [aaaaahr] (VoucherNo, Period)",
        "CREATE INDEX Master.%1 ON QuillDataBaseCW (DBName)",
        "CREATE TRIGGER %1 AFTER UPDATE ON AAAAAHR BEGIN SELECT 1; END",
        "CREATE TEMP TRIGGER %1 BEFORE INSERT ON main.AAAAAHK BEGIN SELECT RAISE(IGNORE); END",
        "CREATE TEMP TRIGGER %1 AFTER INSERT ON MyFeed BEGIN SELECT count(*) FROM AAAAAHR; END",
        "CREATE VIEW %1 AS SELECT * FROM AAAAAHR",
        "CREATE TEMP VIEW %1 AS SELECT v.BillID FROM MyFeed f JOIN \"AAAAAHR\" v ON v.BillID = f.x",
    };
    ASSERT_EQ(PrepareError("CREATE TEMP TABLE MyFeed (x INT)"), QString());
    for (const char* name : {"Mine", "AAAAAHR_draft", "aaaaahk_touch2"}) {
        for (const char* object : objects) {
            const QByteArray text = QString::fromUtf8(object).arg(QString::fromUtf8(name)).toUtf8();
            SCOPED_TRACE(text.constData());
            const QString error = PrepareError(text.constData());
            EXPECT_TRUE(error.contains("AAAAAHR", Qt::CaseInsensitive) || error.contains("AAAAAHK")
                        || error.contains("QuillDataBaseCW"))
                << error.toStdString();
        }
    }
    EXPECT_EQ(Render(Run("SELECT count(*) FROM sqlite_master WHERE type IN ('index', 'trigger', 'view')"
                         " AND name NOT LIKE 'sqlite%' AND name <> 'AAAAAHK_touch'").Rows),
              "0");
    EXPECT_EQ(Render(Run("SELECT count(*) FROM sqlite_temp_master WHERE type IN ('trigger', 'view')").Rows), "0");
}

}  // namespace
