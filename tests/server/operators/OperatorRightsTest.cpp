// Operators, user groups and rights through the real transport: 5025's five operations for each
// kind of caller, the guarded group tables written through client text (5011 and EXEC) with and
// without the right, the stored rights that follow the groups, and a clerk whose revoked right is
// refused at his next call.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"
#include "platform/RightsString.h"
#include "server/accountset/PasswordStore.h"
#include "server/session/OperatorRightsWatch.h"
#include "server/storage/Database.h"

#include <gtest/gtest.h>

namespace {

// Operator ids are the SelfID values of employee rows. A child's id is its parent's id with five
// more digits, as "00400" and "0040000001" below.
const QString kSupervisor = QStringLiteral("00100");
const QString kClerk = QStringLiteral("00200");
const QString kEmployee = QStringLiteral("00300");
const QString kClass = QStringLiteral("00400");
const QString kRetired = QStringLiteral("00500");
// A one-based position in the rights string, so RightsWith sets index 169 for it.
constexpr int kBaseWageRight = 170;

// Builds a rights string of RightsString::kLength characters with '1' at each listed right and
// `other` everywhere else. Rights count from 1: 200 sets index 199. Nothing checks the range, so
// callers must stay within 1 to kLength. An empty list gives a string that grants nothing.
QString RightsWith(std::initializer_list<int> rights, QChar other = QLatin1Char('0'))
{
    QString text(RightsString::kLength, other);
    for (const int right : rights)
        text[right - 1] = QLatin1Char('1');
    return text;
}

// Each test gets its own account set, running server and three logged-in callers: the
// administrator, the supervisor and a clerk who starts without rights. Changes are sent through
// the callers' connections, and results are read back directly from the account set, so a status
// and its stored effect are checked separately.
class OperatorRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateAccountSet();
        auto set = Fixture.OpenAccountSet();
        // The id also serves as CodeName and the one name fills both name columns. IndexID is the
        // number BaseWage addresses an employee by.
        const auto employee = [&set](const QString& id, const QString& parent, const QString& name, int deleted,
                                     int index) {
            set->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, ShortName, deleted, IndexID)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {id, parent, id, name, name, deleted, index});
        };
        employee(kSupervisor, "00000", "李主管", 0, 101);
        employee(kClerk, "00000", "王会计", 0, 102);
        employee(kEmployee, "00000", "赵职员", 0, 103);
        employee(kClass, "00000", "财务部", 0, 104);
        // This child row is what makes kClass a class and no longer a leaf, so the attempt to make
        // it an operator is refused.
        employee(kClass + "00001", kClass, "孙出纳", 0, 105);
        // deleted = 1 keeps the row but marks the employee as gone. Only that flag sets it apart
        // from kEmployee, who may become an operator.
        employee(kRetired, "00000", "钱退休", 1, 106);
        // The last argument makes this operator the supervisor. The clerk below is added without
        // it and without any rights text.
        Fixture.AddOperator(TServerFixture::kDbName, kSupervisor, "李主管", "sup", true);
        Fixture.AddOperator(TServerFixture::kDbName, kClerk, "王会计", "clerk");
        // The employees and operators are in place before the server starts, since the logins that
        // follow depend on them.
        Fixture.Start();
        Admin = Fixture.LoggedInClient();
        Supervisor = LoggedIn(kSupervisor, "sup");
        Clerk = LoggedIn(kClerk, "clerk");
    }

    // Uses EXPECT and not ASSERT because gtest's fatal assertions need a function returning void.
    // A failed login is therefore reported, but the client is still handed back.
    std::unique_ptr<TSocketConnection> LoggedIn(const QString& id, const QString& password)
    {
        auto client = Fixture.Connect();
        EXPECT_EQ(Fixture.Login(*client, TServerFixture::kDbName, id, password), 0);
        return client;
    }
    // Sends one operation of 5025 and reads the status from the last argument. That slot starts at
    // 9, which no case expects, so a call that leaves it untouched cannot pass for a result.
    static int Maintain(TSocketConnection& client, int op, const QString& id, const QString& value1 = "",
                        const QString& value2 = "")
    {
        QVariantList args = {op, id, value1, value2, 9};
        client.GetAppServer()->Call(5025, args);
        return args[4].toInt();
    }
    // Runs client text through 5011 and returns its status. The tests look only at the sign:
    // negative is a refusal, zero or more is success.
    static int Sql(TSocketConnection& client, const QString& text)
    {
        QVariantList args = {text, 9};
        client.GetAppServer()->Call(5011, args);
        return args[1].toInt();
    }
    // The same text run by the generic select procedure, as EXEC inside client text sends it.
    static int SqlThroughExec(TSocketConnection& client, const QString& text)
    {
        // The text becomes a literal inside another statement, so each quote in it is doubled:
        // '00200' travels as ''00200''. Without this the literal would end at the first inner
        // quote.
        return Sql(client, "EXEC AAAABED '" + QString(text).replace("'", "''") + "'");
    }
    // `employee` is an IndexID and not an operator id: 102 is the clerk's own employee row. The
    // status comes back in the fourth argument.
    static int BaseWage(TSocketConnection& client, int employee, double amount)
    {
        QVariantList args = {employee, amount, 1, 9};
        client.GetAppServer()->Call(5116, args);
        return args[3].toInt();
    }
    // Reads the account set without going through a client, so no caller's rights affect what a
    // test sees.
    QVariant Stored(const QString& sql, const QVariantList& binds = {})
    {
        return Fixture.OpenAccountSet()->Scalar(sql, binds);
    }
    // Limit is an SQL keyword, hence the brackets. A NULL reads as an empty string, which is how
    // an operator without stored rights compares equal to "".
    QString StoredRights(const QString& id) { return Stored("SELECT [Limit] FROM AAAAAHA WHERE PersonID = ?", {id}).toString(); }
    // Adds a group as the given caller and returns its id by taking the highest one. That holds as
    // long as no other group is inserted in between. The name's quotes are doubled, so names
    // containing one can be used; the rights text goes in as it is.
    int NewGroup(TSocketConnection& client, const QString& name, const QString& rights)
    {
        EXPECT_GE(Sql(client, "Insert Into AAAAAGX (GroupName, Memo, Limit) Values ('" + QString(name).replace("'", "''") + "', '', '" + rights
                                  + "')"),
                  0);
        return Stored("SELECT max(Id) FROM AAAAAGX").toInt();
    }

    TServerFixture Fixture;
    std::unique_ptr<TSocketConnection> Admin, Supervisor, Clerk;
};

// The cases share one account set and run in order, each on the state the earlier ones left.
// Moving a row can change the status of later rows.
TEST_F(OperatorRights, MaintainOperatorHoldsItsRulesForEachCaller)
{
    // Status is -300 where the caller may not do the operation at all, and -1 where the caller may
    // but the operation breaks a rule.
    struct TCase {
        const char* What;
        TSocketConnection* Caller;
        int Op;
        QString Id;
        QString Value2;
        int Status;
    };
    // Exactly the allowed length; one more "x" makes the 21 characters that are refused.
    const QString longest(20, QLatin1Char('x'));
    // Three places depend on order. kEmployee is already an operator when the supervisor tries to
    // delete him, so that -300 is about the caller. The clerk's 21-character attempt follows his
    // good one, which must survive it. The supervisor cannot be deleted (-1) until the
    // administrator has named the clerk instead, after which the same call returns 0.
    const std::vector<TCase> cases = {
        {"the supervisor adds no operator", Supervisor.get(), 1, kEmployee, "", -300},
        {"a class is no operator", Admin.get(), 1, kClass, "", -1},
        {"a deleted employee is no operator", Admin.get(), 1, kRetired, "", -1},
        {"an operator is not added twice", Admin.get(), 1, kClerk, "", -1},
        {"a live leaf becomes an operator", Admin.get(), 1, kEmployee, "", 0},
        {"the clerk sets his own password", Clerk.get(), 2, kClerk, longest, 0},
        {"a password has at most 20 characters", Clerk.get(), 2, kClerk, longest + "x", -1},
        {"the clerk sets nobody else's", Clerk.get(), 2, kSupervisor, "x", -300},
        {"the administrator sets anyone's", Admin.get(), 2, kSupervisor, "new", 0},
        {"the supervisor deletes nobody", Supervisor.get(), 4, kEmployee, "", -300},
        {"the administrator stays", Admin.get(), 4, "00000", "", -1},
        {"the supervisor stays", Admin.get(), 4, kSupervisor, "", -1},
        {"the clerk names no supervisor", Clerk.get(), 5, kClerk, "", -300},
        {"the administrator is nobody's supervisor", Admin.get(), 5, "00000", "", -1},
        {"the administrator names the clerk", Admin.get(), 5, kClerk, "", 0},
        {"the former supervisor can go", Admin.get(), 4, kSupervisor, "", 0},
        {"an unknown operation", Admin.get(), 9, kClerk, "", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Maintain(*c.Caller, c.Op, c.Id, "", c.Value2), c.Status);
    }
    // Operation 1 was given only an id, so this name must have been taken from the employee row.
    EXPECT_EQ(Stored("SELECT LongName FROM AAAAAHA WHERE PersonID = ?", {kEmployee}).toString(), "赵职员");
    // group_concat would list every manager, so equality with one id also proves that the former
    // supervisor lost the flag when the clerk got it.
    EXPECT_EQ(Stored("SELECT group_concat(PersonID) FROM AAAAAHA WHERE IsManager = 1").toString(), kClerk);
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAHA WHERE PersonID = ?", {kSupervisor}).toInt(), 0);
    // Checks the stored password itself: the clerk still has the 20-character one, so neither the
    // refused longer one nor his promotion changed it.
    auto store = PasswordStore::Open(Fixture.DataDir());
    EXPECT_TRUE(PasswordStore::Verify(*store, TServerFixture::kDbName, kClerk, longest));
    // A new operator's password is the empty one, a hash like any other.
    EXPECT_TRUE(PasswordStore::Verify(*store, TServerFixture::kDbName, kEmployee, ""));
    auto newcomer = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*newcomer, TServerFixture::kDbName, kEmployee, ""), 0);
    // Nothing of it in the account set's own file.
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAHA WHERE ifnull(Password, '') <> ''").toInt(), 0);
    // The session's own operator is never deleted, even by the administrator.
    EXPECT_EQ(Maintain(*Admin, 4, "00000"), -1);
}

// Follows one clerk through groups granting 200 and 201, 404 and 405, and 170, to show that his
// stored rights come from his memberships and not from what a caller sends.
TEST_F(OperatorRights, StoredRightsAreTheUnionOfTheGroups)
{
    const int bookkeepers = NewGroup(*Supervisor, "记账员", RightsWith({200, 201}));
    const int cashiers = NewGroup(*Supervisor, "出纳", RightsWith({404, 405}));
    const int payroll = NewGroup(*Supervisor, "工资'管理员", RightsWith({kBaseWageRight}));
    // The quote in the name must arrive as a single character, neither doubled nor cutting the
    // statement short.
    ASSERT_EQ(Stored("SELECT GroupName FROM AAAAAGX WHERE Id = ?", {payroll}).toString(), "工资'管理员");
    // Declares that nobody may be in both groups. The batch below relies on this pair to fail at
    // its second insert.
    EXPECT_GE(Sql(*Supervisor, QString("Insert Into AAAAAGY(GroupA,GroupB) Values(%1,%2)").arg(bookkeepers).arg(cashiers)), 0);

    // One batch, whole or not at all: the second membership breaks the exclusion.
    EXPECT_LT(Sql(*Supervisor, QString("Delete From AAAAAGZ Where UserId = '%1'; Insert Into AAAAAGZ (UserId, GroupId)"
                                       " Values ('%1', %2); Insert Into AAAAAGZ (UserId, GroupId) Values ('%1', %3)")
                                   .arg(kClerk).arg(bookkeepers).arg(cashiers)),
              0);
    // The first membership was valid by itself, so a count of 0 shows that it was undone together
    // with the second.
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAGZ").toInt(), 0);
    EXPECT_GE(Sql(*Supervisor, QString("Insert Into AAAAAGZ (UserId, GroupId) Values ('%1', %2); Insert Into AAAAAGZ"
                                       " (UserId, GroupId) Values ('%1', %3)")
                                   .arg(kClerk).arg(bookkeepers).arg(payroll)),
              0);
    // Operation 3 has not been called yet: writing the memberships alone must have stored rights
    // 170, 200 and 201.
    EXPECT_EQ(StoredRights(kClerk), RightsString::Union({RightsWith({200, 201}), RightsWith({kBaseWageRight})}));

    // Op 3 stores the union, and refuses a right the groups do not grant.
    EXPECT_EQ(Maintain(*Clerk, 3, kClerk, QString(500, '1')), -300);
    // Asks for all 500 rights while the groups grant three. The supervisor may use the operation,
    // so this is -1, where the clerk above got -300.
    EXPECT_EQ(Maintain(*Supervisor, 3, kClerk, QString(500, '1')), -1);
    // Right 200 is granted, but the rest is blanks and a "1" follows beyond kLength. The plain
    // form of the same request is accepted below.
    EXPECT_EQ(Maintain(*Supervisor, 3, kClerk, RightsWith({200}, ' ') + "1"), -1);
    EXPECT_EQ(Maintain(*Supervisor, 3, kClerk, QString(500, 'Y')), -1);
    EXPECT_EQ(Maintain(*Supervisor, 3, "00000", ""), -1);
    // A subset of the granted rights is accepted, yet it does not narrow anything: the next check
    // still finds 170, 200 and 201, not 200 alone.
    EXPECT_EQ(Maintain(*Supervisor, 3, kClerk, RightsWith({200})), 0);
    EXPECT_EQ(StoredRights(kClerk), RightsString::Union({RightsWith({200, 201}), RightsWith({kBaseWageRight})}));

    // Deleting a group takes its pairs; one with members stays.
    EXPECT_LT(Sql(*Supervisor, QString("Delete From AAAAAGX Where Id = %1").arg(bookkeepers)), 0);
    // The clerk never became a cashier, as that batch was undone, so this group has no members and
    // can go. Its exclusion pair must go with it.
    EXPECT_GE(Sql(*Supervisor, QString("Delete From AAAAAGX Where Id = %1").arg(cashiers)), 0);
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAGY").toInt(), 0);
}

// Sends each guarded write both directly and through EXEC, then looks at the tables, since a
// refusal status alone would not show that nothing was written.
TEST_F(OperatorRights, ClientTextNeedsTheRightOnEveryRoad)
{
    // Two real groups, so that the clerk's statements name existing rows and are not turned down
    // merely for a missing group.
    const int group = NewGroup(*Supervisor, "记账员", RightsWith({200}));
    const int cashiers = NewGroup(*Supervisor, "出纳", RightsWith({404}));
    const QString selfInsert = QString("Insert Into AAAAAGZ (UserId, GroupId) Values ('%1', %2)").arg(kClerk).arg(group);
    struct TCase {
        const char* What;
        QString Text;
    };
    const std::vector<TCase> refused = {
        {"a clerk puts himself into a group", selfInsert},
        {"a clerk gives a group rights", QString("Update AAAAAGX Set Limit = '%1' Where Id = %2").arg(QString(500, '1')).arg(group)},
        {"a clerk adds a group", "Insert Into AAAAAGX (GroupName, Memo, Limit) Values ('x', '', '0')"},
        {"a clerk declares an exclusion", QString("Insert Into AAAAAGY (GroupA, GroupB) Values (%1, %2)").arg(group).arg(cashiers)},
        {"a clerk renames the administrator", "Update AAAAADG Set LongName = 'x' Where SelfID = '00000'"},
        {"a clerk without the payroll rights writes a tax bracket", "Insert Into AAAAAIO (Min, Max, Rate, Tax) Values (0, 100, 3, 0)"},
        {"a clerk without them writes three brackets at once",
         "Insert Into AAAAAIO (Min, Max, Rate, Tax) Select 0, 100, 3, 0 Union All Select 100, 200, 5, 3 Union All"
         " Select 200, 300, 10, 8"},
        {"a clerk without the allocation set-up right writes a setting", "Insert Into AAAAAIU (PersonID, AccountID) Values ('00300', '1')"},
        {"nobody writes the operators' table", QString("Update AAAAAHA Set Limit = '%1' Where PersonID = '%2'").arg(QString(500, '1'), kClerk)},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.What);
        EXPECT_LT(Sql(*Clerk, c.Text), 0);
        EXPECT_LT(SqlThroughExec(*Clerk, c.Text), 0);
    }
    // Even the administrator may not write this table by client text; its rights column changes
    // only along with the groups or through operation 3.
    EXPECT_LT(Sql(*Admin, QString("Update AAAAAHA Set Limit = '%1'").arg(QString(500, '1'))), 0);
    // Covers the three-row insert too: not even its first bracket may remain.
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAIO").toInt(), 0);
    // The same text the clerk was refused succeeds here, so the refusal was about his rights and
    // not about the statement.
    EXPECT_GE(Sql(*Admin, "Insert Into AAAAAIO (Min, Max, Rate, Tax) Values (0, 100, 3, 0)"), 0);
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAIU").toInt(), 0);
    // The payroll's system values go with their windows' rights: the allocation mode, the tax
    // threshold and the piece-rate wage's taxability.
    for (const char* name : {"PayAllotSetup", "TaxInitTotal", "TaxWorkOrder"}) {
        SCOPED_TRACE(name);
        // Remembers the value, because a refused call has to leave it as it was, whatever the
        // account set was created with.
        const QString before = Stored(QString("SELECT SysValue FROM AAAAAHJ WHERE SysName = '%1'").arg(name)).toString();
        QVariantList value = {name, "7", "", 9};
        Clerk->GetAppServer()->Call(5061, value);
        EXPECT_NE(value[3].toInt(), 0);
        EXPECT_EQ(Stored(QString("SELECT SysValue FROM AAAAAHJ WHERE SysName = '%1'").arg(name)).toString(), before);
        // Puts the marker back, so that the 0 expected next can only come from the administrator's
        // call.
        value[3] = 9;
        Admin->GetAppServer()->Call(5061, value);
        EXPECT_EQ(value[3].toInt(), 0);
    }
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAGZ").toInt(), 0);
    // The two groups are those made at the start of the test; the clerk's own attempt added no
    // third.
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAGX").toInt(), 2);
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAGY").toInt(), 0);
    EXPECT_EQ(StoredRights(kClerk), "");

    struct TBad {
        const char* What;
        QString Text;
    };
    // These are sent by the administrator, so the content is what gets refused. Limits are tried
    // one step over: 251 bytes of remark, 501 rights. The long name has 13 characters, which a
    // limit of 25 characters would let through, but at two or more bytes each it takes at least 26
    // bytes.
    const std::vector<TBad> bad = {
        {"a name over 25 bytes", "Insert Into AAAAAGX (GroupName, Memo, Limit) Values ('一二三四五六七八九十一二三', '', '0')"},
        {"a name of blanks", "Insert Into AAAAAGX (GroupName, Memo, Limit) Values ('  ', '', '0')"},
        {"a remark over 250 bytes", "Insert Into AAAAAGX (GroupName, Memo, Limit) Values ('x', '" + QString(251, 'm') + "', '0')"},
        {"rights over 500", QString("Update AAAAAGX Set Limit = '%1' Where Id = %2").arg(QString(501, '0')).arg(group)},
        {"rights of other letters", QString("Update AAAAAGX Set Limit = 'Y' Where Id = %1").arg(group)},
        {"a system group from client text", "Insert Into AAAAAGX (GroupName, Memo, Limit, SysId) Values ('x', '', '0', 1)"},
        {"a pair of one group", QString("Insert Into AAAAAGY (GroupA, GroupB) Values (%1, %1)").arg(group)},
        {"the administrator in a group", QString("Insert Into AAAAAGZ (UserId, GroupId) Values ('00000', %1)").arg(group)},
        {"the administrator without a name", "Update AAAAADG Set LongName = ' ' Where SelfID = '00000'"},
        {"another employee's name", QString("Update AAAAADG Set LongName = 'x' Where SelfID = '%1'").arg(kClerk)},
    };
    for (const TBad& c : bad) {
        SCOPED_TRACE(c.What);
        EXPECT_LT(Sql(*Admin, c.Text), 0);
    }
    // The administrator's name is kept in the employee table and in the operator table; writing
    // the first must update the second.
    EXPECT_GE(Sql(*Admin, "Update AAAAADG Set LongName = '总管' Where SelfID = '00000'"), 0);
    EXPECT_EQ(Stored("SELECT LongName FROM AAAAAHA WHERE PersonID = '00000'").toString(), "总管");
    EXPECT_LT(Sql(*Supervisor, "Update AAAAADG Set LongName = '我' Where SelfID = '00000'"), 0);
}

// A table that more than one right lets client text write takes any one of them.
TEST_F(OperatorRights, EitherPayrollRightWritesTheTaxBrackets)
{
    const QString bracket = "Insert Into AAAAAIO (Min, Max, Rate, Tax) Values (0, 100, 3, 0)";
    // The clerk gets 482 first and 172 later through this same group, so he never holds both and
    // each right is tested alone.
    const int taxSettings = NewGroup(*Supervisor, "个税设置", RightsWith({482}));
    ASSERT_GE(Sql(*Supervisor, QString("Insert Into AAAAAGZ (UserId, GroupId) Values ('%1', %2)").arg(kClerk).arg(taxSettings)), 0);
    EXPECT_GE(Sql(*Clerk, bracket), 0);
    // Replaces 482 by 172 in the group. The clerk's membership is untouched, so his rights must
    // follow the group's change.
    ASSERT_GE(Sql(*Supervisor, QString("Update AAAAAGX Set Limit = '%1' Where Id = %2").arg(RightsWith({172})).arg(taxSettings)), 0);
    EXPECT_GE(SqlThroughExec(*Clerk, bracket), 0);
    // By now the clerk holds only 172, which is enough for the brackets but not for this table.
    EXPECT_LT(Sql(*Clerk, "Insert Into AAAAAIR (ShortName) Values ('x')"), 0) << "the items ask 482 alone";
    // One row from each road. The brackets are identical, so the table accepts duplicates.
    EXPECT_EQ(Stored("SELECT count(*) FROM AAAAAIO").toInt(), 2);
}

TEST_F(OperatorRights, SystemGroupsKeepTheirNameButNotTheirRights)
{
    // Written straight into the account set, because client text that sets SysId is refused even
    // for the administrator.
    Fixture.OpenAccountSet()->Query("INSERT INTO AAAAAGX (GroupName, SysId, [Limit], Memo) VALUES ('系统组', 1, '0', '')");
    const int id = Stored("SELECT Id FROM AAAAAGX").toInt();
    EXPECT_LT(Sql(*Supervisor, QString("Update AAAAAGX Set GroupName = 'x' Where Id = %1").arg(id)), 0);
    EXPECT_LT(Sql(*Supervisor, QString("Delete From AAAAAGX Where Id = %1").arg(id)), 0);
    EXPECT_GE(Sql(*Supervisor, QString("Update AAAAAGX Set Limit = '1' Where Id = %1").arg(id)), 0);
    // Checks both columns at once: the name is unchanged and the rights are the new "1", stored as
    // written and not padded to full length.
    EXPECT_EQ(Stored("SELECT GroupName || [Limit] FROM AAAAAGX").toString(), "系统组1");
}

// The supervisor grants a clerk a right through a group, the clerk uses it, and once revoked the
// clerk's next call with it is refused: the session reads the stored rights again after a change.
TEST_F(OperatorRights, ARevokedRightIsRefusedAtTheNextCall)
{
    EXPECT_EQ(BaseWage(*Clerk, 102, 5000), -300);
    const int group = NewGroup(*Supervisor, "工资管理员", RightsWith({kBaseWageRight}));
    // The clerk does not log in again anywhere in this test; his open session has to notice both
    // the grant and the revocation.
    ASSERT_GE(Sql(*Supervisor, QString("Insert Into AAAAAGZ (UserId, GroupId) Values ('%1', %2)").arg(kClerk).arg(group)), 0);
    EXPECT_EQ(BaseWage(*Clerk, 102, 5000), 0);
    ASSERT_GE(Sql(*Supervisor, QString("Update AAAAAGX Set Limit = '%1' Where Id = %2").arg(RightsWith({})).arg(group)), 0);
    // Uses 6000 where the accepted call used 5000, so the stored amount below tells whether the
    // refused call wrote anything.
    EXPECT_EQ(BaseWage(*Clerk, 102, 6000), -300);
    EXPECT_EQ(Stored("SELECT Emolument FROM AAAAADG WHERE IndexID = 102").toDouble(), 5000);
}

TEST_F(OperatorRights, ChangingOnesPasswordNeedsTheOldOne)
{
    // Passes the parameters by name and returns the procedure's return value, 0 for success.
    const auto change = [](TSocketConnection& client, const QString& id, const QString& old, const QString& fresh) {
        return ReturnValue(CallProcedure(*client.GetAppServer(), "AAAABIH",
                                         {{"@szOperatorID", id}, {"@szOldPassword", old}, {"@szNewPassword", fresh}}));
    };
    EXPECT_NE(change(*Clerk, kClerk, "wrong", "new"), 0);
    EXPECT_NE(change(*Clerk, kClerk, "clerk", QString(21, 'x')), 0);
    // The old password given is the supervisor's correct one, so it is the foreign id that is
    // refused.
    EXPECT_NE(change(*Clerk, kSupervisor, "sup", "new"), 0);
    // The earlier refusals left "clerk" in force, otherwise it would not be accepted as the old
    // password here.
    EXPECT_EQ(change(*Clerk, kClerk, "clerk", QString(20, 'x')), 0);
    auto again = Fixture.Connect();
    EXPECT_EQ(Fixture.Login(*again, TServerFixture::kDbName, kClerk, QString(20, 'x')), 0);
}

}  // namespace

namespace {

// A session keeps its operator's rights between requests: another connection's write of the
// operator list is read from the request after that connection committed it and told so, never
// while its transaction is open, and never from a kept reading afterwards.
TEST(OperatorRightsWatch, AnotherConnectionsCommitIsReadOnceItHasBeenTold)
{
    // Uses the fixture only for its account set. The server is not started; the two connections
    // below stand for two sessions.
    TServerFixture fixture;
    fixture.CreateAccountSet();
    fixture.AddOperator(TServerFixture::kDbName, kClerk, "王会计", "clerk", false, RightsWith({kBaseWageRight}));
    auto clerkSet = fixture.OpenAccountSet();
    auto writerSet = fixture.OpenAccountSet();
    // Each watch works on its own connection and is declared after it, so it is destroyed first.
    TOperatorRightsWatch clerk(*clerkSet);
    TOperatorRightsWatch writer(*writerSet);
    bool renewed = false;
    EXPECT_TRUE(clerk.Rights(kClerk, renewed).HasRight(kBaseWageRight));
    // The first reading counts as renewed, since nothing was kept before it.
    EXPECT_TRUE(renewed);
    clerk.Rights(kClerk, renewed);
    EXPECT_FALSE(renewed) << "nothing changed";

    writerSet->Exec("BEGIN");
    writerSet->Query("UPDATE AAAAAHA SET [Limit] = ? WHERE PersonID = ?", {RightsWith({}), kClerk});
    // The writer's request ends with its transaction still open. It must not announce the change
    // yet, and must still remember it for the request that ends after COMMIT.
    writer.RequestDone();
    clerk.Rights(kClerk, renewed);
    EXPECT_FALSE(renewed) << "the writer's transaction is open";
    writerSet->Exec("COMMIT");
    // This is the call that tells the other sessions. The clerk's next reading is then fresh and
    // no longer has the right.
    writer.RequestDone();
    EXPECT_FALSE(clerk.Rights(kClerk, renewed).HasRight(kBaseWageRight));
    EXPECT_TRUE(renewed);
    // The new reading is kept in turn: same answer, but not read again.
    EXPECT_FALSE(clerk.Rights(kClerk, renewed).HasRight(kBaseWageRight));
    EXPECT_FALSE(renewed);

    // Gives the right back on the clerk's own connection, with no RequestDone in between.
    // RightsWithinRequest must see it at once, where a kept reading would still say no.
    clerkSet->Exec("UPDATE AAAAAHA SET [Limit] = '" + RightsWith({kBaseWageRight}) + "' WHERE PersonID = '" + kClerk
                   + "'");
    EXPECT_TRUE(clerk.RightsWithinRequest(kClerk, renewed).HasRight(kBaseWageRight)) << "its own write";
}

}  // namespace
