// What RunSqlText answers for the client's SQL text: the status rules, batches, procedure calls,
// typed result fields, and the limits on what client text may do.

#include "../SqlDialectFixture.h"

#include "server/sql/ClientSqlAuthorizer.h"

#include <QFile>
#include <gmock/gmock.h>

namespace {

struct StatusCase {
    const char* name;
    const char* text;
    // 0 is success and -2 is either a failure or an answer without rows. A selected negative
    // constant can become the status itself, as "select -100" does, while "select 5" still gives
    // 0.
    int status;
};

// An aggregate without GROUP BY yields a row even over nothing, so it gives 0; with GROUP BY it
// yields none and gives -2. A write that touches no row is still 0. When a text mixes both, the
// SELECT decides wherever it stands: an empty SELECT followed by a successful UPDATE is -2. A
// false IF with no ELSE also gives -2.
const StatusCase kStatusCases[] = {
    {"select_with_rows", "select CodeName from AAAAAGE", 0},
    {"select_without_rows", "select CodeName from AAAAAGE where SelfID = 'none'", -2},
    {"count_without_group_by", "select count(*) as allcount from AAAAAGE where 1 = 0", 0},
    {"sum_without_group_by", "select sum(NodeSum) from AAAAAGE where 1 = 0", 0},
    {"count_with_group_by_and_no_rows", "select count(*) from AAAAAGE where 1 = 0 group by deleted", -2},
    {"insert", "insert into AAAAAGQ (SelfID, Memo, Digital) values (8, 'x', 1)", 0},
    {"update_of_no_row", "update AAAAAGQ set Digital = 1 where SelfID = 999", 0},
    {"delete", "delete from AAAAAGQ where SelfID = 7", 0},
    {"syntax_error", "selec * from AAAAAGE", -2},
    {"missing_table", "select * from AAAAAZZ", -2},
    {"missing_column", "select NoSuchColumn from AAAAAGE", -2},
    {"constraint", "insert into AAAAAGQ (SelfID, Memo) values (7, 'again')", -2},
    {"text_plus_number_that_is_no_number", "select LongName + 1 from AAAAAGE", -2},
    {"two_deletes_without_separator", "delete from AAAAAGQ where SelfID=7 delete from AAAAAGX where Id=5", 0},
    {"delete_and_update", "delete from AAAAAGQ where SelfID=7\r\nupdate AAAAAGX set Limit=0 where Limit=5", 0},
    {"write_then_select_with_rows", "update AAAAAGQ set Digital = 4; select Digital from AAAAAGQ", 0},
    {"write_then_select_without_rows", "update AAAAAGQ set Digital = 4 select Digital from AAAAAGQ where 1=0", -2},
    {"select_then_write", "select * from AAAAAGQ where 1=0; update AAAAAGQ set Digital = 4", -2},
    {"only_session_options", "Set NoCount ON", 0},
    {"false_condition_without_else", "if 1 = 0 update AAAAAGQ set Digital = 0", -2},
    {"empty_text", "  -- nothing\n", -2},
    {"select_minus_100", "select -100", -100},
    {"select_positive_constant", "select 5", 0},
    {"sysobjects_missing_table", "if exists (select * from sysobjects where id = object_id('[AAAAABG]') and "
                                 "OBJECTPROPERTY(id, 'IsUserTable') = 1)\rselect BM.BillID from AAAAABG BM",
     -2},
    {"sysobjects_existing_table", "if exists (select * from sysobjects where id = object_id('[AAAAAHR]') and "
                                  "OBJECTPROPERTY(id, 'IsUserTable') = 1)\rselect VM.BillID from AAAAAHR VM where VM.ModeNo = 11",
     0},
    {"sysobjects_of_master_missing", "SELECT * FROM Master.dbo.sysobjects WHERE (id=OBJECT_ID(N'[dbo].[QuillDataBaseJX]'))"
                                     "AND(OBJECTPROPERTY(id, N'IsUserTable') = 1)",
     -2},
    {"create_table_as_select", "create table TmpCodes as select SelfID from AAAAAGE", 0},
    {"maintenance_log_dump", "DUMP TRANSACTION [CW001] WITH NO_LOG", 0},
    {"maintenance_shrink", "DBCC SHRINKDATABASE ([CW001])", 0},
    {"maintenance_check", "DBCC CHECKDB ([CW001], REPAIR_ALLOW_DATA_LOSS)", 0},
    {"maintenance_single_user", "sp_dboption 'CW001', 'single user', 'true'", 0},
    {"maintenance_single_user_exec", "exec sp_dboption 'CW001', 'single user', 'false'", 0},
    {"unknown_maintenance", "DBCC NOSUCHTHING", -2},
    {"else_without_if", "select 1 else select 2", -2},
    {"begin_without_end", "begin select 1", -2},
    {"if_without_statement", "if 1 = 1", -2},
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class SqlStatusTest : public SqlDialectTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SqlStatusTest, AnswersTheClientsStatus)
{
    const SqlTextResult result = Run(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(result.Status, GetParam().status) << result.Error.toStdString();
    // A failed text must not hand out partial results. A -2 without an error is only an empty
    // answer, which may still describe its columns, so it is exempt.
    if (result.Status == -2 && !result.Error.isEmpty()) {
        EXPECT_TRUE(result.Rows.Fields.isEmpty() && result.Rows.Rows.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, SqlStatusTest, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nesting far beyond any real text has to be refused with a status instead of exhausting the
// stack. Parentheses, IF and BEGIN are tried separately because each nests in its own way.
TEST_F(SqlDialectTest, DeeplyNestedTextFailsWithoutHarm)
{
    EXPECT_EQ(Run("select " + QString(100000, '(') + "1" + QString(100000, ')')).Status, -2);
    // These nest without any brackets, since the statement each IF governs is the next IF.
    EXPECT_EQ(Run(QString("if 1=1 ").repeated(10000) + "select 1").Status, -2);
    // The END count matches the BEGIN count, so depth is the only thing wrong with this text.
    EXPECT_EQ(Run(QString("begin ").repeated(10000) + "select 1" + QString(" end").repeated(10000)).Status, -2);
    // Twenty levels must still work, which keeps a depth limit from being set too tight.
    EXPECT_EQ(Run("select " + QString("(").repeated(20) + "1" + QString(")").repeated(20)).Status, 0);
}

TEST_F(SqlDialectTest, ReportStoreRetryForm)
{
    // Present: the update runs and @@rowcount counts it; gone: the branch selecting -100 answers.
    const QString text = "if not exists (select * from AAAAAGQ where SelfID=%1) select -100 else begin "
                         "update AAAAAGQ set Memo='新', Digital=5 where SelfID=%1 select @@rowcount end";
    // arg replaces every %1 at once, so the test for the row and the update use the same key.
    SqlTextResult present = Run(text.arg(7));
    EXPECT_EQ(present.Status, 0) << present.Error.toStdString();
    EXPECT_EQ(Render(present.Rows), "1");
    EXPECT_EQ(Render(Run("select Memo, Digital from AAAAAGQ where SelfID=7").Rows), "新,5");

    SqlTextResult gone = Run(text.arg(8));
    EXPECT_EQ(gone.Status, -100);
    // The -100 arrives both as the status and as an ordinary row.
    EXPECT_EQ(Render(gone.Rows), "-100");
}

TEST_F(SqlDialectTest, UpdateElseInsertTakesOneBranch)
{
    const QString text = "if exists (select * from AAAAAGQ where SelfID=%1) update AAAAAGQ set Memo='%2', "
                         "Digital=%1 where SelfID=%1 else insert into AAAAAGQ (SelfID, Memo, Digital) values (%1, '%2', %1)";
    // The first arg fills every %1 and the second then fills %2. Row 7 exists and is updated; 9 on
    // the next line does not and is inserted. The final listing would show a wrong or doubled
    // branch.
    EXPECT_EQ(Run(text.arg(7).arg("改")).Status, 0);
    EXPECT_EQ(Run(text.arg(9).arg("新增")).Status, 0);
    EXPECT_EQ(Render(Run("select SelfID, Memo, Digital from AAAAAGQ order by SelfID").Rows), "7,改,7;9,新增,9");
}

TEST_F(SqlDialectTest, FailingBatchLeavesNothingWritten)
{
    const char* batches[] = {
        "delete from AAAAAGQ where SelfID=7 delete from AAAAAGX where Id=5 insert into AAAAAZZ values (1)",
        // The delete-then-update form: the failing second statement must undo the first.
        "delete from AAAAAGQ where SelfID=7\r\nupdate AAAAAGX set NoSuchColumn=0 where Limit=5",
    };
    for (const char* batch : batches) {
        SCOPED_TRACE(batch);
        const SqlTextResult result = Run(QString::fromUtf8(batch));
        EXPECT_EQ(result.Status, -2);
        EXPECT_FALSE(result.Error.isEmpty());
        // The starting counts, one row here and two in AAAAAGX, must be back although the deletes
        // ahead of the bad statement are valid.
        EXPECT_EQ(Render(Run("select count(*) from AAAAAGQ").Rows), "1");
        EXPECT_EQ(Render(Run("select count(*) from AAAAAGX").Rows), "2");
    }
}

// SQLite refuses a BEGIN inside a transaction, so a batch must find another way to group its
// statements when the caller has one open, and must not commit it. Had it done so, the ROLLBACK
// could not bring row 7 back.
TEST_F(SqlDialectTest, BatchNestsInTheCallersTransaction)
{
    Exec("BEGIN");
    EXPECT_EQ(Run("delete from AAAAAGQ where SelfID=7; delete from AAAAAGX where Id=5").Status, 0);
    Exec("ROLLBACK");
    EXPECT_EQ(Render(Run("select count(*) from AAAAAGQ").Rows), "1");
}

TEST_F(SqlDialectTest, ExecHandsPositionalArgumentsToTheProcedure)
{
    procedureReturn = -101;
    const SqlTextResult result = Run("exec AAAABJM 0, '0000100003', 1234.50, -3, N'张''三', NULL, 3000000000");
    EXPECT_EQ(result.Status, -101);
    ASSERT_EQ(calls.size(), 1);
    // Each argument keeps the type its literal implies: 3000000000 exceeds the 32-bit maximum of
    // 2147483647 and becomes a qlonglong, the quoted digits stay text with their leading zeros,
    // and the doubled quote becomes one.
    EXPECT_EQ(calls[0], "AAAABJM(int:0 QString:0000100003 double:1234.5 int:-3 QString:张'三 NULL qlonglong:3000000000)");
}

TEST_F(SqlDialectTest, ExecAnswersTheProceduresRows)
{
    procedureReturn = 2;
    const SqlTextResult result = Run("Exec dbo.AAAABLA 3");
    // The positive return value passes through as the status, unlike a selected positive constant,
    // and the procedure is called without its dbo prefix.
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(Render(result.Rows), "一;二");
    EXPECT_EQ(calls, QStringList{"AAAABLA(int:3)"});
}

TEST_F(SqlDialectTest, ExecOfAnUnknownProcedureFails)
{
    EXPECT_EQ(Run("exec AAAABXX 1").Status, -2);
    // An empty handler must give a failure status, not a crash.
    EXPECT_EQ(RunSqlText(db, "exec AAAABLA 1", ExecHandler()).Status, -2);
    // An exception from the handler must end as -2 with its message in the reason, not travel on
    // to the caller.
    ExecHandler throwing = [](const QString&, const QVariantList&) -> SqlExecResult {
        throw std::runtime_error("boom");
    };
    const SqlTextResult result = RunSqlText(db, "exec AAAABLA 1", throwing);
    EXPECT_EQ(result.Status, -2);
    EXPECT_TRUE(result.Error.contains("boom"));
}

TEST_F(SqlDialectTest, QuoteInsideALiteralFindsItsRow)
{
    EXPECT_EQ(Run("insert into AAAAAGQ (SelfID, Memo) values (11, 'it''s; -- not a comment')").Status, 0);
    const SqlTextResult result = Run("select SelfID from AAAAAGQ where Memo = 'it''s; -- not a comment'");
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(Render(result.Rows), "11");
}

TEST_F(SqlDialectTest, ServerFunctionsAnswerOrFailTheStatement)
{
    RegisterSqlFunction("AAAAAOX", -1, [](sqlite3*, const QVariantList& args) -> QVariant {
        if (args.isEmpty())
            throw std::runtime_error("AAAAAOX needs an account");
        return args[0].toString() == "1001";
    });
    ASSERT_TRUE(RegisterSqlServerFunctions(db));
    // In order of CodeName only the middle account is 1001, and the boolean the function returns
    // reads as 0 or 1.
    EXPECT_EQ(Render(Run("select dbo.AAAAAOX(CodeName) from AAAAAGE order by CodeName").Rows), "0;1;0");
    const SqlTextResult failed = Run("select dbo.AAAAAOX()");
    EXPECT_EQ(failed.Status, -2);
    EXPECT_TRUE(failed.Error.contains("needs an account"));
}

TEST_F(SqlDialectTest, FieldsAreTyped)
{
    // Gives q.SelfID a value beyond 32 bits. Ordering puts 7 first, so the column can be
    // ftLargeint only if later rows are taken into account.
    Exec("INSERT INTO AAAAAGQ VALUES (3000000000, NULL, NULL)");
    const SqlTextResult result =
        Run("select g.SelfID, g.NodeSum, g.CheckDep, g.Amount, g.UserImage, g.LongName, count(*) n, 1.5 r, "
            "q.SelfID, q.Memo, 'x' + '' t from AAAAAGE g, AAAAAGQ q where g.SelfID = '0000100003' "
            "group by g.SelfID, q.SelfID order by q.SelfID");
    ASSERT_EQ(result.Status, 0) << result.Error.toStdString();
    const QList<TFieldDef>& f = result.Rows.Fields;
    ASSERT_EQ(f.size(), 11);
    const TFieldType expected[] = {TFieldType::ftString, TFieldType::ftInteger, TFieldType::ftBoolean,
                                   TFieldType::ftFloat,  TFieldType::ftBlob,    TFieldType::ftString,
                                   TFieldType::ftInteger, TFieldType::ftFloat,  TFieldType::ftLargeint,
                                   TFieldType::ftString, TFieldType::ftString};
    for (int i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(f[i].Name.toStdString());
        EXPECT_EQ(f[i].DataType, expected[i]);
    }
    EXPECT_EQ(f[0].Size, 10);
    EXPECT_EQ(f[5].Size, 60);
    EXPECT_EQ(f[8].Name, "SelfID_1");
    const QVector<QVariant>& first = result.Rows.Rows.at(0);
    EXPECT_EQ(first[1].typeId(), QMetaType::Int);
    EXPECT_EQ(first[2].toBool(), true);
    EXPECT_EQ(first[3].toDouble(), 500.0);
    EXPECT_EQ(first[4].toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(first[8].toLongLong(), 7);
    const QVector<QVariant>& last = result.Rows.Rows.at(1);
    EXPECT_TRUE(last[9].isNull());
    // A null still carries its column's type, so the client can tell a null text from a null
    // number.
    EXPECT_EQ(last[9].typeId(), QMetaType::QString);
    EXPECT_EQ(last[8].toLongLong(), 3000000000LL);
}

TEST_F(SqlDialectTest, RepeatedColumnNamesGetSuffixes)
{
    // A bare column takes its declared name, whatever case the text wrote it in.
    const SqlTextResult result = Run("select SelfID, CodeName, SelfID, selfid, CodeName as SelfID_1 from AAAAAGE");
    QStringList names;
    for (const TFieldDef& f : result.Rows.Fields)
        names << f.Name;
    // The third item cannot become SelfID_1, because the alias at the end claims that name; it
    // moves on to SelfID_2 and selfid to SelfID_3.
    EXPECT_EQ(names, QStringList({"SelfID", "CodeName", "SelfID_2", "SelfID_3", "SelfID_1"}));
}

TEST_F(SqlDialectTest, NumbersInTextColumnsAreWrittenShortest)
{
    const SqlTextResult result = Run("select case when Id = 1 then 500.0 else 'a' end, cast(0.1 + 0.2 as varchar(30)) "
                                     "from AAAAAGX order by Id");
    EXPECT_EQ(result.Rows.Fields[0].DataType, TFieldType::ftString);
    // A whole real loses its fraction, 500.0 to 500, while 0.1 + 0.2 keeps all 17 digits needed to
    // read back the same double.
    EXPECT_EQ(Render(result.Rows), "500,0.30000000000000004;a,0.30000000000000004");
}

// --- the limits on client text ----------------------------------------------------------------

const char* const kRefusedTexts[] = {
    "ATTACH ':memory:' AS Other",
    "DETACH Master",
    "select 1; ATTACH 'x.db' AS y",
    "PRAGMA writable_schema = 1",
    "PRAGMA journal_mode = DELETE",
    "PRAGMA user_version = 7",
    "select load_extension('libevil')",
    "VACUUM INTO '/tmp/sql-dialect-copy.db'",
};

TEST_F(SqlDialectTest, ClientTextMayNotAttachLoadOrChangeTheSchemaThroughPragmas)
{
    for (const char* text : kRefusedTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Run(text).Status, -2);
    }
    EXPECT_EQ(Render(Run("select count(*) from pragma_database_list").Rows), "2");
    EXPECT_EQ(Render(Run("PRAGMA user_version").Rows), "0");
    EXPECT_EQ(Run("PRAGMA table_info(AAAAAGE)").Status, 0);
    // Looks at the disk as well as the status; a file left there by something else would also fail
    // this.
    EXPECT_FALSE(QFile::exists("/tmp/sql-dialect-copy.db"));
}

TEST_F(SqlDialectTest, AuthorizerGuardHoldsOnlyForItsLifetime)
{
    {
        ClientSqlAuthorizerGuard guard(db);
        // Goes to SQLite directly, past RunSqlText, so the guard alone can refuse. The same ATTACH
        // succeeding after the block shows that the refusal came from the guard.
        EXPECT_NE(sqlite3_exec(db, "ATTACH ':memory:' AS Other", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_NE(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    EXPECT_EQ(sqlite3_exec(db, "ATTACH ':memory:' AS Other", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_enable_load_extension(db, 0), SQLITE_OK);
}

// A kept statement is prepared again inside its step once the schema has changed: the client's
// rules decide then too, and the rows follow the schema as it now is.
TEST_F(SqlDialectTest, KeptStatementsAreCheckedAgainAfterASchemaChange)
{
    ClientSqlRules beforeLogin;
    beforeLogin.BeforeLogin = true;
    const ClientSqlRulesScope rules(beforeLogin);
    Exec("CREATE VIEW QuillDataBaseNames AS SELECT 'listed' AS Name");
    EXPECT_EQ(Render(Run("select Name from QuillDataBaseNames").Rows), "listed");
    // Proves the statement was kept, so the same text below reuses it and does not start afresh.
    EXPECT_EQ(statements.Size(), 1);

    // The text stays the same while the view behind it now reads AAAAAGE, which the rules before
    // login do not allow; the refusal has to name that table.
    Exec("DROP VIEW QuillDataBaseNames; CREATE VIEW QuillDataBaseNames AS SELECT CodeName AS Name FROM AAAAAGE");
    const SqlTextResult refused = Run("select Name from QuillDataBaseNames");
    EXPECT_EQ(refused.Status, -2);
    EXPECT_TRUE(refused.Rows.Rows.isEmpty());
    EXPECT_THAT(refused.Error.toStdString(), ::testing::HasSubstr("AAAAAGE"));
}

TEST_F(SqlDialectTest, KeptStatementsAnswerWithTheColumnsOfTheChangedSchema)
{
    // The star is expanded when the statement is prepared, so a kept statement would go on
    // describing three columns unless its fields are taken after it is prepared again.
    EXPECT_EQ(Run("select * from AAAAAGQ").Rows.Fields.size(), 3);
    Exec("ALTER TABLE AAAAAGQ ADD COLUMN Extra INTEGER DEFAULT 9");
    const SqlTextResult after = Run("select * from AAAAAGQ");
    ASSERT_EQ(after.Rows.Fields.size(), 4);
    EXPECT_EQ(after.Rows.Fields[3].Name, "Extra");
    EXPECT_EQ(Render(after.Rows), "7,报表,3,9");
}

}  // namespace
