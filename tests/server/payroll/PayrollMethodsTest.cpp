// Payroll as the client calls it, over the real transport: the pay items through their three
// procedures and 5110, a base wage, a month's amounts through 5117 read back with 5108, the
// piece-rate total, and client SQL, which may write no wage record. The engine's cases are in
// PayrollTest.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/calls/PayrollCalls.h"
#include "server/ledger/OpeningBalances.h"

#include <gtest/gtest.h>

namespace {

class PayrollMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        TStatement employee(Book.Db(), "INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex,"
                                       " IndexID) VALUES ('00077', '00000', 'E77', '张三', 0, 1, 101)");
        employee.Run();
        Wages = SystemAccount(Book.Db(), "ACCOUNT_SHOULD_WAGE_ID");
        January = Fixture.OpenAccountSet()->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }
    AppServer& Server() { return *Client->GetAppServer(); }
    TDataPacket QueryRows() { return DecodeDataPacket(Server().AS_DataRequest("QueryProvider", QVariant()).toByteArray()); }
    int Sql(const QString& text)
    {
        QVariantList args = {text, 9};
        Server().Call(5011, args);
        return args[1].toInt();
    }
    int SaveAmount(int employee, int item, double amount)
    {
        QVariantList args = {employee, item, January, amount, 9};
        Server().Call(5117, args);
        return args[4].toInt();
    }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
    QString Wages, January;
};

TEST_F(PayrollMethods, AMonthGoesThroughEveryCall)
{
    const int bonus = ReturnValue(CallProcedure(Server(), "AAAABLM",
                                                {{"@lId", 0}, {"@szName", "绩效奖金"}, {"@cType", "I"}, {"@szState", "Enabled"},
                                                 {"@lUndel", 0}, {"@cModal", "A"}, {"@lOrderid", 1}, {"@szATypeID", Wages}}));
    ASSERT_GT(bonus, 0);
    EXPECT_EQ(ReturnValue(CallProcedure(Server(), "AAAABLM",
                                        {{"@lId", 0}, {"@szName", "个人所得税"}, {"@cType", "I"}, {"@szState", "Enabled"},
                                         {"@lUndel", 0}, {"@cModal", "U"}, {"@lOrderid", 0}, {"@szATypeID", Wages}})),
              PayrollCalls::Codes::TaxItemProtected);
    const TParams listed = CallProcedure(Server(), "AAAABLR", {});
    EXPECT_EQ(ReturnValue(listed), 0);
    QVariantList columns = {9};
    Server().Call(5110, columns);
    EXPECT_EQ(columns[0].toInt(), 0);
    const TDataPacket items = QueryRows();
    ASSERT_EQ(items.Rows.size(), 2);
    EXPECT_EQ(Field(items, 0, "ShortName").toString(), "绩效奖金");
    EXPECT_EQ(Field(items, 1, "ID").toString(), "0");

    QVariantList wage = {101, 5200.0, 1, 9};
    Server().Call(5116, wage);
    EXPECT_EQ(wage[3].toInt(), 0);
    QVariantList letters = {101, "五千", 1, 9};
    Server().Call(5116, letters);
    EXPECT_EQ(letters[3].toInt(), PayrollCalls::Codes::BadBaseWage);

    EXPECT_EQ(SaveAmount(101, -1, 5200), 0);
    EXPECT_EQ(SaveAmount(101, bonus, 300), 0);
    EXPECT_EQ(SaveAmount(101, bonus, 0.001), PayrollCalls::Codes::AmountNotInFen);
    EXPECT_EQ(SaveAmount(-100, -100, 5500), 0);
    QVariantList read = {101, January, January, 9};
    Server().Call(5108, read);
    EXPECT_EQ(read[3].toInt(), 0);
    const TDataPacket amounts = QueryRows();
    ASSERT_EQ(amounts.Rows.size(), 2);
    EXPECT_DOUBLE_EQ(Field(amounts, 1, "SumTo").toDouble(), 300);

    Fixture.OpenAccountSet()->Exec("INSERT INTO AAAAAIT (Date, PersonID, workoid, Quantity, SumTo)"
                                   " VALUES ('" + January + "', '00077', 1, 2, 12.5)");
    QVariantList piece = {"00077", January, January, 0.0, 9};
    Server().Call(5113, piece);
    EXPECT_EQ(piece[4].toInt(), 0);
    EXPECT_DOUBLE_EQ(piece[3].toDouble(), 12.5);
}

TEST_F(PayrollMethods, ClientSqlWritesNoWageRecord)
{
    ASSERT_EQ(SaveAmount(101, -1, 5200), 0);
    ASSERT_EQ(SaveAmount(-100, -100, 5200), 0);
    auto set = Fixture.OpenAccountSet();
    const QString before = set->Scalar("SELECT group_concat(ETypeRec || SalaryID || SumTo || Date) FROM AAAAAIP").toString();
    for (const QString& text : {QString("INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) VALUES (101, 0, 1, '%1')").arg(January),
                                QString("UPDATE AAAAAIP SET SumTo = 1"), QString("DELETE FROM AAAAAIP")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LT(Sql(text), 0);
        EXPECT_LT(Sql("exec AAAABED '" + QString(text).replace("'", "''") + "'"), 0);
    }
    EXPECT_EQ(set->Scalar("SELECT group_concat(ETypeRec || SalaryID || SumTo || Date) FROM AAAAAIP").toString(), before);
    EXPECT_GE(Sql("SELECT SumTo FROM AAAAAIP"), 0);
}

} // namespace
