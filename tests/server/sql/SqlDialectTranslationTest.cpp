// The client's SQL Server dialect, checked by running each form on SQLite.

#include "../SqlDialectFixture.h"

#include "server/sql/SqlTranslator.h"

namespace {

// One dialect form and the rows it must give on the fixture's data. The name becomes part of a
// GoogleTest test name, so it must be unique in the table and hold only ASCII letters, digits and
// underscores.
struct DialectCase {
    const char* name;
    // May hold more than one statement: insert_select_then_select inserts first, and the rows
    // expected are those of the select after it.
    const char* text;
    // Commas part the fields, semicolons the rows, and a null is written NULL, so
    // "1,0,500,0.05,0;2,500,2000,0.1,25" is two rows of five fields. Field names do not appear and
    // are checked in a test of their own.
    const char* rows;  // as SqlDialectTest::Render writes them
};

// The expected rows rest on the fixture's data as well as on the text, so a change to that data
// can break cases here. In top_in_union_member the limit belongs to the first select alone: it
// gives 1001, the second gives 1, and the ordered union is "1;1001", where a limit on the whole
// would leave one row. In plus_adds_numbers one numeric operand is enough to add, so '1' + 2 is 3,
// while two texts are joined.
const DialectCase kDialectCases[] = {
    {"isnull_any_case", "SELECT ISNULL(Period, 0) Period, isNull(Period, -1), IsNull(checke, 'x') FROM AAAAAHR WHERE BillID = 3",
     "0,-1,张三"},
    {"len_ignores_trailing_blanks", "select len(ShortName), LEN(''), len(NULL) from AAAAAGE where SelfID = '0000100003'",
     "2,0,NULL"},
    {"left_and_right", "select Left(CodeName, 2), right(LongName, 1), left(1234.5, 3) from AAAAAGE where SelfID = '0000100004'",
     "10,款,123"},
    {"left_of_len", "select CodeName from AAAAAGE where Left([SelfID], Len('00001'))='00001' and NodeSum=0",
     "1001;1002"},
    {"top_without_order", "select Top 1 CodeName, SelfID, LongName from AAAAAGE where SelfID like '00001%' and NodeSum=0",
     "1001,0000100003,现金"},
    {"top_with_order_and_comment", "select top 2 BillID from AAAAAHR order by BillID desc -- newest first",
     "3;2"},
    {"top_in_parentheses", "select top (1) BillID from AAAAAHR where ModeNo = 0", "1"},
    {"top_in_derived_table", "select count(*) from (select top 2 SelfID from AAAAAGE) t", "2"},
    {"top_in_union_member", "select top 1 CodeName as c from AAAAAGE where NodeSum = 0 union "
                            "select CodeName from AAAAAGE where SelfID = '00001' order by c",
     "1;1001"},
    {"top_in_exists", "select count(*) from AAAAAGE g where exists (select top 1 * from AAAAAHR)", "3"},
    {"national_literal", "select LongName from AAAAAGE where LongName = N'现金'", "现金"},
    {"dbo_scalar_function", "select dbo.AAAAAOJ('0000100003',0,0,0,03) DebetTTL", "13"},
    {"dbo_table", "select count(*) from dbo.AAAAAGE, [dbo].[AAAAAHR]", "9"},
    {"master_table", "Select DBCaption From Master.dbo.QuillDataBaseCW WHERE DBName = 'cw001'", "演示账套"},
    {"master_list_query", "select ID from Master..QuillDataBaseCW Where isNull(SetHide,0) <> 1 And "
                          "(isNull(VirtualDir,'') = '' Or isNull(VirtualDir,'')='') Order By [ID]",
     "1"},
    {"sysobjects_user_table", "SELECT name FROM sysobjects WHERE (id = OBJECT_ID(N'[dbo].[AAAAAHR]')) AND "
                              "(OBJECTPROPERTY(id, N'IsUserTable') = 1)",
     "AAAAAHR"},
    {"master_sysobjects", "SELECT name, xtype FROM Master.dbo.sysobjects WHERE (id=OBJECT_ID(N'[dbo].[QuillDataBaseCW]'))"
                          "AND(OBJECTPROPERTY(id, N'IsUserTable') = 1)",
     "QuillDataBaseCW,U"},
    {"sysobjects_alias", "select s.name from sysobjects s where s.id = object_id('aaaaagq')", "AAAAAGQ"},
    {"sysobjects_names_ignore_case", "select count(*) from dbo.sysobjects where name = 'aaaaahr' and xtype = 'U'", "1"},
    {"common_table_expression", "with t as (select SelfID from AAAAAGE where NodeSum = 1) select SelfID from t", "00001"},
    {"insert_select_then_select", "insert into AAAAAGQ (SelfID, Memo) select Id, GroupName from AAAAAGX where Id = 5 "
                                  "select Memo from AAAAAGQ where SelfID = 5",
     "会计"},
    {"object_id_missing", "select object_id('[dbo].[AAAAABG]') is null", "1"},
    {"set_nocount_prefix", "Set NoCount ON\r\nselect Digital, Memo from AAAAAGQ where SelfID=7", "3,报表"},
    {"plus_joins_texts", "select rtrim(ShortName) + '_' + ltrim(LongName) from AAAAAGE where SelfID = '0000100003'",
     "xj_现金"},
    {"plus_adds_numbers", "select 1 + 2 * 3, '1' + 2, Digital + 1, 2 - 1 + 4, -Digital + 10, (1 + 1) * 2 from AAAAAGQ",
     "7,3,4,5,7,4"},
    {"plus_with_null", "select Memo + 'x', Period + 1 from AAAAAGX, AAAAAHR where Id = 1 and BillID = 3", "NULL,NULL"},
    {"plus_inside_case", "select case when Id = 1 then GroupName + '!' else 'x' + '' end from AAAAAGX order by Id",
     "系统管理员!;x"},
    {"cast_flags_to_one_character", "SELECT cast(CheckDep as char(1)) + cast(CheckQty as char(1)) + "
                                    "CAST(NodeSum AS varchar(1)) hesuan FROM AAAAAGE WHERE SelfID = '0000100003'",
     "100"},
    {"convert_flags_to_one_character", "SELECT convert(char(1), CheckDep) + CONVERT(char(1), CheckQty) hesuan "
                                       "FROM AAAAAGE WHERE SelfID = '0000100004'",
     "01"},
    {"cast_text_to_int", "select count(*) as allcount from AAAAAHR where BillID < 3 and cast(isnull(checke,'0') as int) = 0",
     "2"},
    {"cast_numbers", "select cast(2.5 as varchar(10)), cast(500.0 as varchar), cast(2.675 as decimal(10,2)), "
                     "cast(7.9 as int), cast('ab' as char(4)) + '|'",
     "2.5,500,2.68,7,ab  |"},
    {"cast_to_varchar_without_length_cuts_at_30", "select cast('1234567890123456789012345678901234' as varchar)",
     "123456789012345678901234567890"},
    {"convert_to_text", "select convert(varchar(10), '2024-05-06 12:00:00', 120), convert(int, '12')", "2024-05-06,12"},
    {"reserved_column_names", "select Id,GroupName,SysId,Limit,Memo,[Order] from AAAAAGX where Limit = 5",
     "1,系统管理员,True,5,NULL,2"},
    {"min_max_columns", "Select Id,Min,Max,Rate,Tax From AAAAAIO", "1,0,500,0.05,0;2,500,2000,0.1,25"},
    {"single_quoted_alias_union", "Select Id as 'ID' From AAAAAGX Where Limit = 5 union Select Limit as 'ID' "
                                  "From AAAAAGX Where Id = 5",
     "1"},
    {"alias_without_as_and_comma_join", "select count(*) num from AAAAAGE g, AAAAAHR h where g.NodeSum = 1", "3"},
    {"leading_zero_number", "select 03 + 0, 007", "3,7"},
    {"bracket_name_with_closing_bracket", "select [a]]b] from (select 1 as [a]]b])", "1"},
    {"bracket_names", "select [BillID] from AAAAAHR where [Date]>='2024-02-01' and [Date]<='2024-02-31' Order By [BillID]",
     "2"},
    {"between_date_texts", "select BillID from AAAAAHR where [Date] Between '2024-01-01' And '2024-02-31'", "1;2"},
    {"blank_padded_equals_empty", "select BillID from AAAAAHR where [checke]='' order by BillID", "1;2"},
    {"case_insensitive_equals", "select CodeName from AAAAAGE where ShortName = 'XJ'", "1001"},
    {"text_compared_with_number", "select count(*) from AAAAAGE where deleted <> '1' and NodeSum = '0'", "2"},
    {"like_is_case_insensitive", "select CodeName from AAAAAGE where ShortName like 'X%'", "1001"},
    {"like_character_class", "select CodeName from AAAAAGE where CodeName like '100[2-9]'", "1002"},
    {"like_negated_class", "select CodeName from AAAAAGE where CodeName like '100[^2]' order by 1", "1001"},
    {"like_bracket_as_literal", "select Id from AAAAAGX where Memo like '%[[]b]%'", "5"},
    {"like_chinese_text", "select CodeName from AAAAAGE where LongName like '%存%'", "1002"},
    {"not_like_with_escape", "select Id from AAAAAGX where GroupName not like '%!%%' escape '!' order by Id", "1;5"},
    {"group_by_sums", "Select Sum(NodeSum) As Quantity , Count(*) As QtyTTL From AAAAAGE Where deleted=0 Group By deleted ",
     "1,3"},
    {"union_order_by_alias", "select SelfID as PersonID, '有' as PName from AAAAAGE where NodeSum = 1 union "
                             "select SelfID as PersonID, '无' as PName from AAAAAGE where SelfID = '0000100004' order by PersonID",
     "00001,有;0000100004,无"},
    {"left_join_and_not_exists", "select g.CodeName from AAAAAGE g left join AAAAAHR h on h.BillID = g.NodeSum "
                                 "where not exists (select * from AAAAAGQ q where q.Digital = g.NodeSum) order by 1",
     "1;1001;1002"},
    {"charindex_and_isnumeric", "select charindex('B', 'abc'), charindex('z', 'abc'), isnumeric('12.5'), isnumeric('x1')",
     "2,0,1,0"},
    {"getdate_text", "select len(getdate()), substring(getdate(), 5, 1)", "23,-"},
    {"literals_and_comments_untouched", "select 'isnull(a) top 1 dbo.x + [y] N''z''' /* isnull( top 2 */ as t -- dbo.",
     "isnull(a) top 1 dbo.x + [y] N'z'"},
    {"nested_block_comment", "select /* a /* b */ c */ 1", "1"},
    {"numbers_written_shortest", "select sum(Amount), 500.0 * 1 from AAAAAGE", "1734.5,500"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DialectCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DialectCase& c, std::ostream* os)
{
    *os << c.name;
}

class SqlDialectCaseTest : public SqlDialectTest, public ::testing::WithParamInterface<DialectCase> {};

TEST_P(SqlDialectCaseTest, RunsOnSqlite)
{
    const DialectCase& c = GetParam();
    const SqlTextResult result = Run(QString::fromUtf8(c.text));
    // A null and an empty QString compare equal, so either means no error. The translation in the
    // message is made only when the check fails, and shows what the text becomes with the default
    // options.
    EXPECT_EQ(result.Error, QString()) << TranslateSqlStatement(QString::fromUtf8(c.text)).toStdString();
    EXPECT_EQ(Render(result.Rows), QString::fromUtf8(c.rows));
}

// Names each case after its row instead of a bare index, for example
// Forms/SqlDialectCaseTest.RunsOnSqlite/left_of_len, so a test filter can pick out one form. A new
// row in the table is a new test.
INSTANTIATE_TEST_SUITE_P(Forms, SqlDialectCaseTest, ::testing::ValuesIn(kDialectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares the translated text itself, without a database, so spacing and letter case count too:
// what the client wrote keeps its own case, and what the translator adds is in capitals.
TEST(SqlTranslatorText, TopBecomesLimitAtTheEndOfItsSelect)
{
    // SQLite takes a row limit at the end of a select, so the count leaves its place after the
    // first word and follows the WHERE clause.
    EXPECT_EQ(TranslateSqlStatement("select Top 1 CodeName from AAAAAGE where SelfID like '1%'"),
              "select CodeName from AAAAAGE where SelfID like '1%' LIMIT 1");
    // SQLite refuses a LIMIT ahead of UNION, so the limited member is wrapped in a select of its
    // own. The second member has no TOP and stays bare.
    EXPECT_EQ(TranslateSqlStatement("select top 1 a from t union select b from u"),
              "SELECT * FROM (select a from t LIMIT 1) union select b from u");
}

// SQL Server names a table by database, schema and name, SQLite by schema and name. So the dbo
// part goes, and the Master part becomes the schema named in the options.
TEST(SqlTranslatorText, MasterPrefixFollowsTheSchemaTheServerGives)
{
    EXPECT_EQ(TranslateSqlStatement("select * from Master.dbo.QuillDataBaseCW"), "select * from \"Master\".QuillDataBaseCW");
    // An empty schema name drops the prefix along with its dot, leaving the bare table name.
    EXPECT_EQ(TranslateSqlStatement("select * from Master.dbo.QuillDataBaseCW", SqlDialectOptions{""}),
              "select * from QuillDataBaseCW");
    // The dbo prefix goes with or without brackets. Those around X can stay, because SQLite also
    // reads them as quotes around a name.
    EXPECT_EQ(TranslateSqlStatement("select * from [dbo].[X] x, dbo.Y"), "select * from [X] x, Y");
}

// No database takes part, so these exceptions come from the translator itself, before SQLite could
// see the text.
TEST(SqlTranslatorText, RefusesWhatItCannotRead)
{
    EXPECT_THROW(TranslateSqlStatement("select (1"), SqlSyntaxError);
    // LIMIT takes a number of rows, not a share of them, so this is refused instead of being read
    // as ten rows.
    EXPECT_THROW(TranslateSqlStatement("select top 10 percent a from t"), SqlSyntaxError);
    EXPECT_THROW(TranslateSqlStatement("select cast(a as) from t"), SqlSyntaxError);
}

TEST_F(SqlDialectTest, SingleQuotedAliasNamesTheField)
{
    const SqlTextResult result = Run("Select Id as 'ID' From AAAAAGX Where Id = 1");
    // Stops the test when the count is wrong, since reading Fields[0] of an empty list would be
    // out of bounds.
    ASSERT_EQ(result.Rows.Fields.size(), 1);
    EXPECT_EQ(result.Rows.Fields[0].Name, "ID");
}

TEST_F(SqlDialectTest, MasterAsMainDatabase)
{
    // A session whose main database is the master database reaches it without a schema.
    Exec("CREATE TABLE QuillDataBaseJX (ID INTEGER)");
    // RunSqlText is called directly to pass the empty schema name. The table was just created in
    // the main database, so a count of 0 without an error shows that the name was looked up there.
    const SqlTextResult result = RunSqlText(db, "select count(*) from Master.dbo.QuillDataBaseJX", exec, SqlDialectOptions{""});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(Render(result.Rows), "0");
}

}  // namespace
