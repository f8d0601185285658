/*
 * Checks the lookups of names, codes, paths and account properties, and the choice of the card to
 * open, against an account set on a test server. Each test starts its own server, logs in and
 * loads the system account ids before the first lookup. Switches and system values change some
 * answers, so within a test the order of the checks matters.
 */
#include "support/ModalResponder.h"
#include "support/QtPrinters.h"
#include "support/ServerFixture.h"
#include "DataModuleFixture.h"

#include "platform/ClientDataSet.h"
#include "shell/BasicInfoCard.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"

namespace {

// A standard account set with its chart of accounts and system accounts.
class RecordLookupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        // A fatal failure inside a helper only leaves that helper. This wrapper ends SetUp too, so
        // nothing goes on with a failed login.
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
        ASSERT_TRUE(LoadSystemAccountIDs());
        // Starts with no switch turned on, whatever an earlier test had set.
        SetConfigSwitches({});
    }
    void TearDown() override
    {
        // The global pointer is cleared before the module is freed, so it never points to a
        // destroyed object.
        DataModule1 = nullptr;
        Module.reset();
    }
    // The tests name accounts by their readable code, while the lookups take the internal id,
    // which is read here from the account set.
    QString IdOf(const QString& code)
    {
        return Fixture.OpenAccountSet()
            ->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code})
            .toString();
    }
    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
};

TEST_F(RecordLookupsTest, SubjectPathsAndNames)
{
    const QString third = IdOf("22210101");
    ASSERT_EQ(third.size(), 20);
    EXPECT_EQ(GetSubjectPathText(third), "应交税费→应交增值税→进项税额");
    // An id that matches no account gives an empty path.
    EXPECT_EQ(GetSubjectPathText("00001"), "");

    // The name starts as "x", so finding it empty proves that a blank id clears the output and
    // does not just leave it alone.
    QString name = "x", code;
    GetBasicInfoFullName('A', "   ", name);
    EXPECT_TRUE(name.isEmpty());
    GetBasicInfoFullName('A', IdOf("1002"), name);
    EXPECT_EQ(name, "银行存款");
    GetBasicInfoUserCode('A', IdOf("1002"), code);
    EXPECT_EQ(code, "1002");
    GetBasicInfoFullName('E', "00000", name);  // operators are employees too
    EXPECT_FALSE(name.isEmpty());

    QString account, unit, employee;
    GetBasicInfoFullNames(account, "", unit, employee, "", 'Q');
    // A blank id gives "%%", which as an SQL LIKE pattern matches any text, so it sets no
    // condition.
    EXPECT_EQ(unit, "%%");
    EXPECT_EQ(account, "%%");
}

TEST_F(RecordLookupsTest, QuestionsAboutAnAccount)
{
    // An id with five more digits after that of account 1002 still counts as cash or bank.
    EXPECT_TRUE(IsCashOrBankSubject(IdOf("1002") + "00001"));
    EXPECT_FALSE(IsCashOrBankSubject(IdOf("1012")));
    EXPECT_TRUE(IsDebitNatureSubject(IdOf("1012")));
    EXPECT_EQ(GetSubjectUnitKind(IdOf("1122")), QChar('C'));
    EXPECT_EQ(GetSubjectUnitKind(IdOf("2202")), QChar('S'));
    EXPECT_FALSE(IsSubjectUsableInVoucher(GetSystemAccountID("ACCOUNT_SELL_INCOME_ID")));
    // Switch 42 alone turns the answer for the same account from no to yes.
    SetConfigSwitches({{42, true}});
    EXPECT_TRUE(IsSubjectUsableInVoucher(GetSystemAccountID("ACCOUNT_SELL_INCOME_ID")));
    // After this value is set, account 1122 no longer reports the kind 'C', so the check above has
    // to come before it. The account still has its auxiliary check.
    ASSERT_TRUE(SetSysValue("JXCAndCW", "1", ""));
    EXPECT_EQ(GetSubjectUnitKind(IdOf("1122")), QChar(' '));
    EXPECT_TRUE(SubjectHasAuxCheck(IdOf("1122")));
    EXPECT_FALSE(SubjectHasAuxCheck(IdOf("1002")));
    QString type, date, number;
    int billType = 0, billId = 0;
    EXPECT_FALSE(GetVoucherOriginBill(1, type, date, number, billType, billId));
}

TEST_F(RecordLookupsTest, TheDispatcherOpensOnlyRegisteredCards)
{
    ScopedResponder modal;
    // These three kinds are refused silently, while 'D' below is refused with a message.
    for (QChar kind : {QChar('F'), QChar('K'), QChar('T')})
        EXPECT_FALSE(ShowBasicInfoCard(1, 0, kind, 'A', DataModule1->BasicDataSet));
    EXPECT_TRUE(modal.Shown().isEmpty());

    modal.AnswerMessage("myok");
    EXPECT_FALSE(ShowBasicInfoCard(1, 0, 'D', 'A', DataModule1->BasicDataSet));
    EXPECT_EQ(modal.Shown().last().Text, "此类基本信息的录入框尚未提供。");

    QChar opened;
    QString ledRow;
    // The services are shared by the whole process, and the function set below refers to local
    // variables, so the saved copy must be put back before the test ends.
    const TServices saved = Services();
    Services().Setup.ShowUnitCard = [&](int row, int, QChar letter, TClientDataSet* data) {
        opened = letter;
        // The data set is moved to the row the dispatcher passed, so the name read next shows
        // whether that row was the right one.
        data->SetRecNo(row);
        ledRow = data->FieldByName("LongName")->AsString();
        return false;
    };
    Fixture.OpenAccountSet()->Query(
        "INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, isClient) VALUES "
        "('00001', '00000', 'B01', '华东公司', 0)");
    // An empty id is refused without a message, so no answer is queued for it.
    EXPECT_FALSE(ShowBusinessUnitCard('C', ""));
    ShowBusinessUnitCard('C', "00001");  // a unit of both kinds opens as a supplier
    // The call asked for 'C', but the card is opened with 'R', so the letter comes from the record
    // found and not from the caller.
    EXPECT_EQ(opened, QChar('R'));
    EXPECT_EQ(ledRow, "华东公司");

    modal.AnswerMessage("myok");
    // An id that is not in the table ends in a message and opens no card.
    EXPECT_FALSE(ShowBusinessUnitCard('C', "09999"));
    EXPECT_EQ(modal.Shown().last().Text, "数据库未能查询到符合条件的记录！");
    Services() = saved;
}

}  // namespace
