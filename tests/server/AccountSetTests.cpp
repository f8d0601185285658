// Creating account sets: the master row and the file, the starting contents, the charts of
// accounts and their refusals, and the passwords of the administrator.
#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/accountset/PasswordStore.h"
#include "server/accountset/Passwords.h"
#include "platform/SystemAccountKeys.h"
#include "server/schema/Schema.h"
#include "TestDb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>

namespace {

// The master database lies directly in the temporary directory and the account sets in its "data"
// subdirectory. Tests can therefore list the data directory without meeting master.db, and a name
// that climbs one level up would show beside it.
class AccountSetCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        master = std::make_unique<TestDb>(dir.filePath("master.db"));
        // CreateAccountSet is handed this connection and writes its row there, so the master
        // schema has to be in place before a test calls it.
        PrepareMasterConnection(*master);
    }

    // The defaults describe a set that can be created; a test changes just the name, the chart or
    // one field to provoke a refusal. The year 2024 is a leap year, which the period test relies
    // on.
    NewAccountSetOptions Options(const QString& dbName, const QString& chart = "小企业会计准则")
    {
        NewAccountSetOptions options;
        options.dbName = dbName;
        options.caption = "测试账套";
        options.companyName = "测试公司";
        options.chartName = chart;
        options.year = 2024;
        options.adminPassword = "first-secret";
        return options;
    }

    QString DataDir() const { return dir.filePath("data"); }

    // Declared before the master connection, so it is destroyed after it: the database is closed
    // by the time its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<TestDb> master;
};

TEST_F(AccountSetCreation, WritesTheMasterRowAndAPreparedFile)
{
    const auto created = CreateAccountSet(*master, DataDir(), Options("CW0001"));
    EXPECT_EQ(created.filePath, DataDir() + "/CW0001.db");
    EXPECT_TRUE(QFileInfo::exists(created.filePath));
    // No file with the suffix .creating may remain beside the finished one.
    EXPECT_FALSE(QFileInfo::exists(created.filePath + ".creating"));
    // Joining NULL with || makes the whole text NULL, so SetHide goes through ifnull first; a new
    // set has NULL there, neither 0 nor 1.
    EXPECT_EQ(master->Scalar("SELECT DBCaption || '|' || DBName || '|' || ifnull(SetHide, 'null')"
                             " FROM QuillDataBaseCW WHERE ID = " + std::to_string(created.id)),
              "测试账套|CW0001|null");

    // The file is opened on a connection of its own, so the values below are read from what was
    // written to disk.
    TestDb set(created.filePath);
    PrepareAccountSetConnection(set);
    EXPECT_EQ(set.Scalar("PRAGMA journal_mode"), "wal");
    // AccountVocation goes with the chart: 10 for the small-enterprise chart used here, 0 after
    // the replacement test loads the other one. The lengths 4 and 2 match the account codes, where
    // 1001 is a first-level code and 100101, with 4 + 2 digits, is its child.
    const std::pair<const char*, const char*> values[] = {
        {"TabVersion", "CW9.31"}, {"iniover", "0"},      {"Period", "1"},
        {"OpenPeriod", "1"},      {"CO_LongName", "测试公司"}, {"vtGroupNo", "1"},
        {"AccountVocation", "10"}, {"Sum_CustomDecimal", "2"}, {"ATypeIDLength1", "4"},
        {"ATypeIDLength2", "2"},  {"JxcAndCw", "0"},
    };
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        EXPECT_EQ(set.Scalar(std::string("SELECT SysValue FROM AAAAAHJ WHERE SysName = '") + name + "'"),
                  value);
    }
}

TEST_F(AccountSetCreation, PeriodsCoverTheYearWithoutGaps)
{
    const auto created = CreateAccountSet(*master, DataDir(), Options("Periods"));
    TestDb set(created.filePath);
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGH"), "12");
    EXPECT_EQ(set.Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1"), "2024-01-01");
    // 2024 has a 29 February, so a fixed table of month lengths would fail here.
    EXPECT_EQ(set.Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 2"), "2024-02-29");
    EXPECT_EQ(set.Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 12"), "2024-12-31");
    // Each period starts the day after the previous one ends.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGH a JOIN AAAAAGH b ON b.Period = a.Period + 1"
                         " WHERE b.StartDate <> date(a.EndDate, '+1 day')"),
              "0");
    // The join above compares only neighbouring periods; this catches a period that ends before it
    // starts.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGH WHERE EndDate < StartDate"), "0");
}

TEST_F(AccountSetCreation, HoldsVoucherTypesSwitchesAndTheAdministrator)
{
    const auto created = CreateAccountSet(*master, DataDir(), Options("Basics"));
    TestDb set(created.filePath);
    // A new set has vtGroupNo 1, which is this group with its single voucher type; groups 2 and 3
    // are the alternatives with three and five types.
    EXPECT_EQ(set.Scalar("SELECT group_concat(vtName) FROM AAAAAHS WHERE GroupNo = 1"), "记账凭证");
    // The inner query sorts by vtid before the names are joined, so the expected text also checks
    // the order of the types.
    EXPECT_EQ(set.Scalar("SELECT group_concat(vtShortName) FROM (SELECT * FROM AAAAAHS"
                         " WHERE GroupNo = 2 ORDER BY vtid)"),
              "收,付,转");
    EXPECT_EQ(set.Scalar("SELECT group_concat(vtShortName) FROM (SELECT * FROM AAAAAHS"
                         " WHERE GroupNo = 3 ORDER BY vtid)"),
              "现收,现付,银收,银付,转");
    // The value is an account id: 0000100004 is 银行存款, as the chart test below confirms, so the
    // chart and the voucher types have to agree on it.
    EXPECT_EQ(set.Scalar("SELECT dContain FROM AAAAAHS WHERE vtShortName = '银收'"), "0000100004");
    EXPECT_EQ(set.Scalar("SELECT ShortName || ':' || Stats FROM AAAAAHK WHERE ConID = 73"),
              "系统使用表结法:0");
    EXPECT_EQ(set.Scalar("SELECT Stats FROM AAAAAHK WHERE ConID = 42"), "1");
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAHK WHERE ConID NOT BETWEEN 1 AND 100"), "0");
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGS"), "16");

    // Limit is an SQL keyword and needs the brackets. The administrator's column holds 500
    // characters; a shorter text would change the last figure.
    EXPECT_EQ(set.Scalar("SELECT LongName || ':' || IsManager || ':' || length([Limit])"
                         " FROM AAAAAHA WHERE PersonID = '00000'"),
              "系统管理员:1:500");
    EXPECT_EQ(set.Scalar("SELECT ifnull(Password, '') FROM AAAAAHA WHERE PersonID = '00000'"), "")
        << "the hash lives in the server's password store";
    const auto store = PasswordStore::Open(DataDir());
    // The set was created as "Basics" and is found as "basics", so the store ignores the case of
    // set names. The next check shows that the password itself is compared with its case.
    EXPECT_TRUE(PasswordStore::Verify(*store, "basics", "00000", "first-secret"));
    EXPECT_FALSE(PasswordStore::Verify(*store, "Basics", "00000", "First-secret"));
}

// Runs on the same fixture once for each chart name, so a chart added to the list below has to
// meet all the checks of the test.
class ChartOfAccountsFile : public AccountSetCreation,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(ChartOfAccountsFile, SystemAccountsResolveToAccountsOfTheChart)
{
    const auto created = CreateAccountSet(*master, DataDir(), Options("Chart", GetParam()));
    TestDb set(created.filePath);
    // The keys come from the shared list, not from the chart, so a key the chart file forgets
    // shows up here under its own name.
    for (const QString& key : SystemAccountKeys()) {
        SCOPED_TRACE(key.toStdString());
        // The inner join yields a row only when the role exists and its account does too. A role
        // that points to a missing id gives an empty result just like an absent role.
        const std::string account = set.Scalar(
            "SELECT a.SelfID FROM AAAAAGF f JOIN AAAAAGE a ON a.SelfID = f.AccountID"
            " WHERE f.ProjectID = '00000' AND f.ProjectNameEn = '" + key.toStdString() + "'");
        EXPECT_FALSE(account.empty());
    }
    // The ids the client uses before it has read them.
    EXPECT_EQ(set.Scalar("SELECT LongName FROM AAAAAGE WHERE SelfID = '0000100003'"), "库存现金");
    EXPECT_EQ(set.Scalar("SELECT LongName FROM AAAAAGE WHERE SelfID = '0000100004'"), "银行存款");
    // The order by SelfID fixes which id carries which name; the same three names under exchanged
    // ids would give another text.
    EXPECT_EQ(set.Scalar("SELECT substr(group_concat(LongName), 1) FROM (SELECT LongName FROM AAAAAGE"
                         " WHERE SelfID IN ('0000400006', '0000400007', '0000400008') ORDER BY SelfID)"),
              "销售费用,管理费用,财务费用");
    // These two names do not begin with ACCOUNT_ and still have to lead to an account in both
    // charts.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGF WHERE ProjectNameEn IN ('FixDep', 'ForeignOver_ID')"
                         " AND AccountID <> ''"),
              "2");
    // Tree figures: depth from the id, child counts, parents exist, class roots at depth 1.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGE WHERE NodeIndex <> length(SelfID) / 5"), "0");
    // NodeSum has to equal the number of direct children, not of all descendants, and NodeCount
    // has to hold the same figure. An account with two children that have children of their own
    // holds 2 in both.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGE p WHERE NodeSum <> (SELECT count(*) FROM"
                         " AAAAAGE c WHERE c.ParentID = p.SelfID) OR NodeCount <> NodeSum"),
              "0");
    // 00000 is the parent written for class roots and is not an account itself, so it is left out
    // of the search for orphans.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGE c WHERE ParentID <> '00000' AND NOT EXISTS"
                         " (SELECT 1 FROM AAAAAGE p WHERE p.SelfID = c.ParentID)"),
              "0");
    // A class root has an id of five characters and so depth 1; an account such as 0000100003 has
    // ten and depth 2. Both charts have seven classes.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGE WHERE NodeIndex = 1"), "7");
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGE WHERE Direction NOT IN ('d', 'l')"), "0");
    // The column holds the initials of the pinyin reading: ku cun xian jin gives KCXJ.
    EXPECT_EQ(set.Scalar("SELECT Bopomofo FROM AAAAAGE WHERE CodeName = '1001'"), "KCXJ");
    EXPECT_EQ(set.Scalar("SELECT CheckClient FROM AAAAAGE WHERE CodeName = '1122'"), "1");
    EXPECT_GT(std::stoi(set.Scalar("SELECT count(*) FROM AAAAAGE")), 100);
}

INSTANTIATE_TEST_SUITE_P(PublicCharts, ChartOfAccountsFile,
                         ::testing::Values("小企业会计准则", "企业会计准则"));

TEST(ChartParsing, BadFilesAreRefusedNamingTheLine)
{
    // The header opens a class and gives it one valid account, so each case fails for its own
    // reason and not for a missing class.
    const QString header = "[资产]\n1001|库存现金|借|\n";
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1002|银行存款|借|\n1002|银行存款二|借|", "line 4: duplicate account code 1002 (first on line 3)"},
        {"100301|其他|借|", "line 3: account 100301 has no parent account 1003"},
        {"1002|银行存款|平|", "line 3: unknown direction \"平\" of account 1002"},
        {"10021|银行存款|借|", "line 3: the length of account code 10021 fits no level"},
        {"10A2|银行存款|借|", "line 3: the account code \"10A2\" is not a digit text"},
        {"1002|银行存款|借|sparkle", "line 3: unknown option \"sparkle\" of account 1002"},
        {"[杂项]", "line 3: unknown account class \"杂项\""},
        {"1002|银行存款|借|ACCOUNT_CASH_MONEY_ID\n1003|x|借|ACCOUNT_CASH_MONEY_ID",
         "line 4: the role ACCOUNT_CASH_MONEY_ID of account 1003 is already assigned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = ErrorOf([&] { ParseChart(header + c.text, "bad.txt"); });
        EXPECT_NE(error.find(std::string("bad.txt ") + c.expected), std::string::npos) << error;
    }
    // A child in another class than its parent has no parent there either.
    EXPECT_NE(ErrorOf([&] { ParseChart(header + "[负债]\n100101|x|贷|", "bad.txt"); })
                  .find("line 4: account 100101 has no parent account 1001"),
              std::string::npos);
}

// The single line is valid by itself. The refusal comes from the check of the whole chart, so it
// names the file and the missing role but no line.
TEST(ChartParsing, AChartWithoutASystemAccountIsRefused)
{
    const std::string error = ErrorOf([] { ParseChart("[资产]\n1001|库存现金|借|", "short.txt"); });
    EXPECT_NE(error.find("short.txt: the chart assigns no account to ACCOUNT_STOCK_GOODS_ID"),
              std::string::npos)
        << error;
}

// The second name differs only in case. It has to be refused before anything is written: the
// master keeps one row, the directory gains no file and the password store no entry.
TEST_F(AccountSetCreation, ADuplicateDatabaseNameIsRefusedAndLeavesNothing)
{
    CreateAccountSet(*master, DataDir(), Options("Books"));
    const std::string error = ErrorOf([&] { CreateAccountSet(*master, DataDir(), Options("BOOKS")); });
    EXPECT_NE(error.find("\"BOOKS\" already exists"), std::string::npos) << error;
    EXPECT_EQ(master->Scalar("SELECT count(*) FROM QuillDataBaseCW"), "1");
    // The password store shares the directory with the account sets, so it belongs in the list
    // once one set has been created.
    EXPECT_EQ(QDir(DataDir()).entryList({"*.db"}, QDir::Files), QStringList({"Books.db", "passwords.db"}));
    // The store keeps the name in lower case, which is how it finds a set whatever case the caller
    // uses.
    EXPECT_EQ(PasswordStore::Open(DataDir())->Scalar("SELECT group_concat(DBName) FROM QuillOperatorPassword"), "books");
}

TEST_F(AccountSetCreation, FailuresLeaveNeitherRowNorFile)
{
    // A bad chart, a file already in the way, an unsafe name.
    QDir().mkpath(DataDir());
    // An empty file that no master row knows of. Creation has to refuse the name and leave the
    // file where it is, as the directory listing at the end confirms.
    QFile stray(DataDir() + "/Stray.db");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    QTemporaryDir resources;
    QDir().mkpath(resources.filePath("charts"));
    // The faulty chart lives in a resource directory of its own, which only the first case points
    // to; the other cases read the regular charts.
    QFile bad(resources.filePath("charts/坏科目表.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("[资产]\n1001|库存现金|借|\n1001|现金|借|\n");
    bad.close();

    auto badChart = Options("BadChart", "坏科目表");
    badChart.resourceDir = resources.path();
    // The cases differ in where they stop. A chart is refused while it is parsed, Stray at the
    // existing file, and the names by the rules for names. "Missing" names a chart that cannot be
    // read, while "Escape" is refused for its path although a chart of that name exists.
    const struct {
        NewAccountSetOptions options;
        const char* expected;
    } cases[] = {
        {badChart, "坏科目表.txt line 3: duplicate account code 1001"},
        {Options("Stray"), "Stray.db already exists"},
        {Options("../escape"), "may hold only letters"},
        {Options(""), "1 to 50 characters"},
        {Options("MASTER"), "is reserved"},
        {Options("-x"), "may not begin with"},
        {Options("Missing", "没有这个科目表"), "Cannot read the chart of accounts"},
        {Options("Escape", "../charts/小企业会计准则"), "Unknown chart of accounts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string error = ErrorOf([&] { CreateAccountSet(*master, DataDir(), c.options); });
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // One check after all the cases is enough, since a row left by any of them would remain to be
    // counted.
    EXPECT_EQ(master->Scalar("SELECT count(*) FROM QuillDataBaseCW"), "0");
    // Not even passwords.db may appear: a failed creation has to stop before the administrator's
    // password is stored.
    EXPECT_EQ(QDir(DataDir()).entryList(QDir::Files), QStringList{"Stray.db"});
    // From the data directory, "../escape" would lead to this path.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.db")));
}

// The new set has no entries, so the first replacement goes through; a single ledger row then
// makes the same call fail.
TEST_F(AccountSetCreation, TheChartIsReplacedOnlyWhileUnused)
{
    const auto created = CreateAccountSet(*master, DataDir(), Options("Replace"));
    TestDb set(created.filePath);
    const Chart enterprise = LoadChart(DefaultResourceDir(), "企业会计准则");
    ReplaceChart(set, enterprise);
    EXPECT_EQ(set.Scalar("SELECT LongName FROM AAAAAGE WHERE CodeName = '6001'"), "主营业务收入");
    // A count of exactly one shows that the former chart's accounts were removed and not left
    // beside the new ones.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGE WHERE CodeName = '5001'"), "1"); // 生产成本 now
    EXPECT_EQ(set.Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'AccountVocation'"), "0");
    // Roles left over from the former chart would raise this count above 27.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGF WHERE ProjectID = '00000'"), "27");
    // The left join finds roles that name an account which no longer exists, as would happen if
    // the accounts were replaced and the roles kept.
    EXPECT_EQ(set.Scalar("SELECT count(*) FROM AAAAAGF f LEFT JOIN AAAAAGE a ON a.SelfID = f.AccountID"
                         " WHERE f.AccountID <> '' AND a.SelfID IS NULL"),
              "0");

    // The row is inserted directly, without a voucher around it: one entry on one account is
    // enough for the chart to count as in use.
    sqlite3_exec(set, "INSERT INTO AAAAAHO (BillID, AccountID, DebitTotal) VALUES (1, '0000100003', 5)",
                 nullptr, nullptr, nullptr);
    const std::string error = ErrorOf([&] { ReplaceChart(set, enterprise); });
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    // The accounts are still there, so the refusal comes before anything is deleted, or the
    // deletion was undone.
    EXPECT_EQ(set.Scalar("SELECT LongName FROM AAAAAGE WHERE CodeName = '6001'"), "主营业务收入");
}

// The hash text carries its own salt and settings, so verification needs only that text and the
// password. Two hashes of one password differ, and comparing hash texts would never work as a
// check.
TEST(PasswordHash, VerifiesOnlyTheHashedPassword)
{
    const QString hash = HashPassword("口令 secret");
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_NE(HashPassword("口令 secret"), hash); // salted
    EXPECT_TRUE(VerifyPassword(hash, "口令 secret"));
    // The trailing blank counts, so the password is not trimmed.
    EXPECT_FALSE(VerifyPassword(hash, "口令 secret "));
    // An empty hash, as an operator without a stored password would have, matches nothing, not
    // even an empty password. The last check is the other case: an empty password that was really
    // hashed does verify.
    EXPECT_FALSE(VerifyPassword("", ""));
    // Equal texts do not match unless the first is a hash, so a password stored as plain text
    // cannot be used to log in.
    EXPECT_FALSE(VerifyPassword("not a hash", "not a hash"));
    EXPECT_TRUE(VerifyPassword(HashPassword(""), ""));
}

} // namespace
