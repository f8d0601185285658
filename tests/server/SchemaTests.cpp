// The schema through SQLite directly: tables and columns, the text collation, numeric comparison
// of the client's quoted numbers, rounding of amounts, quantities and prices, and migrations.
#include "server/schema/AccountSetTables.h"
#include "server/schema/CashFlowDayTotals.h"
#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"
#include "TestDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

std::set<std::string> ColumnsOf(const TestDb& db, const std::string& table)
{
    std::set<std::string> names;
    sqlite3_stmt* statement = nullptr;
    // The result needs no check here: if preparing fails the statement stays null, sqlite3_step
    // then answers SQLITE_MISUSE rather than a row, and the set comes back empty.
    sqlite3_prepare_v2(db, ("PRAGMA table_info([" + table + "])").c_str(), -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        names.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    sqlite3_finalize(statement);
    return names;
}

class AccountSetSchema : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts on a freshly
    // prepared schema and sees no rows of another.
    void SetUp() override { PrepareAccountSetConnection(db); }
    TestDb db;
};

TEST_F(AccountSetSchema, EveryDescribedTableExistsWithItsColumns)
{
    // Walks the description in code and looks for its counterpart in the database, one way only: a
    // table or column the database has beyond the description does not fail the test.
    for (const auto& table : AccountSetTables()) {
        SCOPED_TRACE(table.name);
        const auto columns = ColumnsOf(db, table.name);
        // Stops at a missing table, which would otherwise be reported once more for each of its
        // columns.
        ASSERT_FALSE(columns.empty());
        for (const auto& column : table.columns)
            EXPECT_TRUE(columns.count(column.name)) << column.name;
    }
    EXPECT_EQ(db.Scalar("PRAGMA user_version"), std::to_string(AccountSetSchemaVersion()));
}

TEST_F(AccountSetSchema, EveryTableTheClientNamesExists)
{
    const char* const tables[] = {
        "AAAAAAJ", "AAAAABG", "AAAAABQ", "AAAAABS", "AAAAABY", "AAAAADG", "AAAAAGE", "AAAAAGF",
        "AAAAAGH", "AAAAAGJ", "AAAAAGK", "AAAAAGL", "AAAAAGN", "AAAAAGP", "AAAAAGQ", "AAAAAGS",
        "AAAAAGT", "AAAAAGU", "AAAAAGV", "AAAAAGW", "AAAAAGX", "AAAAAGY", "AAAAAGZ", "AAAAAHA",
        "AAAAAHE", "AAAAAHJ", "AAAAAHK", "AAAAAHM", "AAAAAHO", "AAAAAHR", "AAAAAHS", "AAAAAHT",
        "AAAAAHU", "AAAAAHV", "AAAAAHW", "AAAAAHX", "AAAAAIA", "AAAAAIB", "AAAAAIC", "AAAAAID",
        "AAAAAIE", "AAAAAIF", "AAAAAIJ", "AAAAAIK", "AAAAAIM", "AAAAAIO", "AAAAAIP", "AAAAAIQ",
        "AAAAAIR", "AAAAAIS", "AAAAAIT", "AAAAAIU", "AAAACBK",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        // A view serves the client as well as a table does, so either type counts. The name is
        // compared exactly, so the object has to be created in this spelling.
        EXPECT_EQ(db.Scalar(std::string("SELECT count(*) FROM sqlite_schema WHERE name = '") + table
                            + "' AND type IN ('table', 'view')"),
                  "1");
        // Being listed in sqlite_schema does not prove that a view works, since SQLite resolves
        // its body only when it is queried; counting the rows forces that. rfind with position 0
        // is a starts-with test: it answers 0 just when the text begins with "error".
        EXPECT_NE(db.Scalar(std::string("SELECT count(*) FROM ") + table).rfind("error", 0), 0u);
    }
}

TEST_F(AccountSetSchema, ColumnsTheClientReadsExist)
{
    // Spelled as the client spells them: names match without regard to case.
    const std::pair<const char*, const char*> cases[] = {
        {"AAAAAHR", "checke"},       {"AAAAAHR", "accounte"},   {"AAAAAHR", "VoucherNo"},
        {"AAAAAHO", "DEBITTOTAL"},   {"AAAAAHO", "COMMENT"},    {"AAAAAGE", "DEBITTTL00"},
        {"AAAAAGE", "LendTTL12"},    {"AAAAAGE", "CHECKQTY"},   {"AAAAAGX", "Limit"},
        {"AAAAAGU", "Order"},        {"AAAAAHE", "Condition20"}, {"AAAAAHM", "CustomItem16"},
        {"AAAAAGJ", "L_ttl12"},      {"AAAAADG", "IndexID"},    {"AAAAAIM", "LendTotal"},
        {"AAAAAHA", "IsManager"},    {"AAAAAID", "isbaseinfo"}, {"AAAAAHW", "checktype"},
    };
    for (const auto& [table, column] : cases) {
        SCOPED_TRACE(std::string(table) + "." + column);
        const std::string sql = std::string("SELECT count(*) FROM pragma_table_info('") + table
                                + "') WHERE name = '" + column + "' COLLATE NOCASE";
        EXPECT_EQ(db.Scalar(sql), "1");
    }
}

TEST_F(AccountSetSchema, TextComparesWithoutCaseAndTrailingBlanks)
{
    // Three blanks must equal the empty string, and 'Abc  ' must equal 'aBC'. The last query with
    // 'ab' shows that only trailing blanks are ignored and a mere beginning does not match.
    db.Exec("INSERT INTO AAAAAHR (BillID, CheckE, AuditingMan) VALUES (1, '   ', 'Abc  ')");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAHR WHERE [checke] = ''"), "1");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAHR WHERE [AuditingMan] = 'aBC'"), "1");
    // The inequality has to use the same collation as the equality: 'Abc  ' and 'abc ' are one
    // value, so no row differs.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAHR WHERE [AuditingMan] <> 'abc '"), "0");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAHR WHERE [AuditingMan] = 'ab'"), "0");
    db.Exec("INSERT INTO AAAAAHJ (SysName, SysValue) VALUES ('INIOVER', '0')");
    EXPECT_EQ(db.Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'Iniover'"), "0");
    // A second spelling of one value name is the same key.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO AAAAAHJ (SysName) VALUES ('iniover')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    db.Exec("INSERT INTO AAAAAGE (SelfID, CodeName, LongName) VALUES ('0000100001', 'XJ01', '现金')");
    EXPECT_EQ(db.Scalar("SELECT LongName FROM AAAAAGE WHERE CodeName = 'xj01'"), "现金");
    // Grouping and the HAVING comparison must keep the column's collation too, so the group of
    // 'XJ01' is found by a text with two trailing blanks.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAGE GROUP BY CodeName HAVING CodeName = 'XJ01  '"),
              "1");
}

TEST_F(AccountSetSchema, QuotedNumbersCompareAsNumbers)
{
    // The column's affinity turns the quoted number into a number before comparing. Without it
    // SQLite sorts any integer before any text: NodeSum > '0' would hold for no row and deleted <>
    // '1' for both, where 2 > 0 must find one row and only '00001' is not deleted.
    db.Exec("INSERT INTO AAAAAGE (SelfID, deleted, NodeSum) VALUES ('00001', 0, 2), ('00002', 1, 0)");
    db.Exec("INSERT INTO AAAAAGW (ForeignID, Year, Period) VALUES (1, '2024', '3')");
    db.Exec("INSERT INTO AAAAAHR (BillID, VoucherNo) VALUES (1, 9), (2, 10), (3, 11)");
    EXPECT_EQ(db.Scalar("SELECT SelfID FROM AAAAAGE WHERE deleted <> '1'"), "00001");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAGE WHERE NodeSum = '0'"), "1");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAGE WHERE NodeSum > '0'"), "1");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAGW WHERE Year = '2024' AND Period = 3"), "1");
    // Year was inserted as the text '2024'; the column's affinity converts it when it is stored,
    // not just when it is compared.
    EXPECT_EQ(db.Scalar("SELECT typeof(Year) FROM AAAAAGW"), "integer");
    // As text '9' would sort after '10'; as numbers two vouchers are at 10 or above.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAHR WHERE [VoucherNo] >= '10'"), "2");
}

TEST_F(AccountSetSchema, BitColumnsAreDeclaredBit)
{
    // These names are compared without NOCASE, so they are spelled exactly as declared, unlike
    // those in the test of the columns the client reads.
    const std::pair<const char*, const char*> bits[] = {
        {"AAAAAGS", "NotNeed"}, {"AAAAAGU", "Title"},    {"AAAAAGU", "Pencent"},
        {"AAAAAGU", "Col"},     {"AAAAAGX", "SysId"},    {"AAAAAHW", "checktype"},
        {"AAAAAGE", "CheckDep"}, {"AAAAAGE", "CheckQty"}, {"AAAAAGE", "CheckWaiBi"},
    };
    for (const auto& [table, column] : bits) {
        SCOPED_TRACE(std::string(table) + "." + column);
        EXPECT_EQ(db.Scalar(std::string("SELECT type FROM pragma_table_info('") + table
                            + "') WHERE name = '" + column + "'"),
                  "BIT");
    }
    // SQLite knows no BIT type and gives such a column numeric affinity, so the quoted '1' is
    // stored as an integer.
    db.Exec("INSERT INTO AAAAAGS (ItemId, NotNeed) VALUES (1, '1')");
    EXPECT_EQ(db.Scalar("SELECT typeof(NotNeed) FROM AAAAAGS"), "integer");
}

TEST_F(AccountSetSchema, AmountsAreRoundedToTwoDecimalsWhenWritten)
{
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67; 2.68 shows that the decimal digits decide. 0.004999 is under half a fen and becomes
    // zero, shown as "0.0" because it stays a real number.
    db.Exec("INSERT INTO AAAAAHO (BillID, DebitTotal, LendTotal) VALUES (1, 2.675, 0.004999)");
    EXPECT_EQ(db.Scalar("SELECT DebitTotal FROM AAAAAHO"), "2.68");
    EXPECT_EQ(db.Scalar("SELECT LendTotal FROM AAAAAHO"), "0.0");
    // An update is rounded like an insert, and a negative half goes away from zero: -1.005 becomes
    // -1.01, not -1.0.
    db.Exec("UPDATE AAAAAHO SET LendTotal = -1.005");
    EXPECT_EQ(db.Scalar("SELECT LendTotal FROM AAAAAHO"), "-1.01");
    // A thousand lines of 0.1 sum to exactly 100.
    db.Exec("DELETE FROM AAAAAHO");
    // In doubles 0.1 + 0.2 - 0.2 is 0.10000000000000003 rather than 0.1, the kind of residue that
    // calculated amounts carry. The round to nine places in the check absorbs the binary error of
    // adding a thousand doubles.
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO AAAAAHO (BillID, DebitTotal) SELECT 1, 0.1 + 0.2 - 0.2 FROM n");
    EXPECT_EQ(db.Scalar("SELECT round(sum(DebitTotal), 9) = 100 FROM AAAAAHO"), "1");
    // NULL and texts are kept as written.
    db.Exec("INSERT INTO AAAAABY (SelfID, ReceiveSumTo) VALUES ('00001', NULL)");
    EXPECT_EQ(db.Scalar("SELECT ReceiveSumTo FROM AAAAABY"), "NULL");
}

// The accounts' rounding tests only the amounts an update changed: an update of a few columns or
// of many leaves every amount it wrote rounded. (The prepared figures of the months have no
// rounding of their own: their one writer, the preparation, writes whole fen; ReportFiguresTest.)
TEST_F(AccountSetSchema, AccountAmountsAreRoundedWhicheverColumnsAnUpdateWrites)
{
    // 0.125 is exact in binary and so a true tie: half away from zero gives 0.13 where half to
    // even would give 0.12.
    db.Exec("INSERT INTO AAAAAGE (SelfID, CodeName, Total00) VALUES ('00001', '1001', 0.125)");
    EXPECT_EQ(db.Scalar("SELECT Total00 FROM AAAAAGE"), "0.13");
    db.Exec("UPDATE AAAAAGE SET DebitLend = 1.005");
    {
        const TLedgerWriting writing(db);
        // The two updates write different columns. The second leaves DebitTTL00 and Lend00 alone,
        // so the final row also shows that amounts rounded by an earlier update keep their values.
        db.Exec("UPDATE AAAAAGE SET DebitTTL00 = 2.675, Lend00 = -0.125");
        db.Exec("UPDATE AAAAAGE SET Debit00 = 0.335, LendTTL00 = 0.004, Total00 = 7.0051");
    }
    // Joins the six amounts into one text so that a single comparison covers them: 7.0051 gives
    // 7.01, 0.335 gives 0.34 and 0.004 gives 0.0.
    EXPECT_EQ(db.Scalar("SELECT Total00 || ' ' || DebitLend || ' ' || DebitTTL00 || ' ' || Lend00 || ' ' || Debit00"
                        " || ' ' || LendTTL00 FROM AAAAAGE"),
              "7.01 1.01 2.68 -0.13 0.34 0.0");
}

TEST_F(AccountSetSchema, QuantitiesAndPricesFollowTheDecimalSettings)
{
    db.Exec("INSERT INTO AAAAAHO (BillID, debitqty, Price) VALUES (1, 1.234567, 9.876543)");
    EXPECT_EQ(db.Scalar("SELECT debitqty FROM AAAAAHO"), "1.2346"); // default 4 decimals
    EXPECT_EQ(db.Scalar("SELECT Price FROM AAAAAHO"), "9.8765");
    // The settings are looked up when a row is written, on the same connection and without
    // preparing it again. Changing them is followed by another update because the new decimals
    // show on the next write: 1.234567 becomes 1.23 with two, and 9.87654321 becomes 9.876543 with
    // six.
    db.Exec("INSERT INTO AAAAAHJ (SysName, SysValue) VALUES ('Qty_CustomDecimal', '2'),"
            " ('Pri_CustomDecimal', '6')");
    db.Exec("UPDATE AAAAAHO SET debitqty = 1.234567, Price = 9.87654321");
    EXPECT_EQ(db.Scalar("SELECT debitqty FROM AAAAAHO"), "1.23");
    EXPECT_EQ(db.Scalar("SELECT Price FROM AAAAAHO"), "9.876543");
    db.Exec("UPDATE AAAAAHJ SET SysValue = '12' WHERE SysName = 'Qty_CustomDecimal'");
    db.Exec("UPDATE AAAAAHO SET debitqty = 1.234567");
    EXPECT_EQ(db.Scalar("SELECT debitqty FROM AAAAAHO"), "1.2346"); // out of 1..8: the default
}

TEST(RoundToDecimals, RoundsHalfAwayFromZeroOnTheWrittenDigits)
{
    // The results are compared as exact doubles, so each must be the double nearest to the
    // expected decimal and not merely close to it. The cases include ties just below their decimal
    // in binary (1.005), a carry through all digits (99.995 to 100.0), rounding to whole numbers,
    // and a value far too small to leave a digit (1e-300).
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.675, 2, 2.68},   {1.005, 2, 1.01},      {-1.005, 2, -1.01}, {0.125, 2, 0.13},
        {99.995, 2, 100.0}, {0.5, 0, 1.0},         {-0.5, 0, -1.0},    {1.23, 4, 1.23},
        {12345678.905, 2, 12345678.91}, {0.0001, 2, 0.0}, {1e-300, 2, 0.0}, {3.0, 2, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(RoundToDecimals(c.value, c.decimals), c.expected);
    }
    // A value of no more decimals than asked comes back as it is, up to the largest whole fen;
    // one decimal more is rounded from its text.
    for (const qint64 fen : {qint64(1), qint64(7), qint64(166667), qint64(98333333), qint64(123456789012345),
                             qint64(4503599627370495), -qint64(270000), -qint64(1)}) {
        SCOPED_TRACE(fen);
        // Both operands are exact in a double, so the quotient is the double nearest to the
        // two-decimal amount: 166667 gives the same value as writing 1666.67. Rounding to two or
        // to four decimals must return that very double.
        const double amount = double(fen) / 100;
        EXPECT_EQ(RoundToDecimals(amount, 2), amount);
        EXPECT_EQ(RoundToDecimals(amount, 4), amount);
        // Follows the sign, so that the added half fen and the expected step both point away from
        // zero.
        const qint64 away = fen < 0 ? -1 : 1;
        // Builds a tie at the third decimal: 7 fen become 75 / 1000 = 0.075, which must round to
        // 0.08, and -1 becomes -0.015, which must round to -0.02. The larger amounts of the list
        // are left out of this step.
        if (std::llabs(fen) < 1000000000000) {
            EXPECT_EQ(RoundToDecimals(double(fen * 10 + 5 * away) / 1000, 2), double(fen + away) / 100);
        }
    }
}

TEST(SchemaMigration, PreparingAgainKeepsDataAndVersion)
{
    TestDb db;
    PrepareAccountSetConnection(db);
    db.Exec("INSERT INTO AAAAAHJ (SysName, SysValue) VALUES ('TabVersion', 'CW9.31')");
    // The second call meets a database already at the current version and must neither repeat its
    // steps over the data nor move the version.
    PrepareAccountSetConnection(db);
    EXPECT_EQ(db.Scalar("SELECT SysValue FROM AAAAAHJ"), "CW9.31");
    EXPECT_EQ(db.Scalar("PRAGMA user_version"), std::to_string(AccountSetSchemaVersion()));
}

// A set upgraded with allocations already kept starts its day totals from the posted vouchers'
// rows, each rounded to the fen; the unposted voucher's rows and rows of no voucher stay out.
TEST(SchemaMigration, CashFlowDayTotalsStartFromTheAllocationsKept)
{
    TestDb db;
    PrepareStoredAccountSetConnection(db);
    // Rebuilds the state before the upgrade by hand: the migrations that precede the day totals
    // run one by one, data is added, and only then does the step under test run.
    const std::vector<std::string>& migrations = AccountSetMigrations();
    const auto totals = std::find(migrations.begin(), migrations.end(), CashFlowDayTotalsMigration());
    // Has to end the test when the step is not in the list: the loop would run through every
    // migration and *totals would read past the end.
    ASSERT_NE(totals, migrations.end());
    for (auto step = migrations.begin(); step != totals; ++step)
        db.Exec(*step);
    {
        const TLedgerWriting writing(db);
        // Voucher 2 has an empty AccountE and so counts as unposted. No voucher 4 is inserted,
        // though an allocation below names it.
        db.Exec("INSERT INTO AAAAAHR (BillID, Date, AccountE, Draft, Period) VALUES (1, '2026-01-05', '00003', 2, 1),"
                " (2, '2026-01-05', '', 2, 1), (3, '2026-02-01', '00003', 2, 2)");
    }
    // For item 2 on 2026-01-05, 10.005 rounds to 1001 fen and 0.1 gives 10, together 1011, with
    // 300 going out. Item 3 has 750 out on that day, and voucher 3 brings 100 fen on 2026-02-01.
    // The rows of vouchers 2 and 4 would add 100 and 50 to item 2 if they were counted.
    db.Exec("INSERT INTO CashFlowAllocation (BillID, ItemID, Inflow, Outflow) VALUES (1, 2, 10.005, 0),"
            " (1, 2, 0.1, 3), (1, 3, 0, 7.5), (2, 2, 100, 100), (3, 2, 1, 0), (4, 2, 50, 0)");
    db.Exec(*totals);
    db.Exec(*totals);  // run again over its own rows, it starts over
    // The inner ORDER BY fixes the order in which group_concat meets the rows, and with it the
    // expected text.
    EXPECT_EQ(db.Scalar("SELECT group_concat(ItemID || ' ' || Date || ' ' || InflowFen || ' ' || OutflowFen, '; ')"
                        " FROM (SELECT * FROM CashFlowDayTotal ORDER BY ItemID, Date)"),
              "2 2026-01-05 1011 300; 2 2026-02-01 100 0; 3 2026-01-05 0 750");
}

TEST(SchemaMigration, NewerDatabaseIsRefused)
{
    TestDb db;
    // Stands for a database written by a later program: 999 has to lie above the version this
    // schema has reached.
    db.Exec("PRAGMA user_version = 999");
    try {
        PrepareAccountSetConnection(db);
        FAIL() << "a newer schema was accepted";
    } catch (const std::runtime_error& error) {
        // The message must name the version found, so that whoever reads it can tell which
        // database is too new.
        EXPECT_NE(std::string(error.what()).find("999"), std::string::npos) << error.what();
    }
}

TEST(MasterSchema, DatabaseNamesAreUniqueWithoutRegardToCase)
{
    TestDb db;
    PrepareMasterConnection(db);
    db.Exec("INSERT INTO QuillDataBaseCW (DBCaption, DBName) VALUES ('演示账套', 'DEMO')");
    // Calls SQLite directly because the statement is expected to fail: 'demo' collides with 'DEMO'
    // under the unique name.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO QuillDataBaseCW (DBCaption, DBName) VALUES ('x', 'demo')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(db.Scalar("SELECT ID FROM QuillDataBaseCW WHERE DBName = 'Demo'"), "1");
    // The insert named neither column, so both must come back as NULL rather than as a default
    // such as 0 or an empty text.
    EXPECT_EQ(db.Scalar("SELECT SetHide IS NULL AND VirtualDir IS NULL FROM QuillDataBaseCW"), "1");
    for (const char* column : {"ID", "DBCaption", "DBName", "SetHide", "VirtualDir"})
        EXPECT_TRUE(ColumnsOf(db, "QuillDataBaseCW").count(column)) << column;
}

} // namespace

TEST(StoredText, ComparesWithoutCaseAndTrailingBlanksAtAnyLength)
{
    // Reduces a result to -1, 0 or 1, since a comparison promises its sign and not its size.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    // The texts are longer than eight bytes so that the deciding difference lies beyond the first
    // machine word. The two Chinese names share eight characters, 24 bytes in UTF-8, and differ in
    // the last three bytes, where plain byte order decides.
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"2026010000123456", "2026010000123456", 0},
        {"ABCDEFGHIJKLMNOP", "abcdefghijklmnop", 0},     // case in every word
        {"2026010000ABCDEF", "2026010000abcdeg", -1},    // case, then a difference, past a word
        {"20260100001234567", "2026010000123456", 1},    // one is the other's beginning
        {"2026010000123456   ", "2026010000123456", 0},  // trailing blanks
        {"现金银行存款账户甲", "现金银行存款账户乙", sign(std::memcmp("甲", "乙", 3))},
        {"12345678_", "12345678a", sign('_' - 'a')},      // '_' sorts below letters either way
        {"12345678[", "12345678Z", -1},                   // read as "z", which sorts above "["
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sign(CompareStoredText(QByteArray(c.a), QByteArray(c.b))), c.expected);
        // Swapping the sides must swap the sign. SQLite requires this of a collation, and an index
        // sorted without it could not be searched reliably.
        EXPECT_EQ(sign(CompareStoredText(QByteArray(c.b), QByteArray(c.a))), -c.expected);
    }
}
