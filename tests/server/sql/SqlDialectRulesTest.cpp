// The client's dialect beyond plain queries, one row per form: the text comparison rules on every
// kind of operand, strict conversions, date, text and number functions. Each text runs against the
// small book of SqlDialectTest and answers its rows, or fails (status -2 with a reason).

#include "../SqlDialectFixture.h"

#include "server/sql/SqlTranslator.h"

namespace {

// Runs SQL texts in the client's dialect against a small prepared book and compares what comes
// back with an expected answer. A table pairs each text with its rendered rows, or with null when
// the text must fail, and one parameterized test takes every entry through Run and Render of the
// fixture. Three further tests hold what a table entry cannot: a failed text undoes its writes and
// leaves the connection usable, a refusal names the offending form, and result columns keep their
// names. Many expected values count rows of the book, so a case needs it in its starting state.
struct FormCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // ASCII letters, digits and underscores.
    const char* name;
    // UTF-8, since some cases hold Chinese literals. Several statements may follow one another
    // with no separator; the rows compared are those of the last SELECT that ran and returned a
    // result, so "select 1 return select 2" expects 1.
    const char* text;
    // Commas join cells and semicolons join rows, so "1,a;2,b" is two rows of two cells. A null
    // cell reads NULL and a true bit column reads True. Blanks count: "zc;xj  ;yh" keeps the two
    // that end the second text.
    const char* rows;  // as SqlDialectTest::Render writes them; nullptr: the text must fail
};

// Many entries turn on one boundary. datediff counts boundaries crossed, not time elapsed:
// 2023-12-31 to 2024-01-01 is 1 year, 2024-01-01 to 2024-12-31 is 0. Weeks start on Sunday, so
// Saturday 2024-03-09 to the next day is 1 week, while 03-10 to 03-16 is 0. In the WHILE case @i
// is raised first: passes 1 and 2 bring @s to 3, pass 3 skips the sum, passes 4 and 5 bring it to
// 12, and pass 6 breaks, which gives "12,6".
const FormCase kFormCases[] = {
    // Texts compare without regard to case and trailing blanks, whatever the operands.
    {"compare_literals", "select case when 'abc' = 'ABC ' then 1 else 0 end, case when 'a' <> 'A' then 1 else 0 end", "1,0"},
    {"compare_isnull_result", "select count(*) from AAAAAHR where ISNULL(checke, 'x') = ''", "2"},
    {"compare_ltrim_result", "select count(*) from AAAAAGE where LTRIM(ShortName) = 'XJ'", "1"},
    {"compare_substring_result", "select count(*) from AAAAAGE where SUBSTRING(ShortName, 1, 2) = 'XJ'", "1"},
    {"compare_left_result", "select count(*) from AAAAAGE where LEFT(ShortName, 1) = 'Y'", "1"},
    {"compare_convert_result", "select count(*) from AAAAAGE where CONVERT(varchar(10), ShortName) = 'XJ'", "1"},
    {"compare_joined_text", "select count(*) from AAAAAGE where 'A' + CodeName = 'a1001'", "1"},
    {"compare_case_result", "select count(*) from AAAAAGE where CASE WHEN NodeSum = 0 THEN ShortName ELSE '' END = 'YH'", "1"},
    {"compare_subquery_value", "select count(*) from AAAAAGE where (select max(ShortName) from AAAAAGE "
                               "where SelfID = '0000100004') = 'YH'",
     "3"},
    {"compare_in_join_on", "select count(*) from AAAAAGE a join AAAAAGE b on upper(a.ShortName) = lower(b.ShortName)", "3"},
    {"compare_in_case_when", "select case when upper(ShortName) = 'zc' then 'y' else 'n' end from AAAAAGE where SelfID = '00001'",
     "y"},
    {"compare_in_simple_case", "select case upper(ShortName) when 'zc' then 'y' else 'n' end from AAAAAGE where SelfID = '00001'",
     "y"},
    {"compare_in_list", "select count(*) from AAAAAGE where upper(ShortName) in ('zc', 'xj')", "2"},
    {"compare_not_in_list", "select count(*) from AAAAAGE where upper(ShortName) not in ('zc', 'xj')", "1"},
    {"compare_between", "select count(*) from AAAAAGE where upper(ShortName) between 'x' and 'yz'", "2"},
    {"compare_in_having", "select count(*) from AAAAAGE group by deleted having max(upper(ShortName)) = 'zc'", "3"},
    {"group_by_function_result", "select count(*) from AAAAAGE, AAAAAGX group by "
                                 "case when Id = 1 then upper(ShortName) else lower(ShortName) end",
     "2;2;2"},
    {"distinct_function_result", "select count(*) from (select distinct case when Id = 1 then upper(ShortName) "
                                 "else lower(ShortName) end k from AAAAAGE, AAAAAGX) t",
     "3"},
    {"distinct_keeps_column_names", "select distinct rtrim(ShortName), upper(CodeName) as Code from AAAAAGE where NodeSum = 1",
     "zc,1"},
    {"order_by_function_result", "select ShortName from AAAAAGE order by case when NodeSum = 1 then 'a' else upper(ShortName) end",
     "zc;xj  ;yh"},

    // Conversions fail where the dialect fails.
    {"cast_text_to_int_fails", "select cast('abc' as int)", nullptr},
    {"convert_text_to_int_fails", "select convert(int, '12x')", nullptr},
    {"cast_fraction_text_to_int_fails", "select cast('1.5' as int)", nullptr},
    {"cast_text_to_float_fails", "select cast('1,5' as float)", nullptr},
    {"cast_text_to_decimal_fails", "select cast('x' as decimal(10,2))", nullptr},
    {"casts_that_succeed", "select cast(' 12 ' as int), cast(12.7 as int), cast('' as int), cast('1.5' as float), "
                           "cast('true' as bit), cast(2 as bit)",
     "12,12,0,1.5,1,1"},
    {"convert_date_to_text_styles", "select convert(varchar(10), '2024-03-05 14:07:09.123', 23), convert(varchar(10), '2024-03-05', 102), "
                                    "convert(varchar(10), '2024-03-05', 111), convert(varchar(8), '2024-03-05', 112), "
                                    "convert(varchar(19), '2024-03-05 14:07:09.123', 120), convert(varchar(23), '2024-03-05 14:07:09.123', 121)",
     "2024-03-05,2024.03.05,2024/03/05,20240305,2024-03-05 14:07:09,2024-03-05 14:07:09.123"},
    {"convert_text_to_date_styles", "select convert(datetime, '20240305', 112), convert(datetime, '2024.03.05', 102), "
                                    "convert(datetime, '2024/3/5', 111), convert(date, '2024-03-05 10:00:00', 120), "
                                    "convert(datetime, '2024-03-05 10:00', 121)",
     "2024-03-05,2024-03-05,2024-03-05,2024-03-05,2024-03-05 10:00:00.000"},
    {"convert_invalid_date_fails", "select convert(datetime, '2024-02-30')", nullptr},

    // Dates, with the dialect's boundary rules.
    {"datediff_counts_boundaries", "select datediff(year, '2023-12-31', '2024-01-01'), datediff(yyyy, '2024-01-01', '2024-12-31'), "
                                   "datediff(quarter, '2024-03-31', '2024-04-01'), datediff(mm, '2024-01-31', '2024-02-01'), "
                                   "datediff(day, '2024-01-01 23:59', '2024-01-02 00:01'), datediff(dd, '2024-03-10', '2024-03-01'), "
                                   "datediff(week, '2024-03-09', '2024-03-10'), datediff(wk, '2024-03-10', '2024-03-16'), "
                                   "datediff(hour, '2024-01-01 10:59', '2024-01-01 11:00'), datediff(mi, '2024-01-01 10:59:59', "
                                   "'2024-01-01 11:00:00'), datediff(second, '2024-01-01', '2024-01-02'), "
                                   "datediff(dayofyear, '2024-01-01', '2024-03-01'), datediff(weekday, '2024-01-01', '2024-01-08')",
     "1,0,1,1,1,-9,1,0,1,1,86400,60,7"},
    {"dateadd_keeps_the_day_or_falls_to_the_last", "select dateadd(month, 1, '2024-01-31'), dateadd(m, 1, '2024-03-31'), "
                                                   "dateadd(yy, 1, '2024-02-29'), dateadd(day, -1, '2024-03-01'), "
                                                   "dateadd(hh, 2, '2024-01-01'), dateadd(q, 1, '2023-11-30'), "
                                                   "dateadd(wk, 1, '2024-12-28'), dateadd(n, 90, '2024-01-01 23:00:00.000')",
     "2024-02-29,2024-04-30,2025-02-28,2024-02-29,2024-01-01 02:00:00.000,2024-02-29,2025-01-04,2024-01-02 00:30:00.000"},
    {"datepart_of_every_part", "select datepart(yyyy, '2024-03-05'), datepart(qq, '2024-03-05'), datepart(mm, '2024-03-05'), "
                               "datepart(dy, '2024-03-05'), datepart(d, '2024-03-05'), datepart(wk, '2024-03-05'), "
                               "datepart(dw, '2024-03-05'), datepart(hour, '2024-03-05 14:07:09'), "
                               "datepart(mi, '2024-03-05 14:07:09'), datepart(ss, '2024-03-05 14:07:09')",
     "2024,1,3,65,5,10,3,14,7,9"},
    {"datename", "select datename(month, '2024-03-05'), datename(weekday, '2024-03-05'), datename(year, '2024-03-05')",
     "03,星期二,2024"},
    {"year_month_day", "select year([Date]), month([Date]), day([Date]) from AAAAAHR where BillID = 2", "2024,2,29"},
    {"getdate_is_a_date", "select isdate(getdate()), datediff(day, getdate(), getdate())", "1,0"},
    {"date_part_that_is_none_fails", "select datediff(fortnight, '2024-01-01', '2024-02-01')", nullptr},
    {"date_function_of_no_date_fails", "select dateadd(day, 1, 'soon')", nullptr},

    // Text and number functions.
    {"text_functions", "select str(123.456, 8, 2), str(5), str(12345, 3), replicate('ab', 3), space(2) + '|', "
                       "stuff('abcdef', 2, 3, 'XY'), patindex('%cd%', 'abcdef'), patindex('%[0-9]%', 'ab3c'), patindex('ab', 'abc')",
     "  123.46,         5,***,ababab,  |,aXYef,3,3,0"},
    {"character_functions", "select datalength('现金ab'), datalength(12), len('ab  '), char(65), ascii('A'), ascii('中'), "
                            "unicode('中'), nchar(20013)",
     "6,4,2,A,65,214,20013,中"},
    {"number_functions", "select round(1234.567, 2), round(1234.567, -2), round(1234.567, 1, 1), round(2.675, 2), "
                         "round(-2.5, 0), round(15, -1), floor(-1.5), ceiling(1.2), sign(-3), power(2, 10), square(3), "
                         "sqrt(16), isdate('2024-02-29'), isdate('2023-02-29')",
     "1234.57,1200,1234.5,2.68,-3,20,-2,2,-1,1024,9,4,1,0"},
    {"sqrt_of_negative_fails", "select sqrt(-1)", nullptr},

    // Temporary tables and SELECT ... INTO.
    {"temp_table", "CREATE TABLE #t (Code varchar(10), N int) INSERT INTO #t VALUES ('a', 1) INSERT INTO #t VALUES ('B', 2) "
                   "SELECT N FROM #t WHERE Code = 'A '",
     "1"},
    {"global_temp_table", "create table ##g (x int) insert into ##g values (3) select g.x from tempdb..##g g", "3"},
    {"temp_table_identity", "create table #n (id int identity(1,1), name nvarchar(max)) insert into #n (name) values ('a') "
                            "insert into #n (name) values ('b') select id, name from #n",
     "1,a;2,b"},
    {"select_into_temp_table", "SELECT SelfID, ShortName INTO #codes FROM AAAAAGE WHERE NodeSum = 0 "
                               "SELECT count(*) FROM #codes WHERE ShortName = 'XJ'",
     "1"},
    {"select_into_keeps_types", "select CheckDep, Amount, ShortName + '!' s into #f from AAAAAGE where SelfID = '0000100003' "
                                "select * from #f where s = 'XJ  !'",
     "True,500,xj  !"},
    {"select_into_permanent_table", "select Id, GroupName into AAAAZZ1 from AAAAAGX select count(*) from dbo.AAAAZZ1", "2"},
    {"drop_temp_table_if_it_exists", "create table #t (x int) IF OBJECT_ID('tempdb..#t') IS NOT NULL DROP TABLE #t "
                                     "select count(*) from sqlite_temp_master where name = '#t'",
     "0"},
    {"drop_missing_temp_table_if_it_exists", "IF OBJECT_ID('tempdb..#absent') IS NOT NULL DROP TABLE #absent select 1", "1"},
    {"temp_table_of_elsewhere_refused", "select * from otherdb.dbo.#t", nullptr},
    {"temp_table_through_master_refused", "select * from Master..#t", nullptr},

    // Variables and control flow.
    {"declare_and_set", "DECLARE @a int, @b varchar(3) = 'abcdef', @c decimal(10,2) SET @a = '12' SET @c = 2.675 "
                        "SELECT @a + 1, @b, @c",
     "13,abc,2.68"},
    {"select_sets_variables", "declare @n int, @name varchar(20) select @n = count(*) from AAAAAGE "
                              "select @name = LongName, @n = @n + 1 from AAAAAGE where SelfID = '0000100003' select @n, @name",
     "4,现金"},
    {"variable_in_where", "declare @id varchar(10) set @id = '0000100004' select CodeName from AAAAAGE where SelfID = @id", "1002"},
    {"variable_names_ignore_case", "declare @Code varchar(10) set @code = '1001' select LongName from AAAAAGE where CodeName = @CODE",
     "现金"},
    {"variable_in_top_and_update", "declare @n int = 1 update AAAAAGQ set Digital = @n + 10 select top (@n) Digital from AAAAAGQ",
     "11"},
    {"if_else_blocks", "declare @n int = 2 if @n > 1 begin select 'big' end else begin select 'small' end", "big"},
    {"while_break_continue", "declare @i int = 0, @s int = 0 while @i < 10 begin set @i = @i + 1 if @i = 3 continue "
                             "if @i > 5 break set @s = @s + @i end select @s, @i",
     "12,6"},
    {"return_ends_the_text", "select 1 return select 2", "1"},
    {"print_is_accepted", "print 'checking' select 1", "1"},
    {"undeclared_variable_fails", "select @nope", nullptr},
    {"declared_twice_fails", "declare @a int declare @a int", nullptr},
    {"unknown_type_fails", "declare @x widget", nullptr},
    {"conversion_on_assignment_fails", "declare @n int set @n = 'abc'", nullptr},
    {"break_outside_a_loop_fails", "break", nullptr},
    {"end_without_begin_fails", "select 1 end", nullptr},
    {"begin_without_end_fails", "while 1 = 0 begin select 1", nullptr},

    // Transactions inside a text.
    {"commit", "begin tran insert into AAAAAGQ (SelfID, Memo) values (20, 'a') commit select count(*) from AAAAAGQ", "2"},
    {"rollback", "begin transaction insert into AAAAAGQ (SelfID) values (21) rollback select count(*) from AAAAAGQ", "1"},
    {"rollback_to_savepoint", "begin tran insert into AAAAAGQ (SelfID) values (22) save tran sp "
                              "insert into AAAAAGQ (SelfID) values (23) rollback tran sp commit tran select SelfID from AAAAAGQ",
     "7;22"},
    {"trancount", "select @@trancount begin tran begin tran select @@trancount commit commit", "2"},
    {"transaction_left_open_fails", "begin tran insert into AAAAAGQ (SelfID) values (24)", nullptr},
    {"commit_without_begin_fails", "commit", nullptr},
    {"save_without_transaction_fails", "save tran sp", nullptr},

    // UPDATE and DELETE with joins and TOP, INSERT from a join.
    {"update_alias_from_join", "update g set g.LongName = h.checke + 'x' from AAAAAGE g join AAAAAHR h on h.BillID = g.NodeSum "
                               "where g.deleted = 0 select LongName from AAAAAGE order by SelfID",
     "x;现金;银行存款"},
    {"update_alias_from_left_join", "update g set g.ShortName = isnull(h.checke, 'none') from AAAAAGE g "
                                    "left join AAAAAHR h on h.BillID = g.NodeSum + 10 select ShortName from AAAAAGE",
     "none;none;none"},
    {"update_alias_joined_second", "update g set LongName = h.[Date] from AAAAAHR h, AAAAAGE g where h.BillID = g.NodeSum "
                                   "select LongName from AAAAAGE where NodeSum = 1",
     "2024-01-05"},
    {"update_table_joined_by_name", "update AAAAAGE set LongName = 'n' + h.[Date] from AAAAAGE inner join AAAAAHR h "
                                    "on h.BillID = AAAAAGE.NodeSum select count(*) from AAAAAGE where LongName like 'n%'",
     "1"},
    {"update_from_other_table", "update AAAAAGQ set AAAAAGQ.Digital = x.Id from AAAAAGX x where x.Id = 5 select Digital from AAAAAGQ",
     "5"},
    {"update_top", "update top (1) AAAAAHR set ModeNo = 9 where ModeNo = 0 select count(*) from AAAAAHR where ModeNo = 9", "1"},
    {"delete_alias_from_join", "delete h from AAAAAHR h join AAAAAGE g on g.NodeSum = h.BillID select BillID from AAAAAHR", "2;3"},
    {"delete_top", "delete top (2) from AAAAAHR where BillID > 0 select count(*) from AAAAAHR", "1"},
    {"delete_without_from", "delete AAAAAGQ where SelfID = 7 select count(*) from AAAAAGQ", "0"},
    {"insert_columns_from_join", "insert into AAAAAGQ (SelfID, Memo, Digital) select h.BillID + 100, g.LongName, h.Period "
                                 "from AAAAAHR h join AAAAAGE g on g.NodeSum = h.BillID select Memo, Digital from AAAAAGQ where SelfID = 101",
     "资产,1"},

    // Table hints.
    {"hints_are_ignored", "select count(*) from AAAAAGE with (nolock) join AAAAAHR h (nolock) on h.BillID = 1", "3"},
    {"lock_hints_on_writes", "update AAAAAGQ with (rowlock, updlock) set Digital = 1 select Digital from AAAAAGQ a with (holdlock)",
     "1"},
    {"index_hint", "select count(*) from AAAAAGE g with (index(sqlite_autoindex_AAAAAGE_1))", "3"},
    {"index_hint_of_no_index_fails", "select * from AAAAAGE with (index(no_such_index))", nullptr},

    // Catalog views and procedures.
    {"syscolumns", "select c.name, c.length, c.xtype from syscolumns c where c.id = object_id('AAAAAGQ') order by c.colid",
     "SelfID,4,56;Memo,200,167;Digital,4,56"},
    {"information_schema_tables", "select TABLE_NAME, TABLE_TYPE from INFORMATION_SCHEMA.TABLES where TABLE_NAME like 'AAAAAG%' "
                                  "order by TABLE_NAME",
     "AAAAAGE,BASE TABLE;AAAAAGQ,BASE TABLE;AAAAAGX,BASE TABLE"},
    {"information_schema_columns", "select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH from INFORMATION_SCHEMA.COLUMNS "
                                   "where TABLE_NAME = 'aaaaagq' order by ORDINAL_POSITION",
     "SelfID,integer,NULL;Memo,varchar,200;Digital,integer,NULL"},
    {"sp_tables", "exec sp_tables 'AAAAAG%'", "NULL,dbo,AAAAAGE,TABLE,NULL;NULL,dbo,AAAAAGQ,TABLE,NULL;NULL,dbo,AAAAAGX,TABLE,NULL"},
    {"sp_columns", "sp_columns 'aaaaagq'",
     "NULL,dbo,AAAAAGQ,SelfID,56,integer,4,4,NULL,10,1,NULL,NULL,1;NULL,dbo,AAAAAGQ,Memo,167,varchar,200,200,NULL,10,1,NULL,NULL,2;"
     "NULL,dbo,AAAAAGQ,Digital,56,integer,4,4,NULL,10,1,NULL,NULL,3"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormCase. Without it a failure would print the struct's raw bytes, which here are nothing but
// pointers.
void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture supplies the book, Run and Render; WithParamInterface adds GetParam. GoogleTest
// builds a new fixture object for each case, and the expected counts depend on no case seeing
// another's writes: "commit" expects 2 rows in AAAAAGQ and "delete_without_from" expects 0, both
// reckoned from the single row the book starts with.
class SqlFormTest : public SqlDialectTest, public ::testing::WithParamInterface<FormCase> {};

// Takes one of two paths by the expected rows: null asks for a failure with a reason, anything
// else for an empty error and an exact match of the rendered rows. The second path does not look
// at the status, so a case there is judged by its error and its rows alone.
TEST_P(SqlFormTest, AnswersLikeTheDialect)
{
    const FormCase& c = GetParam();
    const SqlTextResult result = Run(QString::fromUtf8(c.text));
    // Only null stands for failure. An empty string would mean a text that succeeds and renders to
    // nothing, so the two are not interchangeable in the table.
    if (!c.rows) {
        EXPECT_EQ(result.Status, -2);
        // Status -2 by itself does not prove a failure, because a SELECT that finds no rows
        // answers -2 as well; the reason tells the two apart.
        EXPECT_FALSE(result.Error.isEmpty());
        // Going on would compare a std::string with a null pointer, which is undefined behaviour.
        return;
    }
    // Compared as text instead of tested with isEmpty, so that a failing case prints the reason it
    // was given.
    EXPECT_EQ(result.Error.toStdString(), "");
    // toStdString gives UTF-8, the encoding of the expected texts, so Chinese cells match byte for
    // byte. With a std::string on the left this compares contents and not addresses.
    EXPECT_EQ(Render(result.Rows).toStdString(), c.rows);
}

// ValuesIn copies the cases; the texts they point to are literals and live as long as the program.
// The lambda names each test after its case instead of its position, so adding an entry in the
// middle does not rename those after it.
INSTANTIATE_TEST_SUITE_P(Forms, SqlFormTest, ::testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever fails inside a text leaves the book as it was, and the connection takes the next text.
TEST_F(SqlDialectTest, FailedTextsLeaveNothingWritten)
{
    SqlDialectOptions options;
    // Low enough that the endless loop among the texts stops soon, yet it leaves room for passes
    // that insert rows 101, 102 and so on, which then have to be undone.
    options.MaxLoopPasses = 50;
    // Each text has an insert ahead of the point where it goes wrong, and each goes wrong
    // differently: a transaction never closed, SelfID 7 that the book already holds, a second
    // COMMIT with nothing to end, a loop past its limit, a temporary table created twice. In the
    // third, 26 is inserted before BEGIN TRAN and a matching COMMIT comes before the failing one,
    // yet the row must still go: a text is undone as a whole, not just back to its own BEGIN.
    const char* const texts[] = {
        "begin tran insert into AAAAAGQ (SelfID) values (24)",
        "begin tran insert into AAAAAGQ (SelfID) values (25) insert into AAAAAGQ (SelfID) values (7) commit",
        "insert into AAAAAGQ (SelfID) values (26) begin tran commit commit",
        "declare @i int = 0 while 1 = 1 begin set @i = @i + 1 insert into AAAAAGQ (SelfID) values (100 + @i) end",
        "insert into AAAAAGQ (SelfID) values (27) select * into #x from AAAAAGQ select * into #x from AAAAAGQ",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Calls RunSqlText directly because the loop limits are handed over in its options
        // argument.
        const SqlTextResult result = RunSqlText(db, text, exec, options);
        EXPECT_EQ(result.Status, -2);
        EXPECT_FALSE(result.Error.isEmpty());
        // The one row is SelfID 7, there from the start. This query also shows that the connection
        // accepts a new text right after the failure.
        EXPECT_EQ(Render(Run("select count(*) from AAAAAGQ").Rows), "1");
        // The count alone would not reveal an open transaction, since a connection sees its own
        // uncommitted state. SQLite reports autocommit as off while a BEGIN or an outermost
        // SAVEPOINT is pending.
        EXPECT_TRUE(sqlite3_get_autocommit(db)) << "no transaction left open";
    }
    // Puts the pass limit out of reach so that the clock is what ends the next loop; with 50 still
    // set, the time limit would go untested.
    options.MaxLoopPasses = 1000000000;
    options.MaxLoopMilliseconds = 50;
    // The condition is never false and the body has no BREAK, so the limit has to end the loop.
    const SqlTextResult endless = RunSqlText(db, "declare @i int = 0 while 1 = 1 set @i = @i + 1", exec, options);
    EXPECT_EQ(endless.Status, -2);
    // Asking for WHILE in the reason tells the limit apart from an unrelated failure, which would
    // give -2 too.
    EXPECT_TRUE(endless.Error.contains("WHILE")) << endless.Error.toStdString();
    // A text stopped by the clock must not leave the connection refusing further work.
    EXPECT_EQ(Run("select 1").Status, 0);
}

// What the translator cannot take fails naming the form, for the analyser to show.
TEST_F(SqlDialectTest, RefusalsNameTheForm)
{
    // Pairs a text with the piece of it that the reason must quote. The piece is the part to
    // blame, not the whole statement: for the datediff call it is the date part fortnight, for the
    // table in another database it is #t.
    const std::pair<const char*, const char*> cases[] = {
        {"select top 10 percent * from AAAAAGE", "PERCENT"},
        {"declare @t table (x int)", "TABLE"},
        {"select datediff(fortnight, '2024-01-01', '2024-02-01')", "fortnight"},
        {"select * from other.dbo.#t", "#t"},
        {"declare @x widget", "WIDGET"},
        {"select @@fetch_status", "@@fetch_status"},
    };
    for (const auto& [text, form] : cases) {
        const SqlTextResult result = Run(text);
        EXPECT_EQ(result.Status, -2) << text;
        // Case is ignored because a name may be reported in another case than it was written in:
        // the text says widget, the pair WIDGET. The text goes into the message since this loop
        // sets no trace.
        EXPECT_TRUE(result.Error.contains(QString::fromUtf8(form), Qt::CaseInsensitive)) << text << ": " << result.Error.toStdString();
    }
}

// The case table compares only rendered cells and so cannot notice a lost column name; this reads
// the fields themselves. An item with no alias is named by its source text, rtrim(ShortName), and
// one with an alias by that alias, even though DISTINCT has to treat texts differing only in case
// as equal.
TEST_F(SqlDialectTest, DistinctItemsKeepTheirNames)
{
    const SqlTextResult result = Run("select distinct rtrim(ShortName), upper(CodeName) as Code from AAAAAGE");
    // Fatal on a mismatch, because the next lines index fields 0 and 1.
    ASSERT_EQ(result.Rows.Fields.size(), 2);
    EXPECT_EQ(result.Rows.Fields[0].Name, "rtrim(ShortName)");
    EXPECT_EQ(result.Rows.Fields[1].Name, "Code");
}

}  // namespace
