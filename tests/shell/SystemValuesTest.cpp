/*
 * Covers the operator's rights, the system values and their typed accessors, the behaviour of the
 * connection after errors, passwords and the system account ids. The rights tests need no server:
 * LogIn sets the operator fields and CheckUserRight decides from them, with beeps and windows
 * counted. The other tests use the data module fixture, writing through SetSysValue or, where that
 * refuses a value, straight through the fixture, and then reading back through the accessors.
 */
#include "DataModuleFixture.h"
#include "support/ModalResponder.h"

#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "platform/SystemAccountKeys.h"

namespace {

// Counts the beeps while alive.
class ScopedBeepCounter {
public:
    // Installing a handler returns the former one, which the destructor puts back. The handler
    // holds a pointer to this object, so the counter has to stay where it was built. Count is
    // declared before previous_ and is thus zero before the handler can run.
    ScopedBeepCounter() : previous_(SetBeepHandler([this] { ++Count; })) {}
    ~ScopedBeepCounter() { SetBeepHandler(previous_); }
    int Count = 0;

private:
    TBeepHandler previous_;
};

// The rights check without a server: the operator fields alone decide.
class RightsTest : public ::testing::Test {
protected:
    void SetUp() override { DataModule1 = &Module; }
    void TearDown() override { DataModule1 = nullptr; }
    void LogIn(const QString& id, bool manager, const QString& rights)
    {
        Module.SetLoggedInOperator(id, "操作员", manager, rights);
    }
    TDataModule1 Module;
};

}  // namespace

TEST_F(RightsTest, AdministratorPassesEveryModuleWithoutAMessage)
{
    // The id "00000" alone makes the administrator: the manager flag is off and the rights are
    // empty, yet module numbers outside any rights string pass as well.
    LogIn("00000", false, "");
    ScopedBeepCounter beeps;
    for (int module : {0, 10, 5, 250, 1000, -3}) {
        SCOPED_TRACE(module);
        EXPECT_TRUE(CheckUserRight(module, true));
        EXPECT_TRUE(HasRight(module));
    }
    EXPECT_EQ(beeps.Count, 0);
}

TEST_F(RightsTest, RefusalsShowTheirMessageAfterABeep)
{
    struct Case {
        int module;
        bool manager;
        QString rights;
        bool granted;
        QString caption, text, icon;
    };
    const QString noRight = "对不起，您没有使用此项功能的权限！";
    // Rights are read by position counted from 1. With "00001", module 5 finds the fifth character
    // '1' and is granted, while module 4 finds '0' and is refused. Module 250 lies past a string
    // of 200 characters and -1 before its start, so both are refused. Modules 0 and 10 disregard
    // the string: 0 refuses even a manager, and 10 asks for the manager flag. Modules 1000 and
    // 4711 pass with no rights at all.
    const QList<Case> cases{
        {0, true, QString(20, '1'), false, "错误", "此项功能只有系统管理员才能使用！", "stop"},
        {10, false, QString(20, '1'), false, "错误", "此项功能只有会计主管和系统管理才能使用！", "stop"},
        {10, true, "", true, "", "", ""},
        {1000, false, "", true, "", "", ""},
        {4711, false, "", true, "", "", ""},
        {5, false, "00001", true, "", "", ""},
        {4, false, "00001", false, "提示", noRight, "info"},
        {250, false, QString(200, '1'), false, "提示", noRight, "info"},
        {-1, false, "1", false, "提示", noRight, "info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        LogIn("00007", c.manager, c.rights);
        ScopedBeepCounter beeps;
        // An answer is scripted for refusals alone, so a granted case has no window to expect.
        ScopedResponder modal;
        if (!c.granted)
            modal.AnswerMessage("myok");
        EXPECT_EQ(CheckUserRight(c.module, true), c.granted);
        EXPECT_EQ(beeps.Count, c.granted ? 0 : 1);
        if (!c.granted) {
            ASSERT_EQ(modal.Shown().size(), 1);
            EXPECT_EQ(modal.Shown()[0].Caption, c.caption);
            EXPECT_EQ(modal.Shown()[0].Text, c.text);
            EXPECT_EQ(modal.Shown()[0].Buttons, "myok");
            EXPECT_EQ(modal.Shown()[0].Options, "");
            EXPECT_EQ(modal.Shown()[0].Icon, c.icon);
        }
    }
}

TEST_F(RightsTest, QuietRefusalShowsNothingAndDoesNotBeep)
{
    // Module 200 reads the last character of this string and is granted, while 250 lies beyond it.
    LogIn("00007", false, QString(200, '1'));
    ScopedBeepCounter beeps;
    EXPECT_FALSE(CheckUserRight(250, false));
    EXPECT_FALSE(CheckUserRight(0, false));
    EXPECT_TRUE(CheckUserRight(200, false));
    // HasRight gives the same refusal as the quiet form of the check, without a beep.
    EXPECT_FALSE(HasRight(0));
    EXPECT_EQ(beeps.Count, 0);
}

TEST(FunctionRight, GrantsEveryFunctionNumber)
{
    for (int module : {1000, 1001, 99999})
        EXPECT_TRUE(HasFunctionRight(module));
}

TEST_F(DataModuleTest, SystemValuesRoundTripWithNamesInAnyCase)
{
    EXPECT_TRUE(SetSysValue("AutoBackupDay", "7", "自动备份"));
    EXPECT_EQ(GetSysValue("AUTOBACKUPDAY"), "7");
    EXPECT_EQ(GetSysValue("autobackupday"), "7");
    // Written through the fixture because SetSysValue refuses this flag, as the check on "IniOver"
    // below shows.
    Fixture.WriteSetValue("INIOVER", "1");
    EXPECT_EQ(GetSysValue("iniover"), "1");
    EXPECT_FALSE(IsInitNotOver());
    EXPECT_FALSE(SetSysValue("IniOver", "0", "")) << "the opening flag is the ledger's";
    // Reads the flag again to prove that the refused write left it at 1.
    EXPECT_FALSE(IsInitNotOver());
    EXPECT_EQ(GetSysValue("NoSuchValue"), "");
}

TEST_F(DataModuleTest, AnUnknownValueMeansTheBooksAreNotStarted)
{
    // A name that was not stored reads as an empty string, and the typed accessors turn that into
    // their defaults: not started, period 0 and the date 1800-01-01.
    EXPECT_EQ(GetSysValue("INIOVER"), "");
    EXPECT_TRUE(IsInitNotOver());
    EXPECT_TRUE(IsCashierInitNotOver());
    EXPECT_EQ(GetCashierOpenPeriod(), 0);
    EXPECT_EQ(GetCashierSettleDate(), "1800-01-01");
}

TEST_F(DataModuleTest, PeriodAccessorsLimitAndPad)
{
    struct Case {
        QString stored;
        int sysPeriod, currentPeriod;
        QString text;
    };
    // A stored "15" stays 15 as the system period but is capped at 12 as the current one. "-4" and
    // "abc" both become 0. The text follows the system period, padded to two digits, so "3" gives
    // "03" and "15" stays "15". GetAccountPeriod returns the stored string unchanged.
    for (const Case& c : QList<Case>{{"15", 15, 12, "15"}, {"3", 3, 3, "03"}, {"-4", 0, 0, "00"},
                                     {"abc", 0, 0, "00"}, {"12", 12, 12, "12"}}) {
        SCOPED_TRACE(c.stored.toStdString());
        ASSERT_TRUE(SetSysValue("period", c.stored, ""));
        EXPECT_EQ(GetSysPeriod(), c.sysPeriod);
        EXPECT_EQ(GetCurrentPeriod(), c.currentPeriod);
        EXPECT_EQ(GetPeriodText(), c.text);
        EXPECT_EQ(GetAccountPeriod(), c.stored);
    }
}

TEST_F(DataModuleTest, CashierAccessors)
{
    // The server enables the cashier books only once they have a start month.
    SetSysValue("RPOpenMonth", "7", "");
    EXPECT_EQ(GetCashierOpenMonth(), 7);
    for (const auto& [stored, notStarted] : QList<QPair<QString, bool>>{{"0", true}, {"1", false}}) {
        SetSysValue("RPInitOver", stored, "");
        EXPECT_EQ(IsCashierInitNotOver(), notStarted) << stored.toStdString();
    }

    Fixture.WriteSetValue("RPSettleDate", "2024-1-5");  // eight characters, which SetSysValue refuses
    EXPECT_EQ(GetCashierSettleDate(), "1800-01-01");
    SetCashierSettleDate("2024-03-31");
    // The backup receives the value as it was stored, not the default date that the accessor
    // reported for it.
    EXPECT_EQ(GetSysValue("RPSettleDateBak"), "2024-1-5");
    EXPECT_EQ(GetCashierSettleDate(), "2024-03-31");

    SetSysValue("OpenPeriod", "4", "");
    EXPECT_EQ(GetCashierOpenPeriod(), 4);
    SetSysValue("OpenPeriod", "four", "");
    // A text that is no number raises here, whereas a missing value gives 0 and an unreadable
    // "period" is quietly read as 0.
    EXPECT_THROW(GetCashierOpenPeriod(), EConvertError);

    SetSysValue("JXCAndCW", "1", "");
    EXPECT_TRUE(IsJXCAndCW());
}

TEST_F(DataModuleTest, AccountYearNeedsThePeriodsOfSetup)
{
    Fixture.OpenAccountSet()->Query(
        "INSERT INTO AAAAAGH (Period, StartDate, EndDate) VALUES (7, '2025-07-01', '2025-07-31')");
    EXPECT_EQ(GetAccountYear(), -1);  // no period service is bound in the shell alone
}

TEST_F(DataModuleTest, AReadThatRaisesClosesTheConnectionAndTheNextCallReconnects)
{
    // A connection without a logged-in operator: the server answers the read with an error.
    Module->ComConnect->SetSessionToken(QString());
    ASSERT_TRUE(Module->ReconnectServer());
    EXPECT_EQ(GetSysValue("INIOVER"), "");
    // The failed read must drop the connection, so that the next request starts on a fresh one.
    EXPECT_FALSE(Module->ComConnect->Connected());
    // GetServer does the reconnecting, so it has to run before the connection is checked again.
    EXPECT_NE(Module->GetServer(), nullptr);
    EXPECT_TRUE(Module->ComConnect->Connected());
    EXPECT_EQ(Module->FailureCount(), 0);
}

TEST_F(DataModuleTest, ARefusedWriteKeepsTheConnection)
{
    // A write without a name is refused, but that is an answer from a working connection, so
    // nothing is closed.
    EXPECT_FALSE(SetSysValue("", "1", ""));
    EXPECT_TRUE(Module->ComConnect->Connected());
    Module->ComConnect->SetSessionToken(QString());
    ASSERT_TRUE(Module->ReconnectServer());
    // Same missing login as in the read test above, with the opposite outcome for the connection:
    // a refused write leaves it open.
    EXPECT_FALSE(SetSysValue("Probe", "1", ""));  // refused before login
    EXPECT_TRUE(Module->ComConnect->Connected());
}

TEST_F(DataModuleTest, PasswordsAreCheckedAndChangedByTheServer)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "会计", "old secret");
    EXPECT_TRUE(VerifyOperatorPassword("00001", "old secret"));
    EXPECT_FALSE(VerifyOperatorPassword("00001", "wrong"));
    EXPECT_FALSE(VerifyOperatorPassword("00099", "old secret"));

    EXPECT_FALSE(ChangeOperatorPassword("00001", "wrong", "new secret"));
    // A change with the wrong old password must leave the old one valid. This call also makes
    // 00001 the operator verified last, ahead of the change that succeeds.
    EXPECT_TRUE(VerifyOperatorPassword("00001", "old secret"));
    EXPECT_TRUE(ChangeOperatorPassword("00001", "old secret", "new secret"));
    EXPECT_TRUE(VerifyOperatorPassword("00001", "new secret"));
    EXPECT_FALSE(VerifyOperatorPassword("00001", "old secret"));
    // Only a hash is kept.
    const QString stored = Fixture.OpenAccountSet()
                               ->Scalar("SELECT Password FROM AAAAAHA WHERE PersonID = '00001'")
                               .toString();
    EXPECT_FALSE(stored.contains("new secret"));
}

TEST_F(DataModuleTest, OnlyTheLoggedInOperatorChangesHisPassword)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00001", "会计", "old secret");
    // The administrator is now the operator verified last, so the correct old password of 00001 is
    // not enough to change it.
    ASSERT_TRUE(VerifyOperatorPassword(TServerFixture::kAdminId, TServerFixture::kAdminPassword));
    EXPECT_FALSE(ChangeOperatorPassword("00001", "old secret", "taken over"));
    EXPECT_TRUE(VerifyOperatorPassword("00001", "old secret"));
}

TEST_F(DataModuleTest, SystemAccountIdsAreLoadedByRole)
{
    auto set = Fixture.OpenAccountSet();
    // Two rows carry a role name and can be found by it. The third has an empty one, so its
    // account is looked up by the project id "00004" instead.
    set->Query("INSERT INTO AAAAAGF (ProjectID, ModelID, ProjectName, ProjectNameEn, AccountID) "
               "VALUES ('00000', 0, '现金', 'ACCOUNT_CASH_MONEY_ID', '0000100003'),"
               " ('00000', 0, '银行存款', 'ACCOUNT_CASH_BANK_ID', '0000100004'),"
               " ('00004', 1, '固定资产', '', '0000100020')");
    EXPECT_TRUE(LoadSystemAccountIDs());
    // The number of known roles does not depend on the rows: two are seeded here, and a role
    // without a row reads as an empty id.
    EXPECT_EQ(SystemAccountKeys().size(), 25);
    EXPECT_EQ(GetSystemAccountID("ACCOUNT_CASH_MONEY_ID"), "0000100003");
    EXPECT_EQ(GetSystemAccountID("ACCOUNT_CASH_BANK_ID"), "0000100004");
    EXPECT_EQ(GetSystemAccountID("ACCOUNT_ROOT_POWER_ID"), "");
    // Unlike the calls above, this one passes the role in lower case and must still find the bank
    // account.
    EXPECT_EQ(GetProjectAccountID("account_cash_bank_id"), "0000100004");

    // A business project alone, its name left as the parameter list gives it.
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    QString accountId;
    GetProjectAccountIDByID("00004", *dataSet, accountId);
    EXPECT_EQ(accountId, "0000100020");
}

TEST_F(DataModuleTest, LoadingSystemAccountsStopsQuietlyOnALostConnection)
{
    Module->ComConnect->Close();
    // A closed connection makes the load return false instead of raising.
    EXPECT_FALSE(LoadSystemAccountIDs());
}
